// The program's entry: the application context is built here from the
// command line, and the application object runs everything in it.

#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>

#include "app/AppContext.h"
#include "cli/CommandLine.h"
#include "platform/framework/CWinApp.h"
#include "platform/port/PortConstants.h"
#include "platform/port/PortRouter.h"
#include "platform/process/EndSignals.h"
#include "ui/JogApp.h"

int main(int argc, char** argv)
{
    // Before the first message: a pipe whose reader is gone fails that write and ends nothing.
    process::FailWritesInsteadOfEnding();
    // The program's variables are read here, once, beside the options that replace them.
    const cli::CommandLine line
        = cli::ParseCommandLine({argv, argv + argc}, [](const char* name) { return std::getenv(name); });
    if (line.exitStatus) {
        std::fputs(line.output.c_str(), stdout);
        std::fputs(line.error.c_str(), stderr);
        return *line.exitStatus;
    }
    app::CAppContext context(line.settings, port::KernelPortAccess(port::KernelCalls(), port::kProcRoot));
    if (!context.MayRun()) return 1;
    theApp.SetTrainObserver(&context);
    // The desktop finds the icon and name through the installed entry.
    QGuiApplication::setDesktopFileName(ACHSPROBE_DESKTOP_ID);
    // Every argument is ours and read: none goes on to Qt.
    return AfxWinMain(1, argv, context.Hooks());
}
