#pragma once

#include <memory>
#include <vector>

#include "platform/framework/Backend.h"
#include "platform/framework/CWnd.h"

class CDataExchange;

using INT_PTR = std::intptr_t;

namespace afx {
// Destroys a window the framework made, through the backend.
struct WindowDestroyer {
    void operator()(HWND window) const;
};
}  // namespace afx

// A dialog built from a dialog template of the program's resources.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the window, runs it modally and returns how it ended: IDOK,
    // IDCANCEL, or -1 when the window could not be created.
    virtual INT_PTR DoModal();

    // Creates and shows the window without a loop of its own; it ends with
    // EndDialog like a modal one. For embedding and tests.
    BOOL Create(CWnd* pParentWnd = nullptr);

    void EndDialog(int nResult);
    // Control values to the members (TRUE) or back to the controls (FALSE).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    UINT GetTemplateId() const { return m_nIDTemplate; }
    // How the dialog ended; -1 while it runs.
    int GetModalResult() const { return m_nModalResult; }
    // The window of control `id`, nullptr when there is none.
    HWND GetDlgItemWindow(int id) const;
    // The text shown when the pointer rests on control `id`.
    void SetDlgItemToolTip(int id, const char* text);
    // The same, its text made by `source` only when it is to be shown: a
    // tip that changes after every train, whether or not anyone looks.
    void SetDlgItemToolTipSource(int id, std::function<std::string()> source);

    // The innermost dialog that exists now, and its window.
    static CDialog* ActiveDialog();
    static HWND ActiveDialogWindow();

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    BOOL OnCommand(const afx::Command& command) override;
    bool OnCmdMsg(UINT id, UINT code) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    // What the backend's window tells this dialog, as messages to it.
    class WindowEvents final : public afx::DialogEvents {
    public:
        explicit WindowEvents(CDialog& dialog) : m_dialog(dialog) {}
        void Command(UINT id, UINT code, HWND control) override;
        void SysCommand(UINT id) override;
        void CloseRequested() override;
        void CancelRequested() override;
        void Paint() override;
        const CMenu* SystemMenu() override;
        HICON DragIcon() override;

    private:
        CDialog& m_dialog;
    };

    bool CreateFromTemplate(CWnd* owner);
    void DestroyWindow();
    // A control tells of itself only while no exchange and no deeper modal
    // loop runs, so that the focus changes of a message box start nothing.
    bool AcceptsNotifications() const;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    int m_nModalResult = -1;
    int m_nExchangeDepth = 0;
    int m_nModalLevel = 0;
    bool m_bEnding = false;
    WindowEvents m_events{*this};
    std::unique_ptr<HWND__, afx::WindowDestroyer> m_window;   // what m_hWnd shows, owned
    std::vector<CWnd*> m_attached;   // control objects bound by DDX_Control
};
