/*
 * Keeps the framework's one shared state and picks who serves a request: a message box goes to the
 * backend, or to standard error without one, and help to a set viewer before the backend.
 */
#include "platform/framework/AppState.h"

#include <cstdio>

#include "platform/framework/Backend.h"
#include "platform/framework/Help.h"
#include "platform/framework/WinConstants.h"

namespace afx {

AppState& AppState::Get()
{
    static AppState state;
    return state;
}

const OpenDialog* AppState::ActiveDialog() const { return openDialogs.empty() ? nullptr : &openDialogs.back(); }

int AppState::RunMessageBox(const std::string& caption, const char* text, UINT type)
{
    if (!backend) {
        std::fprintf(stderr, "%s\n", text);
        return IDOK;
    }
    const OpenDialog* owner = ActiveDialog();
    // Counted before the box opens, so the dialog beneath ignores its controls' notifications
    // until the box closes.
    ModalScope modal;
    return backend->MessageBox(owner ? owner->window : nullptr, caption.c_str(), text, type);
}

void SetHelpViewer(HelpViewer viewer) { AppState::Get().helpViewer = std::move(viewer); }

bool ShowHelp(const HelpRequest& request)
{
    const AppState& state = AppState::Get();
    if (state.helpViewer) return state.helpViewer(request);
    return state.backend && state.backend->ShowHelp(request);
}

}  // namespace afx
