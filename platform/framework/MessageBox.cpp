/*
 * Shows message boxes under the application's name, at once or posted to the event loop.
 */
#include "platform/framework/MessageBox.h"

#include <cstdio>

#include "platform/framework/AppState.h"
#include "platform/framework/Backend.h"
#include "platform/framework/CWinApp.h"

int AfxMessageBox(const char* text, UINT type)
{
    const CWinApp* app = AfxGetApp();
    return afx::AppState::Get().RunMessageBox(app ? app->m_strAppName : std::string(), text, type);
}

namespace afx {

void PostMessageBox(std::string text, UINT type)
{
    Backend* backend = AppState::Get().backend;
    // The lambda takes text by move even if Post then refuses it, so the stderr fallback needs its
    // own copy.
    const std::string copy = text;
    if (!backend || !backend->Post([text = std::move(text), type] { AfxMessageBox(text.c_str(), type); }))
        std::fprintf(stderr, "%s\n", copy.c_str());
}

}  // namespace afx
