/*
 * Moves values between a dialog's controls and its members, in the direction m_bSaveAndValidate
 * gives. Each exchange function first prepares its control, which makes it the one Fail returns
 * the focus to. A refusal leaves as CUserException, so the exchanges after it do not run and their
 * members keep their values.
 */
#include "platform/framework/CDataExchange.h"

#include <string>

#include "platform/framework/AppState.h"
#include "platform/framework/Backend.h"
#include "platform/framework/FrameworkTexts.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/UnsignedText.h"
#include "platform/framework/WinConstants.h"

namespace {
afx::Backend& TheBackend() { return *afx::AppState::Get().backend; }
}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate, std::vector<CWnd*>* bindings)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_pBindings(bindings)
{
}

HWND CDataExchange::PrepareCtrl(int id)
{
    m_lastControl = m_pDlgWnd->m_hWnd ? TheBackend().GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    m_lastIsEdit = false;
    return m_lastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    PrepareCtrl(id);
    m_lastIsEdit = true;
    return m_lastControl;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_lastControl) TheBackend().ReturnFocusAfterRefusal(m_pDlgWnd->m_hWnd, m_lastControl);
    throw CUserException();
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    // The exchange runs many times over one window; a control that is already bound is neither
    // attached nor listed again.
    if (control.m_hWnd) return;
    HWND window = pDX->PrepareCtrl(id);
    if (!window) return;
    control.Attach(window);
    if (pDX->m_pBindings) control.BindTo(pDX->m_pBindings);
}

void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value)
{
    HWND window = pDX->PrepareEditCtrl(id);
    if (!window) return;
    if (!pDX->m_bSaveAndValidate) {
        TheBackend().SetEditText(window, std::to_string(value).c_str());
        return;
    }
    const std::optional<std::string> text = TheBackend().GetEditText(window);
    if (!text) return;
    const std::optional<std::uint32_t> read = afx::ParseUnsignedText(afx::Utf16FromUtf8(*text));
    if (!read) {
        // The box has to come before Fail, which throws; the member still holds its old value
        // then.
        AfxMessageBox(afx::text::kParseUnsigned, MB_ICONEXCLAMATION | MB_OK);
        pDX->Fail();
    }
    value = *read;
}
