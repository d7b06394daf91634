#include "platform/framework/CWnd.h"

#include <vector>

#include <QPainter>
#include <QWidget>

#include "platform/framework/CMenu.h"
#include "platform/framework/FrameworkTexts.h"
#include "platform/framework/QtIcon.h"
#include "platform/framework/SystemMenu.h"
#include "platform/framework/WinConstants.h"

namespace {

struct FrameworkSysCommand {
    UINT id;
    std::string text;
    std::function<void()> action;
};

std::vector<FrameworkSysCommand>& FrameworkSysCommands()
{
    static std::vector<FrameworkSysCommand> commands;
    return commands;
}

constexpr int kIconSize = 32;

}  // namespace

namespace afx {
void AddFrameworkSysCommand(UINT id, std::string text, std::function<void()> action)
{
    FrameworkSysCommands().push_back({id, std::move(text), std::move(action)});
}
}  // namespace afx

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
    m_pBindings = nullptr;
    Detach();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const Msg outer = m_current;
    m_current = {message, wParam, lParam};
    const LRESULT result = WindowProc(message, wParam, lParam);
    m_current = outer;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    if (const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0)) return entry->call(this, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
}

LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnPaint() { Default(); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND: {
        const UINT command = static_cast<UINT>(wParam) & 0xFFF0;
        if (command == SC_CLOSE) return SendMessage(WM_CLOSE);
        for (const auto& entry : FrameworkSysCommands()) {
            if (entry.id == command) {
                entry.action();
                break;
            }
        }
        return 0;
    }
    case WM_CLOSE:
        if (m_hWnd) m_hWnd->hide();
        return 0;
    case WM_SETICON: {
        const int which = wParam == ICON_BIG ? 1 : 0;
        HICON previous = m_icons[which];
        m_icons[which] = reinterpret_cast<HICON>(lParam);
        // One icon serves both sizes here: it holds both images.
        if (m_hWnd && m_icons[which]) m_hWnd->setWindowIcon(m_icons[which]->icon);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_ICONERASEBKGND:
        if (auto* painter = reinterpret_cast<QPainter*>(wParam); painter && m_hWnd)
            painter->fillRect(m_hWnd->rect(), m_hWnd->palette().window());
        return 1;
    default:
        (void)lParam;
        return 0;
    }
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    if (!m_hWnd) return nullptr;
    if (!m_pSystemMenu || bRevert) {
        m_pSystemMenu = std::make_unique<CMenu>();
        for (const auto& entry : FrameworkSysCommands()) m_pSystemMenu->AppendMenu(MF_STRING, entry.id, entry.text.c_str());
        m_pSystemMenu->AppendMenu(MF_STRING, SC_CLOSE, afx::text::kSysMenuClose);
    }
    return bRevert ? nullptr : m_pSystemMenu.get();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

BOOL CWnd::IsIconic() const { return m_hWnd && m_hWnd->isMinimized(); }
BOOL CWnd::IsWindowEnabled() const { return m_hWnd && m_hWnd->isEnabled(); }
BOOL CWnd::IsWindowVisible() const { return m_hWnd && m_hWnd->isVisible(); }

void CWnd::GetClientRect(CRect* rect) const
{
    *rect = {};
    if (m_hWnd) *rect = {0, 0, m_hWnd->width(), m_hWnd->height()};
}

void CWnd::SetWindowText(const char* text)
{
    if (m_hWnd) m_hWnd->setWindowTitle(QString::fromUtf8(text));
}

CString CWnd::GetWindowText() const
{
    return m_hWnd ? CString(m_hWnd->windowTitle().toStdString()) : CString();
}

void CWnd::SetFocus()
{
    if (m_hWnd) m_hWnd->setFocus(Qt::OtherFocusReason);
}

struct CPaintDC::Impl {
    explicit Impl(QWidget* widget) : painter(widget) {}
    QPainter painter;
};

CPaintDC::CPaintDC(CWnd* wnd) : m_impl(wnd && wnd->m_hWnd ? std::make_unique<Impl>(wnd->m_hWnd) : nullptr) {}
CPaintDC::~CPaintDC() = default;

HDC CPaintDC::GetSafeHdc() const { return m_impl ? &m_impl->painter : nullptr; }

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon)
{
    if (!m_impl || !icon) return FALSE;
    m_impl->painter.drawPixmap(x, y, icon->Pixmap(kIconSize));
    return TRUE;
}

int GetSystemMetrics(int index)
{
    return index == SM_CXICON || index == SM_CYICON ? kIconSize : 0;
}
