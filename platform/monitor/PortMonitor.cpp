#include "platform/monitor/PortMonitor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "platform/framework/CDialog.h"
#include "platform/framework/qt/Handles.h"
#include "platform/monitor/RecordingSave.h"

namespace monitor {

CPortMonitor::CPortMonitor(port::CPortRouter& router, std::function<QWidget*()> owner,
                           std::function<std::optional<realtime::TrainRun>()> lastRun, const scope::CTrace* trace,
                           QObject* parent)
    : QObject(parent)
    , m_router(router)
    , m_owner(std::move(owner))
    , m_lastRun(std::move(lastRun))
    , m_pTrace(trace)
{
    // An address simulated before the monitor began opens it as one that becomes so later.
    m_nSimulatedSeen = m_router.SimulatedCount();
    for (const std::uint16_t address : port::kLogicalAddresses) {
        m_bOpenDue = m_bOpenDue || m_router.Describe(address).backend == port::Backend::Simulated;
    }
    m_bUpdateDue = true;
    QMetaObject::invokeMethod(this, [this] { Update(); }, Qt::QueuedConnection);
}

CPortMonitor::~CPortMonitor()
{
    if (qApp) qApp->removeEventFilter(this);
    // Unless its owner has taken it along already: its button calls back here.
    delete m_pWindow.data();
}

void CPortMonitor::AfterTrain(const TrainOutcome& train)
{
    for (std::size_t index = 0; index < port::kLogicalAddresses.size(); ++index) {
        if (port::kLogicalAddresses[index] != train.port) continue;
        const port::CPortRecord* record = m_router.Record(train.port);
        const std::uint64_t total = record ? record->Log().Total() : 0;
        const auto writes = std::min<std::uint64_t>(static_cast<std::uint64_t>(train.writes), total);
        m_lastTrain = {static_cast<int>(index), total - writes, total};
    }
    // Once the loop runs again: two trains back to back show the second.
    if (!m_bUpdateDue) QMetaObject::invokeMethod(this, [this] { Update(); }, Qt::QueuedConnection);
    m_bUpdateDue = true;
}

// Watches the application's events only while an activation the monitor
// did not ask for may still come.
bool CPortMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pHandBackTo && m_pWindow && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == m_pWindow) {
        HandBackKeyboard(event->type());
    }
    if (!m_pHandBackTo) qApp->removeEventFilter(this);
    return false;
}

void CPortMonitor::HandBackKeyboard(QEvent::Type type)
{
    switch (type) {
    case QEvent::WindowActivate:
        // However late the window system activates the monitor it opened by
        // itself, the keyboard goes back. Queued: the activation under way
        // ends first; unless the user has asked for the monitor meanwhile.
        QTimer::singleShot(0, this, [this, target = m_pHandBackTo, asked = m_nAsked] {
            if (target && asked == m_nAsked) target->activateWindow();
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

void CPortMonitor::Update()
{
    m_bUpdateDue = false;
    if (m_bOpenDue || m_router.SimulatedCount() != m_nSimulatedSeen) {
        m_nSimulatedSeen = m_router.SimulatedCount();
        m_bOpenDue = false;
        Open(false);
    } else {
        Refresh();
    }
}

void CPortMonitor::Show()
{
    Open(true);
}

void CPortMonitor::Open(bool activate)
{
    if (!m_pWindow) {
        QWidget* owner = m_owner ? m_owner() : afx::qt::Widget(CDialog::ActiveDialogWindow());
        m_pWindow = new CPortMonitorWindow(owner, [this](const std::filesystem::path& file) {
            return SaveRecording(file, m_router, m_pTrace);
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
    if (activate) ++m_nAsked;
    if (m_pHandBackTo) qApp->installEventFilter(this);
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
    if (m_pWindow && m_pWindow->isVisible()) m_pWindow->Show(View());
}

MonitorView CPortMonitor::View() const
{
    MonitorView view;
    for (std::size_t index = 0; index < view.ports.size(); ++index) {
        view.ports[index] = m_router.Describe(port::kLogicalAddresses[index]);
    }
    view.shownPort = m_lastTrain.port;
    const port::CPortRecord* record = m_router.Record(port::kLogicalAddresses[m_lastTrain.port]);
    if (!record) return view;
    view.lines = record->Decoder().Lines();
    for (int axis = 0; axis < lpt::kAxes; ++axis) {
        view.positions[axis] = record->Decoder().Position(static_cast<JogAxis>(axis));
    }

    // What the ring still holds of the train; the write before it gives the lines it began from.
    const port::CWriteLog& log = record->Log();
    const std::uint64_t from = std::max(m_lastTrain.from, log.First());
    const std::uint64_t to = std::min(m_lastTrain.to, log.Total());
    std::vector<port::WriteRecord> train;
    for (std::uint64_t number = from; number < to; ++number) train.push_back(log.At(number));
    const std::uint8_t before = from > log.First() ? log.At(from - 1).value : lpt::kAllLow;
    view.lastTrain = scope::MeasureTrain(train, before);
    view.train = {&log, from, to, before};
    if (m_lastRun) view.run = m_lastRun();
    return view;
}

}  // namespace monitor
