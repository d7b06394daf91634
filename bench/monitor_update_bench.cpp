// What the port monitor costs after one train, as the program pays it: the
// monitor told of an 800-write train, then the event loop run until it is
// idle again, so that the update, the layout it asks for and the paint of
// what changed all count. The baseline is the same open window, the same
// event loop run as long, without a train to show. Times are the thread's
// CPU time, so that other work on the machine does not count; the goal is
// ms_measured at or below 1 at loop count 0 and at the default count.
//
// The window is as large as the monitor is beside the dialog at 1024 x 768,
// scrolled to its end, so that the picture of the train is in view and its
// paint counts whichever rows the train's figures fill. "paints" tells how
// many widgets painted per update: a repaint of the whole window shows
// there before it shows in the time.

#include <cstdint>
#include <ctime>

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "bench/PairedRun.h"
#include "jog/AxisJogger.h"
#include "platform/monitor/PortMonitor.h"
#include "platform/port/PortRouter.h"

namespace {

constexpr std::uint16_t kLpt1 = 0x378;

// Counts the paint events of every widget of one window.
class CPaintCounter : public QObject {
public:
    explicit CPaintCounter(QWidget* window) : m_pWindow(window) { qApp->installEventFilter(this); }
    ~CPaintCounter() override { qApp->removeEventFilter(this); }
    long long Paints() const { return m_nPaints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_pWindow) {
            ++m_nPaints;
        }
        return false;
    }

private:
    QWidget* m_pWindow;
    long long m_nPaints = 0;
};

// Until nothing is left to do: the queued update, the layout, the paint.
void RunLoopUntilIdle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void BM_MonitorUpdateAfterTrainAgainstIdleWindow(benchmark::State& state)
{
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(static_cast<std::uint32_t>(state.range(0)));
    const auto train = [&] {
        const int writes = jogger.Jog(JogAxis::X, JogDirection::Plus);
        router.BetweenTrains();
        return TrainOutcome{kLpt1, writes, TrainEnd::Complete};
    };
    const TrainOutcome first = train();

    monitor::CPortMonitor monitor(router, [] { return nullptr; }, [] { return std::nullopt; }, nullptr);
    monitor.Show();
    monitor.AfterTrain(first);
    RunLoopUntilIdle();
    monitor::CPortMonitorWindow* window = monitor.Window();
    if (!window) {
        state.SkipWithError("the monitor did not open");
        return;
    }
    window->resize(416, 732);
    RunLoopUntilIdle();
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("scroll"));
    if (!scroll) {
        state.SkipWithError("the monitor has no scroll area");
        return;
    }
    // A train or two more: every row has held a figure once, as after a few clicks.
    for (int warm = 0; warm < 2; ++warm) {
        monitor.AfterTrain(train());
        RunLoopUntilIdle();
    }
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    RunLoopUntilIdle();

    CPaintCounter paints(window);
    long long updates = 0;
    TrainOutcome outcome = first;
    RunPaired<ThreadCpuClock>(
        state, 1,
        [&] {
            monitor.AfterTrain(outcome);
            RunLoopUntilIdle();
            ++updates;
        },
        [&] { RunLoopUntilIdle(); }, [&] { outcome = train(); });
    state.counters["paints"] = updates ? static_cast<double>(paints.Paints()) / static_cast<double>(updates) : 0;
    state.counters["ms_measured"] = state.counters["ns_measured"] / 1e6;
    state.counters["ms_baseline"] = state.counters["ns_baseline"] / 1e6;
}
BENCHMARK(BM_MonitorUpdateAfterTrainAgainstIdleWindow)
    ->Arg(0)
    ->Arg(CAxisJogger::kDefaultLoopCount)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
