#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "platform/port/PortRouter.h"
#include "platform/scope/Trace.h"
#include "platform/monitor/PortMonitorWindow.h"

class QWidget;

namespace port {

// The port layer's part in the event loop. Between trains it appends the
// trace, opens the monitor window when an address has become simulated,
// and refreshes the window. Nothing of it runs inside a train, which holds
// the program's only thread: the trains never wait for it.
//
// "The last train" is what one event's handler wrote: the monitor looks at
// the records before each event is handled, so two trains that ran back to
// back (a click that waited in the queue) are told apart.
class CPortMonitor : public QObject {
public:
    // owner gives the window to open the monitor over: the dialog that runs
    // then, so that its modal loop does not block the monitor. trace may be null.
    CPortMonitor(CPortRouter& router, std::function<QWidget*()> owner, std::unique_ptr<CTrace> trace,
                 QObject* parent = nullptr);
    ~CPortMonitor() override;

    // Opens the window, or raises it, and gives it the keyboard.
    void Show();
    // The window once it has been opened; nullptr before, and after its owner is gone.
    CPortMonitorWindow* Window() const { return m_pWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Writes to one LPT address: the record, and numbers of writes in it.
    struct Watch {
        const CPortRecord* record = nullptr;
        std::uint64_t seen = 0;  // writes counted at the last look
    };
    struct Train {
        int port = 0;
        std::uint64_t from = 0;  // the numbers of its first write and of the one after its last
        std::uint64_t to = 0;
    };

    void Poll();
    void HandBackKeyboard(QEvent::Type type);
    void LookForTrain();
    void Open(bool activate);
    void Refresh();
    MonitorView View() const;

    CPortRouter& m_router;
    std::function<QWidget*()> m_owner;
    std::unique_ptr<CTrace> m_pTrace;
    QPointer<CPortMonitorWindow> m_pWindow;
    QPointer<QWidget> m_pHandBackTo;  // the window that keeps the keyboard when the monitor opens by itself
    QTimer m_poll;
    std::array<Watch, kLogicalAddresses.size()> m_watches{};
    Train m_lastTrain;
    bool m_bWritten = false;         // since the last poll
    std::uint64_t m_nSimulatedSeen = 0;
    bool m_bOpenDue = false;
    std::uint64_t m_nChangesShown = 0;
};

}  // namespace port
