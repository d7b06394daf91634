#pragma once

#include <cstdint>

#include "platform/framework/CWnd.h"

class CDialog;

// Thrown inside a data exchange when a control's value is refused; the
// exchange has told the user already. UpdateData catches it.
class CUserException {};

class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

    // The control's window; remembers it as the one a refusal returns to.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);

    // Refuses the last prepared control: focus back to it, all its text
    // selected, and the exchange ends with CUserException.
    [[noreturn]] void Fail();

private:
    HWND m_lastControl = nullptr;
    bool m_lastIsEdit = false;
};

// Binds control `id` to `control` on the first exchange.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// An unsigned 32-bit number in a text field: shown with "%u", read by the
// rules of ParseUnsignedText, refused with the framework's message.
void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value);
