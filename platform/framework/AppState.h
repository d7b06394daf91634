#pragma once

// What belongs to the running application rather than to one object: the
// backend, the application object, the open dialogs and their modal loops,
// the framework's entries of every system menu, the help viewer. The rest of
// the framework finds these here, so that none of its files needs another
// for them.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/framework/AfxTypes.h"
#include "platform/framework/Help.h"

class CDialog;
class CWinApp;

namespace afx {

class Backend;

struct OpenDialog {
    CDialog* dialog;
    HWND window;
    UINT templateId;
};

struct FrameworkSysCommand {
    UINT id;
    std::string text;
    std::function<void()> action;
};

class AppState {
public:
    static AppState& Get();

    // nullptr until a backend installs itself.
    Backend* backend = nullptr;
    // The application object; an object made for a while stands in for the
    // one before it.
    CWinApp* app = nullptr;
    // Dialogs whose windows exist, outermost first.
    std::vector<OpenDialog> openDialogs;
    // Modal loops of the framework that run now (dialogs and boxes).
    int modalDepth = 0;
    // A dialog's window could not be created: the run ends with status 1.
    bool windowFailed = false;
    std::vector<FrameworkSysCommand> sysCommands;
    // Empty: the backend's viewer.
    HelpViewer helpViewer;
    // The icons loaded from the resources, by id, and the backend that made
    // them: a handle is only good with the backend it came from.
    std::map<UINT, HICON> icons;
    const Backend* iconsMadeBy = nullptr;

    // The innermost open dialog; nullptr when there is none.
    const OpenDialog* ActiveDialog() const;
    // A modal box over the innermost dialog, counted among the modal loops.
    // Without a backend the text goes to standard error.
    int RunMessageBox(const std::string& caption, const char* text, UINT type);
};

// Counts a modal loop of the framework while it lives.
class ModalScope {
public:
    ModalScope() { ++AppState::Get().modalDepth; }
    ~ModalScope() { --AppState::Get().modalDepth; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace afx
