#include "platform/framework/CDataExchange.h"

#include <QLineEdit>
#include <QString>

#include "platform/framework/CDialog.h"
#include "platform/framework/DialogWindow.h"
#include "platform/framework/FrameworkTexts.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/UnsignedText.h"
#include "platform/framework/WinConstants.h"

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int id)
{
    m_lastControl = m_pDlgWnd->GetDlgItemWindow(id);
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
    if (m_bSaveAndValidate && m_lastControl) {
        static_cast<afx::DialogWindow*>(m_pDlgWnd->m_hWnd)->ReturnFocusAfterRefusal(m_lastControl);
    }
    throw CUserException();
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    if (control.m_hWnd) return;
    HWND window = pDX->PrepareCtrl(id);
    if (!window) return;
    control.Attach(window);
    control.BindTo(&pDX->m_pDlgWnd->m_attached);
}

void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value)
{
    auto* edit = qobject_cast<QLineEdit*>(pDX->PrepareEditCtrl(id));
    if (!edit) return;
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    const std::optional<std::uint32_t> read = afx::ParseUnsignedText(edit->text().toStdU16String());
    if (!read) {
        AfxMessageBox(afx::text::kParseUnsigned, MB_ICONEXCLAMATION | MB_OK);
        pDX->Fail();
    }
    value = *read;
}
