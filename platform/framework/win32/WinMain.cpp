// The program's start on Windows: the application object runs its dialogs
// over the Win32 backend.

#include <string>

#include "platform/framework/CWinApp.h"
#include "platform/framework/Resources.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/win32/Win32Api.h"
#include "platform/framework/win32/Win32Backend.h"

int AfxWinMain(int, char**, const afx::RunHooks& hooks)
{
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    afx::win32::UseWin32Backend();
    afx::win32::InitCommonControls();
    // The system's name for the file, not argv[0], which is what the caller typed.
    app->SetModulePath(afx::Utf8FromUtf16(afx::win32::ModulePath()));
    (void)afx::Resources();   // a broken build says so before any window opens
    if (hooks.started) hooks.started();
    // FALSE: the application has run its windows and needs no further loop.
    if (app->InitInstance()) afx::win32::RunMessageLoop();
    const int result = app->ExitInstance();
    if (hooks.stopping) hooks.stopping();
    return result;
}
