#pragma once

#include <memory>
#include <vector>

#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CString.h"

class CMenu;

struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

namespace afx {
// WM_COMMAND, unpacked: a command, or a notification from `control`.
struct Command {
    UINT id = 0;
    UINT code = 0;
    HWND control = nullptr;
};
}  // namespace afx

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The window this object stands for. It does not own it: a class that
    // makes its window (CDialog) holds that apart.
    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    void Attach(HWND hWnd) { m_hWnd = hWnd; }
    HWND Detach();

    // A control object bound to a dialog's control lives in `bindings` until
    // it dies or the dialog lets it go, whichever comes first.
    void BindTo(std::vector<CWnd*>* bindings);
    void Unbind();

    // Delivers the message to this window's procedure and returns its result.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The window's own menu: the framework's entries first, then what the
    // program appends. nullptr before the window exists.
    CMenu* GetSystemMenu(BOOL bRevert);

    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    BOOL IsIconic() const;
    void GetClientRect(CRect* rect) const;
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    void SetWindowText(const char* text);
    CString GetWindowText() const;
    void SetFocus();

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Passes the message being handled on to the default processing.
    LRESULT Default();

    // WM_COMMAND: a command, or a notification from a control.
    virtual BOOL OnCommand(const afx::Command& command);

    // Default handlers a derived class calls to pass a message on.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();

private:
    struct Msg {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    Msg m_current;
    std::vector<CWnd*>* m_pBindings = nullptr;
    std::unique_ptr<CMenu> m_pSystemMenu;
    HICON m_icons[2] = {nullptr, nullptr};
};

// Paints into a window during its WM_PAINT.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON icon);

private:
    HWND m_hWnd = nullptr;
    HDC m_hDC = nullptr;
};

int GetSystemMetrics(int index);
