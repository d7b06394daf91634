#include "platform/framework/CDialog.h"

#include <algorithm>

#include <QPointer>
#include <QWidget>

#include "platform/framework/CDataExchange.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/DialogWindow.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/Resources.h"
#include "platform/framework/WinConstants.h"

namespace {
// Dialogs whose windows exist, outermost first.
std::vector<CDialog*>& OpenDialogs()
{
    static std::vector<CDialog*> dialogs;
    return dialogs;
}

// Without a parent a dialog belongs to the application's main window.
CWnd* OwnerFor(CWnd* parent, const CDialog* self)
{
    if (parent) return parent;
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd != self ? app->m_pMainWnd : nullptr;
}
}  // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() { DestroyWindow(); }

const AFX_MSGMAP* CDialog::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnCommand<&CDialog::OnOK>(IDOK),
        afx::OnCommand<&CDialog::OnCancel>(IDCANCEL),
    };
    static const AFX_MSGMAP map{&CWnd::GetThisMessageMap, entries};
    return &map;
}

afx::DialogWindow* CDialog::Window() const { return static_cast<afx::DialogWindow*>(m_hWnd); }

CDialog* CDialog::ActiveDialog() { return OpenDialogs().empty() ? nullptr : OpenDialogs().back(); }

HWND CDialog::ActiveDialogWidget()
{
    CDialog* dialog = ActiveDialog();
    return dialog ? dialog->m_hWnd : nullptr;
}

HWND CDialog::GetDlgItemWindow(int id) const { return m_hWnd ? Window()->Control(id) : nullptr; }

void CDialog::SetDlgItemToolTip(int id, const char* text)
{
    if (HWND control = GetDlgItemWindow(id)) control->setToolTip(QString::fromUtf8(text));
}

bool CDialog::CreateFromTemplate(CWnd* owner)
{
    std::optional<afx::DialogTemplate> dialogTemplate = afx::Resources().Dialog(static_cast<std::uint16_t>(m_nIDTemplate));
    if (!dialogTemplate) return false;
    if (owner == this) owner = nullptr;
    m_nModalResult = -1;
    m_bEnding = false;
    m_hWnd = new afx::DialogWindow(*this, *dialogTemplate, owner ? owner->m_hWnd : nullptr);
    OpenDialogs().push_back(this);

    if (OnInitDialog()) Window()->FocusFirstTabStop();
    Window()->PlaceOnScreen();
    return true;
}

void CDialog::DestroyWindow()
{
    if (!m_hWnd) return;
    for (CWnd* control : m_attached) control->Unbind();
    m_attached.clear();
    auto& open = OpenDialogs();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    delete Detach();
}

INT_PTR CDialog::DoModal()
{
    afx::ModalScope modal;
    m_nModalLevel = afx::ModalDepth();
    if (!CreateFromTemplate(OwnerFor(m_pParentWnd, this))) return -1;
    QPointer<QWidget> owner = Window()->parentWidget();
    if (!m_bEnding) Window()->exec();
    DestroyWindow();
    // The owner is the active window again once its modal dialog is gone.
    if (owner) owner->activateWindow();
    return m_nModalResult;
}

BOOL CDialog::Create(CWnd* pParentWnd)
{
    m_nModalLevel = afx::ModalDepth();
    if (!CreateFromTemplate(pParentWnd)) return FALSE;
    Window()->show();
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnding = true;
    if (m_hWnd) Window()->done(nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    struct ExchangeScope {
        explicit ExchangeScope(int& depth) : depth(depth) { ++depth; }
        ~ExchangeScope() { --depth; }
        int& depth;
    } scope(m_nExchangeDepth);

    CDataExchange exchange(this, bSaveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

bool CDialog::AcceptsNotifications() const
{
    return m_nExchangeDepth == 0 && !m_bEnding && afx::ModalDepth() == m_nModalLevel;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam != 0 && !AcceptsNotifications()) return TRUE;
    return CWnd::OnCommand(wParam, lParam);
}

bool CDialog::OnCmdMsg(UINT id, UINT code)
{
    if (CWnd::OnCmdMsg(id, code)) return true;
    // Commands the dialog does not handle go on to the application.
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return CWnd::DefWindowProc(message, wParam, lParam);
}
