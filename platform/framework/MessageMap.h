#pragma once

// Static message maps: per window class, a table from message (and, for
// WM_COMMAND, notification code and control id) to a member function. The
// entries are built by the small functions below from member pointers, so
// that a table reads like the list of handlers it is.

#include <span>

#include "platform/framework/AfxTypes.h"
#include "platform/framework/WinConstants.h"

class CCmdTarget;
using HCURSOR = HICON;

struct AFX_MSGMAP_ENTRY {
    UINT message;
    UINT code;   // WM_COMMAND only: the notification code
    UINT id;     // WM_COMMAND only: the control or command id
    // A command's handler takes nothing; any other message's takes its parameters.
    void (*command)(CCmdTarget* target);
    LRESULT (*call)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*base)();   // nullptr at the root
    std::span<const AFX_MSGMAP_ENTRY> entries;
};

namespace afx {

template <class> struct MemberOf;
template <class C, class R, class... A> struct MemberOf<R (C::*)(A...)> { using Class = C; };

template <auto Handler> using ClassOf = typename MemberOf<decltype(Handler)>::Class;

// WM_COMMAND with a notification code from control `id`: void Handler().
template <auto Handler>
constexpr AFX_MSGMAP_ENTRY OnNotify(UINT code, UINT id)
{
    return {WM_COMMAND, code, id, [](CCmdTarget* t) { (static_cast<ClassOf<Handler>*>(t)->*Handler)(); }, nullptr};
}

// A command (menu, accelerator or push button): void Handler().
template <auto Handler>
constexpr AFX_MSGMAP_ENTRY OnCommand(UINT id)
{
    return OnNotify<Handler>(BN_CLICKED, id);
}

// WM_SYSCOMMAND: void Handler(UINT nID, LPARAM lParam).
template <auto Handler>
constexpr AFX_MSGMAP_ENTRY OnSysCommand()
{
    return {WM_SYSCOMMAND, 0, 0, nullptr, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {
                (static_cast<ClassOf<Handler>*>(t)->*Handler)(static_cast<UINT>(w), l);
                return 0;
            }};
}

// WM_PAINT: void Handler().
template <auto Handler>
constexpr AFX_MSGMAP_ENTRY OnPaint()
{
    return {WM_PAINT, 0, 0, nullptr, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {
                (static_cast<ClassOf<Handler>*>(t)->*Handler)();
                return 0;
            }};
}

// WM_QUERYDRAGICON: HCURSOR Handler().
template <auto Handler>
constexpr AFX_MSGMAP_ENTRY OnQueryDragIcon()
{
    return {WM_QUERYDRAGICON, 0, 0, nullptr, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {
                return reinterpret_cast<LRESULT>((static_cast<ClassOf<Handler>*>(t)->*Handler)());
            }};
}

}  // namespace afx
