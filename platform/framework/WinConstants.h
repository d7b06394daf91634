/* Numeric values of the window, dialog and resource constants that
 * res/Achsprobe.rc and the dialog framework share. Plain C #defines only:
 * the resource compiler reads this file through the C preprocessor. */
#ifndef ACHSPROBE_WINCONSTANTS_H
#define ACHSPROBE_WINCONSTANTS_H

/* Window styles */
#define WS_POPUP         0x80000000
#define WS_CHILD         0x40000000
#define WS_VISIBLE       0x10000000
#define WS_DISABLED      0x08000000
#define WS_CAPTION       0x00C00000
#define WS_BORDER        0x00800000
#define WS_VSCROLL       0x00200000
#define WS_SYSMENU       0x00080000
#define WS_GROUP         0x00020000
#define WS_TABSTOP       0x00010000
#define WS_MINIMIZEBOX   0x00020000
#define WS_MAXIMIZEBOX   0x00010000

/* Extended window styles */
#define WS_EX_APPWINDOW      0x00040000

/* Dialog styles */
#define DS_SETFONT       0x0040
#define DS_MODALFRAME    0x0080
#define DS_CENTER        0x0800

/* Button styles (the low four bits are the button type) */
#define BS_PUSHBUTTON    0x0000
#define BS_DEFPUSHBUTTON 0x0001
#define BS_TYPEMASK      0x000F

/* Edit styles */
#define ES_LEFT          0x0000
#define ES_AUTOHSCROLL   0x0080

/* Static styles (the low five bits are the static type) */
#define SS_LEFT          0x0000
#define SS_ICON          0x0003
#define SS_LEFTNOWORDWRAP 0x000C
#define SS_TYPEMASK      0x001F
#define SS_NOPREFIX      0x0080

/* Combo box styles */
#define CBS_DROPDOWN     0x0002
#define CBS_SORT         0x0100

/* Predefined control classes, as ordinals in dialog templates */
#define CLASS_ORD_BUTTON    0x0080
#define CLASS_ORD_EDIT      0x0081
#define CLASS_ORD_STATIC    0x0082
#define CLASS_ORD_LISTBOX   0x0083
#define CLASS_ORD_SCROLLBAR 0x0084
#define CLASS_ORD_COMBOBOX  0x0085

/* Control and command ids */
#define IDOK             1
#define IDCANCEL         2
#define IDC_STATIC       (-1)
#define ID_HELP          0xE146

/* Messages, notifications and their parameters */
#define WM_PAINT           0x000F
#define WM_CLOSE           0x0010
#define WM_ICONERASEBKGND  0x0027
#define WM_QUERYDRAGICON   0x0037
#define WM_SETICON         0x0080
#define WM_COMMAND         0x0111
#define WM_SYSCOMMAND      0x0112
#define ICON_SMALL         0
#define ICON_BIG           1
#define BN_CLICKED         0
#define EN_KILLFOCUS       0x0200
#define CBN_KILLFOCUS      4
#define CB_ERR             (-1)

/* System menu */
#define MF_STRING        0x0000
#define MF_SEPARATOR     0x0800
#define SC_CLOSE         0xF060

/* System metrics */
#define SM_CXICON        11
#define SM_CYICON        12

/* Message boxes */
#define MB_OK              0x0000
#define MB_ICONHAND        0x0010
#define MB_ICONQUESTION    0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK    0x0040
#define MB_ICONMASK        0x00F0

/* Help */
#define HELP_CONTEXT       0x0001
#define HID_BASE_RESOURCE  0x00020000

/* Resource types */
#define RT_ICON          3
#define RT_DIALOG        5
#define RT_STRING        6
#define RT_GROUP_ICON    14
#define RT_VERSION       16

/* Languages: a language id is the primary language in bits 0-9 and the
 * sublanguage in bits 10-15. */
#define LANG_GERMAN      0x07
#define SUBLANG_GERMAN   0x01
#define MAKELANGID(p, s) (((s) << 10) | (p))

/* Version block */
#define VS_VERSION_INFO      1
#define VS_FFI_SIGNATURE     0xFEEF04BD
#define VS_FFI_FILEFLAGSMASK 0x0000003F
#define VOS__WINDOWS32       0x00000004
#define VFT_APP              0x00000001
#define VFT2_UNKNOWN         0x00000000

#endif
