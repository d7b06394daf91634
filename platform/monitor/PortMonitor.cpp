#include "platform/monitor/PortMonitor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/monitor/RecordingSave.h"
#include "platform/realtime/TrainRun.h"

namespace port {
namespace {

// Soon enough to look current after a train, rare enough to cost nothing.
constexpr int kPollMilliseconds = 50;

}  // namespace

CPortMonitor::CPortMonitor(CPortRouter& router, std::function<QWidget*()> owner, std::unique_ptr<CTrace> trace,
                           QObject* parent)
    : QObject(parent)
    , m_router(router)
    , m_owner(std::move(owner))
    , m_pTrace(std::move(trace))
{
    LookForTrain();
    m_bWritten = true;  // the trace takes what was written before the monitor began
    // An address simulated before the monitor began opens it as one that becomes so later.
    m_nSimulatedSeen = m_router.SimulatedCount();
    for (const std::uint16_t address : kLogicalAddresses) {
        m_bOpenDue = m_bOpenDue || m_router.Describe(address).backend == Backend::Simulated;
    }
    if (qApp) qApp->installEventFilter(this);
    connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
    m_poll.start(kPollMilliseconds);
}

CPortMonitor::~CPortMonitor()
{
    if (qApp) qApp->removeEventFilter(this);
    // Unless its owner has taken it along already: its button calls back here.
    delete m_pWindow.data();
}

bool CPortMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // No train runs while an event is handed out: the one before is over.
    m_router.BetweenTrains();
    LookForTrain();
    if (m_pHandBackTo && m_pWindow && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == m_pWindow) {
        HandBackKeyboard(event->type());
    }
    return false;
}

void CPortMonitor::HandBackKeyboard(QEvent::Type type)
{
    switch (type) {
    case QEvent::WindowActivate:
        // However late the window system activates the monitor it opened by
        // itself, the keyboard goes back. Queued: the activation under way
        // ends first.
        QTimer::singleShot(0, m_pHandBackTo, [target = m_pHandBackTo] {
            if (target) target->activateWindow();
        });
        m_pHandBackTo = nullptr;
        break;
    case QEvent::Enter:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        // The user turns to the monitor: an activation from now on is theirs.
        m_pHandBackTo = nullptr;
        break;
    default:
        break;
    }
}

void CPortMonitor::LookForTrain()
{
    for (std::size_t index = 0; index < m_watches.size(); ++index) {
        Watch& watch = m_watches[index];
        const CPortRecord* record = m_router.Record(kLogicalAddresses[index]);
        const std::uint64_t total = record ? record->Log().Total() : 0;
        // A port the router has forgotten: its successor counts from 0.
        if (record != watch.record || total < watch.seen) watch = {record, 0};
        if (total == watch.seen) continue;
        m_lastTrain = {static_cast<int>(index), watch.seen, total};
        watch.seen = total;
        m_bWritten = true;
    }
}

void CPortMonitor::Poll()
{
    LookForTrain();
    if (m_bWritten && m_pTrace) m_pTrace->Append();
    if (m_bOpenDue || m_router.SimulatedCount() != m_nSimulatedSeen) {
        m_nSimulatedSeen = m_router.SimulatedCount();
        m_bOpenDue = false;
        Open(false);
    } else if (m_bWritten || m_router.Changes() != m_nChangesShown) {
        Refresh();
    }
    m_bWritten = false;
}

void CPortMonitor::Show()
{
    Open(true);
}

void CPortMonitor::Open(bool activate)
{
    if (!m_pWindow) {
        m_pWindow = new CPortMonitorWindow(m_owner ? m_owner() : nullptr, [this](const std::filesystem::path& file) {
            return SaveRecording(file, m_router, m_pTrace.get());
        });
        m_pWindow->PlaceBesideOwner();
    }
    // Opened by itself, the monitor leaves the keyboard where the user has
    // it: with the active window, or with the dialog it opens over when that
    // has yet to become active. Window managers honour the attribute; where
    // one activates the window all the same, it is handed back (eventFilter).
    QWidget* keyboard = QApplication::activeWindow();
    if (!keyboard || keyboard == m_pWindow) keyboard = m_pWindow->parentWidget();
    m_pHandBackTo = activate ? nullptr : keyboard;
    m_pWindow->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    m_pWindow->show();
    m_pWindow->raise();
    // A box that is waiting for the user stays on top of the monitor.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !activate) modal->raise();
    Refresh();
    if (activate) m_pWindow->activateWindow();
}

void CPortMonitor::Refresh()
{
    m_nChangesShown = m_router.Changes();
    if (m_pWindow && m_pWindow->isVisible()) m_pWindow->Show(View());
}

MonitorView CPortMonitor::View() const
{
    MonitorView view;
    for (std::size_t index = 0; index < view.ports.size(); ++index) {
        view.ports[index] = m_router.Describe(kLogicalAddresses[index]);
    }
    view.shownPort = m_lastTrain.port;
    const CPortRecord* record = m_router.Record(kLogicalAddresses[m_lastTrain.port]);
    if (!record) return view;
    view.lines = record->Decoder().Lines();
    for (int axis = 0; axis < lpt::kAxes; ++axis) {
        view.positions[axis] = record->Decoder().Position(static_cast<JogAxis>(axis));
    }

    // What the ring still holds of the train; the write before it gives the lines it began from.
    const CWriteLog& log = record->Log();
    const std::uint64_t from = std::max(m_lastTrain.from, log.First());
    const std::uint64_t to = std::min(m_lastTrain.to, log.Total());
    std::vector<WriteRecord> train;
    for (std::uint64_t number = from; number < to; ++number) train.push_back(log.At(number));
    const std::uint8_t before = from > log.First() ? log.At(from - 1).value : lpt::kAllLow;
    view.lastTrain = MeasureTrain(train, before);
    view.run = realtime::LastTrainRun();
    return view;
}

}  // namespace port
