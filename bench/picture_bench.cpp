// What the picture of the last train adds to the monitor's update after an
// 800-write train: the update as the monitor does it (the train read from the
// record and measured, the window's figures set) against the same update
// with the plot and the strip drawn, at the width the monitor gets at
// 1024 x 768 and at a wide one. The ratio is the whole update with the
// picture over the update without it.

#include <cstdint>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "bench/PairedRun.h"
#include "jog/AxisJogger.h"
#include "platform/monitor/PortMonitorWindow.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/TrainFigures.h"

namespace {

constexpr std::uint16_t kLpt1 = 0x378;

void BM_MonitorUpdateWithPictureAgainstWithout(benchmark::State& state)
{
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    const port::CWriteLog& log = port::Router().Record(kLpt1)->Log();
    const std::uint64_t from = log.Total() - 800;

    monitor::CPortMonitorWindow window(nullptr, [](const std::filesystem::path&) { return scope::FileError{}; });
    window.resize(static_cast<int>(state.range(0)), 700);
    QWidget* picture = window.findChild<QWidget*>(QStringLiteral("picture"));
    window.show();
    QApplication::processEvents();
    QImage canvas(picture->size(), QImage::Format_RGB32);

    const auto update = [&] {
        std::vector<port::WriteRecord> train;
        for (std::uint64_t number = from; number < log.Total(); ++number) train.push_back(log.At(number));
        monitor::MonitorView view;
        view.lastTrain = scope::MeasureTrain(train, 0);
        view.train = {&log, from, log.Total(), 0};
        window.Show(view);
        benchmark::DoNotOptimize(view);
    };
    RunPaired(state, 1, [&] {
        update();
        picture->render(&canvas);
    }, update);
}
BENCHMARK(BM_MonitorUpdateWithPictureAgainstWithout)->Arg(360)->Arg(800)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
