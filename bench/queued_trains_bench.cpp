// Clicks queued while a train runs, each its own train once the event loop
// takes them: 300 clicks on "+ X" at loop count 0 posted to the button at
// once, as they wait behind a long train, and the loop run until all have
// run and the monitor has shown the last. The program's dialog, with what
// main puts around it (the context, the real-time priority, the monitor, and
// in the second benchmark the trace to a file) against a bare Qt dialog whose
// button runs the same train through the same port layer and nothing else.
// throughput is the bare dialog's time over the program's: the goal is at
// least 0.9 without the trace and 0.8 with it.

#include <filesystem>
#include <memory>
#include <optional>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include "app/AppContext.h"
#include "bench/PairedRun.h"
#include "jog/AxisJogger.h"
#include "platform/framework/qt/Handles.h"
#include "platform/framework/qt/PlatformTexts.h"
#include "platform/framework/qt/QtBackend.h"
#include "platform/monitor/PortMonitor.h"
#include "platform/port/PortRouter.h"
#include "platform/realtime/TrainPriority.h"
#include "platform/scope/Trace.h"
#include "res/resource.h"
#include "ui/JogDialog.h"

namespace {

constexpr std::uint16_t kLpt1 = 0x378;
constexpr int kQueuedClicks = 300;

// Clicks as the window system delivers them: a press and a release each,
// all waiting in the queue before the first is handled.
void PostClicks(QWidget* button)
{
    const QPointF centre = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(centre);
    for (int click = 0; click < kQueuedClicks; ++click) {
        QCoreApplication::postEvent(
            button, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, {}));
        QCoreApplication::postEvent(
            button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, {}));
    }
}

// Until the record holds every queued train and nothing is left to do.
void RunUntil(const port::CPortRecord& record, std::uint64_t writes)
{
    while (record.Log().Total() < writes) QCoreApplication::processEvents();
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void QueuedTrainsAgainstBareDialog(benchmark::State& state, bool traced)
{
    // The dialog's framework on Qt, with Qt's own texts in German, as the program has them.
    static const bool ready = [] {
        afx::qt::UseQtBackend();
        afx::LoadPlatformTexts();
        return true;
    }();
    (void)ready;
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    const std::filesystem::path traceFile = std::filesystem::temp_directory_path() / "queued_trains_bench.vcd";
    std::filesystem::remove(traceFile);

    // The program as main builds it.
    app::CAppContext context(router);
    realtime::CTrainPriority priority(realtime::KernelRealtime());
    context.SetPriority(&priority);
    if (traced) context.SetTrace(std::make_unique<scope::CTrace>(traceFile, router));
    context.Start();
    CJogDialog dialog;
    dialog.SetTrainObserver(&context);
    if (!dialog.Create()) {
        state.SkipWithError("the dialog could not be made");
        return;
    }
    QWidget* dialogWindow = afx::qt::Widget(dialog.m_hWnd);
    dialogWindow->show();
    QWidget* plusX = afx::qt::Widget(dialog.GetDlgItemWindow(IDC_PLUS_X));
    // Loop count 0, read as the field loses the focus to the first click.
    auto* field = static_cast<QLineEdit*>(afx::qt::Widget(dialog.GetDlgItemWindow(IDC_LOOP_COUNT)));
    dialogWindow->activateWindow();
    for (int round = 0; round < 100 && !dialogWindow->isActiveWindow(); ++round) QCoreApplication::processEvents();
    field->setFocus(Qt::MouseFocusReason);
    field->setText(QStringLiteral("0"));
    plusX->setFocus(Qt::MouseFocusReason);
    monitor::CPortMonitor monitor(router, [&] { return dialogWindow; }, [&] { return priority.LastRun(); },
                                  context.Trace());
    context.AddObserver(monitor);

    // The bare dialog: a button whose click is the train.
    QDialog bare;
    auto* bareButton = new QPushButton(QStringLiteral("+ X"));
    (new QVBoxLayout(&bare))->addWidget(bareButton);
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    QObject::connect(bareButton, &QPushButton::clicked, [&] { jogger.Jog(JogAxis::X, JogDirection::Plus); });
    bare.show();

    // One click each first: the count read, the port resolved, the monitor open.
    for (QWidget* button : {plusX, static_cast<QWidget*>(bareButton)}) {
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5),
                                                            button->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                                                            Qt::LeftButton, {}));
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5),
                                                            button->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                                                            Qt::NoButton, {}));
        for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
    }
    const port::CPortRecord* record = router.Record(kLpt1);
    if (!record || dialog.Jogger().LoopCount() != 0) {
        state.SkipWithError("the dialog did not take loop count 0");
        return;
    }
    const auto queued = [&](QWidget* button) {
        const std::uint64_t writes = record->Log().Total() + std::uint64_t{kQueuedClicks} * 800;
        PostClicks(button);
        RunUntil(*record, writes);
    };
    RunPaired(state, kQueuedClicks, [&] { queued(plusX); }, [&] { queued(bareButton); });
    state.counters["throughput"] = state.counters["ratio"] > 0 ? 1 / state.counters["ratio"] : 0;
    state.counters["us_per_click_program"] = state.counters["ns_measured"] / 1e3;
    state.counters["us_per_click_bare"] = state.counters["ns_baseline"] / 1e3;
    if (traced && !context.Trace()) state.SkipWithError("the trace could not be written");
    context.RemoveObserver(monitor);
    std::filesystem::remove(traceFile);
}

void BM_QueuedTrainsAgainstBareDialog(benchmark::State& state) { QueuedTrainsAgainstBareDialog(state, false); }
BENCHMARK(BM_QueuedTrainsAgainstBareDialog)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_QueuedTracedTrainsAgainstBareDialog(benchmark::State& state) { QueuedTrainsAgainstBareDialog(state, true); }
BENCHMARK(BM_QueuedTracedTrainsAgainstBareDialog)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
