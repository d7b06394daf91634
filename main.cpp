// The program's entry: the application object runs everything; the port
// layer's reports reach the user as boxes once the running train is over.

#include <optional>
#include <string>

#include <QCoreApplication>

#include "jog/ParallelPort.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/SystemMenu.h"
#include "platform/framework/WinConstants.h"
#include "platform/port/PortReporter.h"
#include "platform/port/PortRouter.h"
#include "platform/port/Trace.h"
#include "platform/port/TrainFigures.h"
#include "platform/port/monitor/PortMonitor.h"
#include "ui/TrainMeter.h"

namespace {

// The monitor's entry in the framework's part of every system menu.
constexpr UINT kSysCommandPortMonitor = 0xF200;
constexpr const char* kPortMonitorEntry = "&Portmonitor";

port::CPortMonitor* g_pMonitor = nullptr;

// Runs while the QApplication is made. LPT 1, where the dialog starts, is
// reached now, so that a port that cannot be used is told at start and not
// after the first train. The monitor begins in the first event loop, which
// is the dialog's: it opens over the dialog, where the dialog's modal loop
// lets it take input. It lives as long as the application.
void StartPortLayer()
{
    port::Router().Resolve(static_cast<std::uint16_t>(lpt::kLpt1Address));
    QMetaObject::invokeMethod(
        qApp,
        [] {
            g_pMonitor = new port::CPortMonitor(port::Router(), [] { return CDialog::ActiveDialogWidget(); },
                                                port::TraceFromEnvironment(port::Router()), qApp);
        },
        Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartPortLayer)

int main(int argc, char** argv)
{
    port::SetReporter([](const std::string& text) { afx::PostMessageBox(text, MB_ICONEXCLAMATION | MB_OK); });
    SetTrainMeter([](std::uint16_t address, int writes) -> std::optional<double> {
        const port::CPortRecord* record = port::Router().Record(address);
        if (!record) return std::nullopt;
        return port::MedianEdgeSpacing(record->Log(), static_cast<std::size_t>(writes));
    });
    afx::AddFrameworkSysCommand(kSysCommandPortMonitor, kPortMonitorEntry, [] {
        if (g_pMonitor) g_pMonitor->Show();
    });
    return AfxWinMain(argc, argv);
}
