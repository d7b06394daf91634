#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/framework/CWnd.h"

class CDataExchange;
namespace afx { class DialogWindow; }

using INT_PTR = std::intptr_t;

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

    // The innermost dialog that exists now, and its window.
    static CDialog* ActiveDialog();
    static HWND ActiveDialogWidget();

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnCmdMsg(UINT id, UINT code) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    friend class CDataExchange;
    friend void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
    friend class afx::DialogWindow;

    bool CreateFromTemplate(CWnd* owner);
    void DestroyWindow();
    // A control tells of itself only while no exchange and no deeper modal
    // loop runs, so that the focus changes of a message box start nothing.
    bool AcceptsNotifications() const;
    afx::DialogWindow* Window() const;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    int m_nModalResult = -1;
    int m_nExchangeDepth = 0;
    int m_nModalLevel = 0;
    bool m_bEnding = false;
    std::vector<CWnd*> m_attached;   // control objects bound by DDX_Control
};
