// The program's entry on Windows: as main.cpp, without the port monitor and
// without real-time trains.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppContext.h"
#include "cli/CommandLine.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/WinConstants.h"
#include "platform/framework/win32/Win32Api.h"
#include "platform/framework/win32/Win32Backend.h"
#include "platform/port/PortRouter.h"
#include "platform/port/win32/WindowsPorts.h"
#include "ui/JogApp.h"

namespace {

// A program started from Explorer or a shortcut has no terminal: what the
// command line has to say goes into a box, and to stderr for a caller who
// reads it (a test, a console started it).
int Answer(const cli::CommandLine& line)
{
    std::fputs(line.output.c_str(), stdout);
    std::fputs(line.error.c_str(), stderr);
    afx::win32::UseWin32Backend();
    theApp.SetModulePath(afx::Utf8FromUtf16(afx::win32::ModulePath()));
    if (line.error.empty()) {
        AfxMessageBox(line.output.c_str(), MB_ICONASTERISK | MB_OK);
    } else {
        const std::string text = "Achsprobe startet nicht, denn die Befehlszeile enthält einen Fehler:\n\n"
            + line.error;
        AfxMessageBox(text.c_str(), MB_ICONHAND | MB_OK);
    }
    return *line.exitStatus;
}

}  // namespace

int main(int argc, char** argv)
{
    // The program's variables are read here, once, beside the options that replace them.
    const cli::CommandLine line
        = cli::ParseCommandLine({argv, argv + argc}, [](const char* name) { return std::getenv(name); });
    if (line.exitStatus) return Answer(line);
    afx::win32::UseWin32Backend();
    app::CAppContext context(line.settings, port::InpOutPortAccess(port::WindowsLibraryCalls()));
    theApp.SetTrainObserver(&context);
    return AfxWinMain(argc, argv, context.Hooks());
}
