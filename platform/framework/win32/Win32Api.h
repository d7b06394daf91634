#pragma once

// The window system calls the Win32 backend makes, in words both sides can
// read: the framework's core and windows.h cannot share a file (both define
// LOWORD, HICON, WM_COMMAND), so Win32Backend.cpp talks to the system
// through this, and Win32Api.cpp alone includes windows.h. The handle types
// are the system's own: the core declares HWND and HDC the same way.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct HWND__;
struct HDC__;
struct HICON__;

namespace afx {

// An icon handle of the core, on Windows: the system's icons for both sizes.
struct Icon {
    HICON__* big = nullptr;
    HICON__* small = nullptr;
};

}  // namespace afx

namespace afx::win32 {

struct MenuEntry {
    unsigned id = 0;
    std::u16string text;
    bool separator = false;
};

// What a dialog's window reports to the framework.
class WindowSink {
public:
    virtual void Command(unsigned id, unsigned code, HWND__* control) = 0;
    virtual void SysCommand(unsigned id) = 0;
    virtual void CloseRequested() = 0;
    virtual void Paint() = 0;
    virtual HICON__* DragIcon() = 0;
    // The entries of the framework's system menu, "Schließen" included.
    virtual std::vector<MenuEntry> SystemMenu() = 0;

protected:
    ~WindowSink() = default;
};

// Where a dialog goes: centred, or at its template's place (dialog units).
struct Placement {
    bool centred = true;
    int x = 0;
    int y = 0;
};

void InitCommonControls();
std::u16string ModulePath();
// The application's own loop, after its dialogs: until WM_QUIT.
void RunMessageLoop();

// nullptr when the executable holds no such template.
HWND__* CreateDialogFromResource(unsigned templateId, HWND__* owner, WindowSink& sink, Placement placement);
void DestroyDialog(HWND__* dialog);
HWND__* DialogItem(HWND__* dialog, int id);
void FocusFirstTabStop(HWND__* dialog);
void PlaceOnScreen(HWND__* dialog);
void RunModalLoop(HWND__* dialog);
void EndModalLoop(HWND__* dialog);
void ReturnFocusAfterRefusal(HWND__* dialog, HWND__* control);

void Show(HWND__* window);
void Hide(HWND__* window);
void Activate(HWND__* window);
void Focus(HWND__* window);
std::u16string Text(HWND__* window);
void SetText(HWND__* window, const std::u16string& text);
bool IsEnabled(HWND__* window);
bool IsVisible(HWND__* window);
bool IsMinimized(HWND__* window);
void ClientSize(HWND__* window, int& cx, int& cy);
void SetIcon(HWND__* window, const Icon& icon);
void SetToolTip(HWND__* control, const std::u16string& text);

bool IsEdit(HWND__* window);
bool IsComboBox(HWND__* window);
int ComboInsertString(HWND__* combo, int index, const std::u16string& text);
int ComboSetCurSel(HWND__* combo, int index);
int ComboGetCurSel(HWND__* combo);
int ComboGetCount(HWND__* combo);

HDC__* BeginPaint(HWND__* window);
void EndPaint(HWND__* window, HDC__* dc);
void DrawIcon(HDC__* dc, int x, int y, HICON__* icon);
void EraseBackground(HWND__* window, HDC__* dc);
int SystemMetric(int index);
int SmallIconSize();

// One image, as a single-image .ico file; nullptr when it does not decode.
HICON__* IconFromIcoFile(std::span<const std::uint8_t> icoFile, int width, int height);

int ShowMessageBox(HWND__* owner, const std::u16string& caption, const std::u16string& text, unsigned type);
bool Post(std::function<void()> task);
// The file opened with the shell's handler for its type.
bool OpenWithShell(const std::u16string& file);

}  // namespace afx::win32
