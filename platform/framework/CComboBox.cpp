/*
 * Hands list operations to the backend for the bound window; an object without a window answers
 * CB_ERR and never reaches the backend, so calls before the first data exchange need no backend.
 */
#include "platform/framework/CComboBox.h"

#include "platform/framework/AppState.h"
#include "platform/framework/Backend.h"
#include "platform/framework/WinConstants.h"

namespace {
afx::Backend& TheBackend() { return *afx::AppState::Get().backend; }
}  // namespace

int CComboBox::InsertString(int index, const char* text)
{
    return m_hWnd ? TheBackend().ComboInsertString(m_hWnd, index, text) : CB_ERR;
}

int CComboBox::SetCurSel(int index) { return m_hWnd ? TheBackend().ComboSetCurSel(m_hWnd, index) : CB_ERR; }

int CComboBox::GetCurSel() const { return m_hWnd ? TheBackend().ComboGetCurSel(m_hWnd) : CB_ERR; }

int CComboBox::GetCount() const { return m_hWnd ? TheBackend().ComboGetCount(m_hWnd) : CB_ERR; }
