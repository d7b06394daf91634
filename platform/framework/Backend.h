#pragma once

// What the framework asks of a window system. The core (CWnd, CDialog, data
// exchange, message boxes) is written against this alone; a backend
// implements it over its own toolkit and installs itself in AppState.

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/framework/AfxTypes.h"
#include "platform/framework/Help.h"
#include "platform/framework/ResourceFile.h"

class CMenu;

namespace afx {

// What a dialog's window tells its dialog.
class DialogEvents {
public:
    // A command: from a control, which names itself, or from a key or menu
    // (control nullptr).
    virtual void Command(UINT id, UINT code, HWND control) = 0;
    virtual void SysCommand(UINT id) = 0;
    // The close box and the window manager's close.
    virtual void CloseRequested() = 0;
    // The toolkit's own cancel, beside Escape.
    virtual void CancelRequested() = 0;
    virtual void Paint() = 0;
    // The entries of the window's menu; nullptr for none.
    virtual const CMenu* SystemMenu() = 0;
    // The icon shown for the window while it is dragged minimised; nullptr for none.
    virtual HICON DragIcon() = 0;

protected:
    ~DialogEvents() = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // A dialog's window from its template, hidden; its controls come in
    // template order, which is the tab order. The id names the template
    // among the resources, for a backend whose system loads them itself.
    virtual HWND CreateDialogWindow(DialogEvents& events, UINT templateId, const DialogTemplate& dialogTemplate,
                                    HWND owner) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    virtual HWND GetDlgItem(HWND dialog, int id) = 0;
    virtual void FocusFirstTabStop(HWND dialog) = 0;
    // Centred over the owner, or placed as the template says; inside the work area.
    virtual void PlaceOnScreen(HWND dialog) = 0;
    // Shows the dialog and returns once EndModalLoop ended it.
    virtual void RunModalLoop(HWND dialog) = 0;
    // Ends the loop, or hides a dialog that runs without one.
    virtual void EndModalLoop(HWND dialog, int result) = 0;
    // After a refused value: focus back to the control, its text selected;
    // a click that took the focus away is not carried out.
    virtual void ReturnFocusAfterRefusal(HWND dialog, HWND control) = 0;

    virtual void ShowWindow(HWND window) = 0;
    virtual void HideWindow(HWND window) = 0;
    virtual void ActivateWindow(HWND window) = 0;
    virtual void SetFocus(HWND window) = 0;
    virtual std::string GetWindowText(HWND window) = 0;
    virtual void SetWindowText(HWND window, const char* text) = 0;
    virtual bool IsEnabled(HWND window) = 0;
    virtual bool IsVisible(HWND window) = 0;
    virtual bool IsMinimized(HWND window) = 0;
    virtual Size ClientSize(HWND window) = 0;
    virtual void SetIcon(HWND window, HICON icon) = 0;
    virtual void SetToolTip(HWND control, const char* text) = 0;
    // A tip whose text `source` makes when it is about to be shown, where
    // the backend can wait for that; otherwise it is made now.
    virtual void SetToolTipSource(HWND control, std::function<std::string()> source)
    {
        SetToolTip(control, source().c_str());
    }

    // Edit fields; nullopt or false when the window is none.
    virtual std::optional<std::string> GetEditText(HWND edit) = 0;
    virtual bool SetEditText(HWND edit, const char* text) = 0;

    // Combo boxes, with CB_ERR where the window is none or the index is out
    // of range. The selection is the entry the field's text names.
    virtual int ComboInsertString(HWND combo, int index, const char* text) = 0;
    virtual int ComboSetCurSel(HWND combo, int index) = 0;
    virtual int ComboGetCurSel(HWND combo) = 0;
    virtual int ComboGetCount(HWND combo) = 0;

    // Painting during WM_PAINT; the paint ends with the window it began with.
    virtual HDC BeginPaint(HWND window) = 0;
    virtual void EndPaint(HWND window, HDC dc) = 0;
    virtual void DrawIcon(HDC dc, int x, int y, HICON icon) = 0;
    virtual void EraseBackground(HWND window, HDC dc) = 0;
    virtual int GetSystemMetrics(int index) = 0;

    // An icon of all images that decode; nullptr when none does. It lives
    // as long as the backend.
    virtual HICON CreateIcon(std::span<const IconImage> images) = 0;

    // A modal box over `owner` (nullptr: none), which gets the activation
    // back when it closes. Returns the id of the button that closed it.
    virtual int MessageBox(HWND owner, const char* caption, const char* text, UINT type) = 0;
    // Runs `task` once the event loop runs again; false when no loop can run.
    virtual bool Post(std::function<void()> task) = 0;
    // The desktop's viewer for the help file; false when it cannot be started.
    virtual bool ShowHelp(const HelpRequest& request) = 0;
};

}  // namespace afx
