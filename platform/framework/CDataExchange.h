#pragma once

#include <cstdint>
#include <vector>

#include "platform/framework/CWnd.h"

// Thrown inside a data exchange when a control's value is refused; the
// exchange has told the user already. UpdateData catches it.
class CUserException {};

class CDataExchange {
public:
    // Control objects bound by DDX_Control go to `bindings`, which the
    // dialog lets go when its window ends.
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate, std::vector<CWnd*>* bindings);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control's window; remembers it as the one a refusal returns to.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);

    // Refuses the last prepared control: focus back to it, all its text
    // selected, and the exchange ends with CUserException.
    [[noreturn]] void Fail();

private:
    friend void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

    std::vector<CWnd*>* m_pBindings;
    HWND m_lastControl = nullptr;
    bool m_lastIsEdit = false;
};

// Binds control `id` to `control` on the first exchange.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// An unsigned 32-bit number in a text field: shown with "%u", read by the
// rules of ParseUnsignedText, refused with the framework's message.
void DDX_Text(CDataExchange* pDX, int id, std::uint32_t& value);
