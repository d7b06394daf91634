// The program's entry on Windows: as main.cpp, without the port monitor and
// without real-time trains.

#include "app/AppContext.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/win32/Win32Backend.h"
#include "platform/port/PortRouter.h"
#include "platform/port/win32/WindowsPorts.h"
#include "ui/JogApp.h"

int main(int argc, char** argv)
{
    afx::win32::UseWin32Backend();
    port::CInstalledRouter router(port::ReadPortSettings(), port::InpOutPortAccess(port::WindowsLibraryCalls()));
    app::CAppContext context(router);
    context.HoldReports();
    theApp.SetTrainObserver(&context);
    afx::RunHooks hooks;
    hooks.started = [&context] { context.Start(); };
    return AfxWinMain(argc, argv, hooks);
}
