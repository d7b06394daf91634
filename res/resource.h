// Resource identifiers, shared by Achsprobe.rc and the program.
#ifndef ACHSPROBE_RESOURCE_H
#define ACHSPROBE_RESOURCE_H

#define IDD_INFO_DIALOG 100
#define IDS_INFO_MENU   101
#define IDD_JOG_DIALOG  102
#define IDI_APP_ICON    128

#define IDC_LOOP_COUNT  1000
#define IDC_PLUS_X      1001
#define IDC_MINUS_X     1002
#define IDC_PLUS_Y      1003
#define IDC_MINUS_Y     1004
#define IDC_PLUS_Z      1005
#define IDC_MINUS_Z     1006
#define IDC_PORT_LIST   1007
#define IDC_INFO        1009

// The low four bits are zero and the value is below 0xF000, as Windows requires of a command added
// to a window's system menu.
#define IDM_INFO        0x0010

#endif
