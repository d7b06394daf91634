/*
 * Registers the application object in the shared AppState, derives its names and help file from
 * the executable's path, and turns a help command into a request to the viewer. SetModulePath has
 * to run before the first WinHelp, which otherwise passes an empty file name. Framework menu
 * entries added here go into the same state, where CWnd reads them.
 */
#include "platform/framework/CWinApp.h"

#include <filesystem>
#include <utility>

#include "platform/framework/AppState.h"
#include "platform/framework/FrameworkTexts.h"
#include "platform/framework/Help.h"
#include "platform/framework/Resources.h"
#include "platform/framework/WinConstants.h"

namespace {
afx::AppState& State() { return afx::AppState::Get(); }
}  // namespace

CWinApp* AfxGetApp() { return State().app; }

// m_pPrevious reads the current application before the body replaces it, so objects can nest.
CWinApp::CWinApp(const char* pszAppName)
    : m_strAppName(pszAppName ? pszAppName : ""), m_bNamed(pszAppName != nullptr), m_pPrevious(State().app)
{
    State().app = this;
}

CWinApp::~CWinApp()
{
    // An object that is no longer the current one leaves the registration alone.
    if (State().app == this) State().app = m_pPrevious;
}

const AFX_MSGMAP* CWinApp::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnNotify<&CWinApp::OnHelp>(0, ID_HELP),
    };
    static const AFX_MSGMAP map{&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return afx::AppState::Get().windowFailed ? 1 : 0; }

HICON CWinApp::LoadIcon(UINT nIDResource) const { return afx::LoadIconResource(nIDResource); }

void CWinApp::SetModulePath(const std::string& executablePath)
{
    // The extension is what follows the file name's last dot, whatever it is.
    // UTF-8 and forward slashes on every system, Windows included.
    const std::u8string utf8 = std::filesystem::absolute(std::filesystem::path(std::u8string(
                                                             executablePath.begin(), executablePath.end())))
                                   .lexically_normal()
                                   .generic_u8string();
    const std::string path(utf8.begin(), utf8.end());
    const std::string fileName = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = fileName.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot + 1 < fileName.size();
    m_strExeName = hasExtension ? fileName.substr(0, dot) : fileName;
    if (!m_bNamed) m_strAppName = m_strExeName;
    // For /opt/app.x.exe the name is app.x.exe with its last dot at 5, so 14 - (9 - 5) = 10
    // characters stay and the help file becomes /opt/app.x.HLP.
    const std::string base = hasExtension ? path.substr(0, path.size() - (fileName.size() - dot)) : path;
    m_strHelpFilePath = base + ".HLP";
}

void CWinApp::OnHelp()
{
    const afx::OpenDialog* dialog = State().ActiveDialog();
    // Without an active dialog there is no template id to build a topic from.
    if (!dialog) return;
    WinHelp(HID_BASE_RESOURCE + dialog->templateId, HELP_CONTEXT);
}

void CWinApp::WinHelp(unsigned long dwData, UINT nCmd)
{
    if (!afx::ShowHelp({m_strHelpFilePath, nCmd, dwData}))
        State().RunMessageBox(m_strAppName, afx::text::kHelpFailed, MB_ICONEXCLAMATION | MB_OK);
}

void afx::AddFrameworkSysCommand(UINT id, std::string text, std::function<void()> action)
{
    State().sysCommands.push_back({id, std::move(text), std::move(action)});
}
