#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <QEvent>
#include <QObject>
#include <QPointer>

#include "jog/TrainObserver.h"
#include "platform/port/PortRouter.h"
#include "platform/realtime/TrainRun.h"
#include "platform/scope/Trace.h"
#include "platform/monitor/PortMonitorWindow.h"

class QWidget;

namespace monitor {

// The port monitor's part in the program. It learns of each train from the
// train observer and follows it once the event loop runs again: it opens
// the window when an address has become simulated, and shows the train.
// Nothing of it runs inside a train, which holds the program's only thread.
class CPortMonitor : public QObject, public TrainObserver {
public:
    // owner gives the window to open the monitor over; none: the dialog
    // that runs then, so that its modal loop does not block the monitor. lastRun tells
    // how the last train ran, where anyone knows; trace may be null.
    CPortMonitor(port::CPortRouter& router, std::function<QWidget*()> owner,
                 std::function<std::optional<realtime::TrainRun>()> lastRun, const scope::CTrace* trace,
                 QObject* parent = nullptr);
    ~CPortMonitor() override;

    // Opens the window, or raises it, and gives it the keyboard.
    void Show();
    // The window once it has been opened; nullptr before, and after its owner is gone.
    CPortMonitorWindow* Window() const { return m_pWindow; }

    void BeforeTrain(const TrainStart&) override {}
    void AfterTrain(const TrainOutcome& train) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The last train: the numbers of its first write and of the one after its last.
    struct Train {
        int port = 0;
        std::uint64_t from = 0;
        std::uint64_t to = 0;
    };

    void Update();
    void HandBackKeyboard(QEvent::Type type);
    void Open(bool activate);
    void Refresh();
    MonitorView View() const;

    port::CPortRouter& m_router;
    std::function<QWidget*()> m_owner;
    std::function<std::optional<realtime::TrainRun>()> m_lastRun;
    const scope::CTrace* m_pTrace;
    QPointer<CPortMonitorWindow> m_pWindow;
    QPointer<QWidget> m_pHandBackTo;  // the window that keeps the keyboard when the monitor opens by itself
    unsigned m_nAsked = 0;            // times the user opened the monitor
    Train m_lastTrain;
    bool m_bUpdateDue = false;
    std::uint64_t m_nSimulatedSeen = 0;
    bool m_bOpenDue = false;
};

}  // namespace monitor
