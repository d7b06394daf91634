/*
 * Dispatches messages to a window object and forwards window operations to the backend that made
 * the window. SendMessage records the message and calls WindowProc, which looks for a handler in
 * the message map and falls back to DefWindowProc; a handler reaches the same fallback through
 * Default, which replays the recorded message. The window wrappers test the handle before they
 * touch the backend, whose pointer is dereferenced unchecked. CPaintDC brackets painting between
 * BeginPaint and EndPaint.
 */
#include "platform/framework/CWnd.h"

#include <vector>

#include "platform/framework/AppState.h"
#include "platform/framework/Backend.h"
#include "platform/framework/CMenu.h"
#include "platform/framework/FrameworkTexts.h"
#include "platform/framework/WinConstants.h"

namespace {
// A window exists only where a backend made it.
afx::Backend& TheBackend() { return *afx::AppState::Get().backend; }
}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // A member control dies before the dialog that holds it lets it go.
    if (m_pBindings) std::erase(*m_pBindings, this);
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    return hWnd;
}

void CWnd::BindTo(std::vector<CWnd*>* bindings)
{
    m_pBindings = bindings;
    bindings->push_back(this);
}

void CWnd::Unbind()
{
    // The list is left for its owner to clear; with m_pBindings null the destructor no longer
    // reaches into it.
    m_pBindings = nullptr;
    Detach();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers may send further messages: SC_CLOSE sends WM_CLOSE from inside WM_SYSCOMMAND.
    // Restoring the outer message afterwards keeps a later Default() on the right one.
    const Msg outer = m_current;
    m_current = {message, wParam, lParam};
    const LRESULT result = WindowProc(message, wParam, lParam);
    m_current = outer;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const afx::Command command{LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)};
        return OnCommand(command) ? 0 : DefWindowProc(message, wParam, lParam);
    }
    if (const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0)) return entry->call(this, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(const afx::Command& command) { return OnCmdMsg(command.id, command.code) ? TRUE : FALSE; }

LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnPaint() { Default(); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND: {
        // The low four bits of a system command belong to the system, so 0xF063 must compare as
        // 0xF060.
        const UINT command = static_cast<UINT>(wParam) & 0xFFF0;
        if (command == SC_CLOSE) return SendMessage(WM_CLOSE);
        for (const auto& entry : afx::AppState::Get().sysCommands) {
            if (entry.id == command) {
                entry.action();
                break;
            }
        }
        return 0;
    }
    case WM_CLOSE:
        // Closing only hides the window; the handle stays attached to this object.
        if (m_hWnd) TheBackend().HideWindow(m_hWnd);
        return 0;
    case WM_SETICON: {
        const int which = wParam == ICON_BIG ? 1 : 0;
        HICON previous = m_icons[which];
        m_icons[which] = reinterpret_cast<HICON>(lParam);
        // One icon serves both sizes here: it holds both images.
        if (m_hWnd && m_icons[which]) TheBackend().SetIcon(m_hWnd, m_icons[which]);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_ICONERASEBKGND:
        if (HDC dc = reinterpret_cast<HDC>(wParam); dc && m_hWnd) TheBackend().EraseBackground(m_hWnd, dc);
        return 1;
    default:
        (void)lParam;
        return 0;
    }
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    if (!m_hWnd) return nullptr;
    // The menu is built once and then kept with whatever the program appended. A revert rebuilds
    // it from the registered commands, which discards those additions and invalidates pointers
    // returned earlier, and gives null.
    if (!m_pSystemMenu || bRevert) {
        m_pSystemMenu = std::make_unique<CMenu>();
        for (const auto& entry : afx::AppState::Get().sysCommands)
            m_pSystemMenu->AppendMenu(MF_STRING, entry.id, entry.text.c_str());
        m_pSystemMenu->AppendMenu(MF_STRING, SC_CLOSE, afx::text::kSysMenuClose);
    }
    return bRevert ? nullptr : m_pSystemMenu.get();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

BOOL CWnd::IsIconic() const { return m_hWnd && TheBackend().IsMinimized(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return m_hWnd && TheBackend().IsEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return m_hWnd && TheBackend().IsVisible(m_hWnd); }

void CWnd::GetClientRect(CRect* rect) const
{
    *rect = {};
    if (!m_hWnd) return;
    const afx::Size size = TheBackend().ClientSize(m_hWnd);
    *rect = {0, 0, size.cx, size.cy};
}

void CWnd::SetWindowText(const char* text)
{
    if (m_hWnd) TheBackend().SetWindowText(m_hWnd, text);
}

CString CWnd::GetWindowText() const { return m_hWnd ? CString(TheBackend().GetWindowText(m_hWnd)) : CString(); }

void CWnd::SetFocus()
{
    if (m_hWnd) TheBackend().SetFocus(m_hWnd);
}

// m_hDC is initialised from m_hWnd, so the order of the two members in the class matters.
CPaintDC::CPaintDC(CWnd* wnd)
    : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
    , m_hDC(m_hWnd ? TheBackend().BeginPaint(m_hWnd) : nullptr)
{
}

CPaintDC::~CPaintDC()
{
    if (m_hDC) TheBackend().EndPaint(m_hWnd, m_hDC);
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon)
{
    if (!m_hDC || !icon) return FALSE;
    TheBackend().DrawIcon(m_hDC, x, y, icon);
    return TRUE;
}

int GetSystemMetrics(int index)
{
    // Unlike the window calls, this may run before a backend is set, and then gives 0.
    afx::Backend* backend = afx::AppState::Get().backend;
    return backend ? backend->GetSystemMetrics(index) : 0;
}
