/*
 * Takes a dialog from its template to its result. DoModal and Create both build the window through
 * CreateFromTemplate, which fills the controls by way of OnInitDialog; EndDialog records the
 * result, and DestroyWindow takes the window out of the shared state. Window events arrive through
 * WindowEvents and become commands or messages to the dialog, and commands it has no handler for
 * go on to the application. Modal depth, exchange depth and m_bEnding together decide whether a
 * control's notification is heard.
 */
#include "platform/framework/CDialog.h"

#include <cstdio>

#include "platform/framework/AppState.h"
#include "platform/framework/CDataExchange.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/Resources.h"
#include "platform/framework/WinConstants.h"

namespace {
afx::AppState& State() { return afx::AppState::Get(); }
afx::Backend& TheBackend() { return *State().backend; }

// Without a parent a dialog belongs to the application's main window.
CWnd* OwnerFor(CWnd* parent, const CDialog* self)
{
    if (parent) return parent;
    CWinApp* app = AfxGetApp();
    // The main window may be this very dialog, which cannot own itself; it then has no owner.
    return app && app->m_pMainWnd != self ? app->m_pMainWnd : nullptr;
}
}  // namespace

void afx::WindowDestroyer::operator()(HWND window) const { TheBackend().DestroyWindow(window); }

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

// A dialog shown with Create gives up its window here; after DoModal there is none left and the
// call returns at once.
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

CDialog* CDialog::ActiveDialog()
{
    const afx::OpenDialog* open = State().ActiveDialog();
    return open ? open->dialog : nullptr;
}

HWND CDialog::ActiveDialogWindow()
{
    const afx::OpenDialog* open = State().ActiveDialog();
    return open ? open->window : nullptr;
}

HWND CDialog::GetDlgItemWindow(int id) const { return m_hWnd ? TheBackend().GetDlgItem(m_hWnd, id) : nullptr; }

void CDialog::SetDlgItemToolTip(int id, const char* text)
{
    if (HWND control = GetDlgItemWindow(id)) TheBackend().SetToolTip(control, text);
}

void CDialog::SetDlgItemToolTipSource(int id, std::function<std::string()> source)
{
    if (HWND control = GetDlgItemWindow(id)) TheBackend().SetToolTipSource(control, std::move(source));
}

bool CDialog::CreateFromTemplate(CWnd* owner)
{
    std::optional<afx::DialogTemplate> dialogTemplate = afx::Resources().Dialog(static_cast<std::uint16_t>(m_nIDTemplate));
    if (owner == this) owner = nullptr;
    // Reset before OnInitDialog, which may already call EndDialog; a later reset would lose that
    // result.
    m_nModalResult = -1;
    m_bEnding = false;
    m_window.reset(dialogTemplate ? TheBackend().CreateDialogWindow(m_events, m_nIDTemplate, *dialogTemplate,
                                                                   owner ? owner->m_hWnd : nullptr)
                                  : nullptr);
    // No window, no dialog: it is not initialised, and the run ends with 1.
    if (!m_window) {
        CWinApp* app = AfxGetApp();
        std::fprintf(stderr, "%s: the window of dialog %u could not be created.\n",
                     app && !app->m_strAppName.empty() ? app->m_strAppName.c_str() : "Achsprobe", m_nIDTemplate);
        State().windowFailed = true;
        return false;
    }
    Attach(m_window.get());
    // Listed before OnInitDialog, so that a message box opened from there gets this dialog as its
    // owner.
    State().openDialogs.push_back({this, m_hWnd, m_nIDTemplate});

    // When OnInitDialog returns FALSE, the focus stays where it was put.
    if (OnInitDialog()) TheBackend().FocusFirstTabStop(m_hWnd);
    TheBackend().PlaceOnScreen(m_hWnd);
    return true;
}

void CDialog::DestroyWindow()
{
    if (!m_hWnd) return;
    // Controls are let go while the window still exists; DDX_Control skips one that holds a
    // window, so a leftover binding would keep it from the next window.
    for (CWnd* control : m_attached) control->Unbind();
    m_attached.clear();
    std::erase_if(State().openDialogs, [this](const afx::OpenDialog& open) { return open.dialog == this; });
    Detach();
    m_window.reset();
}

INT_PTR CDialog::DoModal()
{
    afx::ModalScope modal;
    // Read after the dialog's own loop is counted: the first modal dialog gets level 1, and a box
    // over it raises the depth to 2, which silences its controls until the box closes.
    m_nModalLevel = State().modalDepth;
    CWnd* owner = OwnerFor(m_pParentWnd, this);
    if (!CreateFromTemplate(owner)) return -1;
    // If OnInitDialog has ended the dialog, no loop is entered and the recorded result is
    // returned.
    if (!m_bEnding) TheBackend().RunModalLoop(m_hWnd);
    DestroyWindow();
    // The owner is the active window again once its modal dialog is gone.
    if (owner && owner != this && owner->m_hWnd) TheBackend().ActivateWindow(owner->m_hWnd);
    return m_nModalResult;
}

BOOL CDialog::Create(CWnd* pParentWnd)
{
    // No loop is counted for this dialog, so its level is the depth at the call, 0 when nothing
    // modal runs.
    m_nModalLevel = State().modalDepth;
    if (!CreateFromTemplate(pParentWnd)) return FALSE;
    TheBackend().ShowWindow(m_hWnd);
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnding = true;
    if (m_hWnd) TheBackend().EndModalLoop(m_hWnd, nResult);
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
    // The destructor lowers the depth on every way out, exceptions included, and a count rather
    // than a flag lets exchanges nest.
    struct ExchangeScope {
        explicit ExchangeScope(int& depth) : depth(depth) { ++depth; }
        ~ExchangeScope() { --depth; }
        int& depth;
    } scope(m_nExchangeDepth);

    CDataExchange exchange(this, bSaveAndValidate, &m_attached);
    try {
        DoDataExchange(&exchange);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

bool CDialog::AcceptsNotifications() const
{
    return m_nExchangeDepth == 0 && !m_bEnding && State().modalDepth == m_nModalLevel;
}

BOOL CDialog::OnCommand(const afx::Command& command)
{
    // A dropped notification counts as handled, so it does not reach the application; keys and
    // menus name no control and pass.
    if (command.control && !AcceptsNotifications()) return TRUE;
    return CWnd::OnCommand(command);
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
    if (message == WM_CLOSE) {
        // Closing runs as a Cancel command, so an override of OnCancel has its say here too.
        OnCommand({IDCANCEL, BN_CLICKED, nullptr});
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CDialog::WindowEvents::Command(UINT id, UINT code, HWND control) { m_dialog.OnCommand({id, code, control}); }

void CDialog::WindowEvents::SysCommand(UINT id) { m_dialog.SendMessage(WM_SYSCOMMAND, id); }

void CDialog::WindowEvents::CloseRequested()
{
    // The close box goes the platform's way: a system command, which the
    // dialog may see before it ends.
    if (!m_dialog.m_bEnding) m_dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
}

void CDialog::WindowEvents::CancelRequested()
{
    // With no control named, OnCommand would let this through even while the dialog ends, hence
    // the check here.
    if (!m_dialog.m_bEnding) Command(IDCANCEL, BN_CLICKED, nullptr);
}

void CDialog::WindowEvents::Paint() { m_dialog.SendMessage(WM_PAINT); }

const CMenu* CDialog::WindowEvents::SystemMenu() { return m_dialog.GetSystemMenu(FALSE); }

HICON CDialog::WindowEvents::DragIcon()
{
    return reinterpret_cast<HICON>(m_dialog.SendMessage(WM_QUERYDRAGICON));
}
