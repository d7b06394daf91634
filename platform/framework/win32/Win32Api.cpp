#include "platform/framework/win32/Win32Api.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>

namespace afx::win32 {
namespace {

constexpr UINT kRefocus = WM_APP + 1;   // posted: the focus back once the focus change under way is over
constexpr UINT kRunTask = WM_APP + 2;

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

struct DialogData {
    DialogData(WindowSink& sink, Placement placement) : sink(sink), placement(placement) {}
    WindowSink& sink;
    Placement placement;
    bool ending = false;
    bool painted = false;
    // A press is being handed to a control: a refusal during it swallows the release.
    bool pressing = false;
    bool swallowClick = false;
    HWND focus = nullptr;
    HWND tooltip = nullptr;
    std::set<HWND> tools;
    int nativeMenuItems = -1;
    std::vector<unsigned> mirrored;
    PAINTSTRUCT paint{};  // while a paint of the dialog runs
};

DialogData* Data(HWND dialog)
{
    return dialog ? reinterpret_cast<DialogData*>(GetWindowLongPtrW(dialog, DWLP_USER)) : nullptr;
}

bool InDialog(HWND dialog, HWND window) { return window == dialog || IsChild(dialog, window); }

// The system menu: the system's entries, then the framework's and the
// program's as the core's menu holds them now. Its "Schließen" is the
// system's own entry, given the framework's text.
void MirrorSystemMenu(HWND dialog, DialogData& data)
{
    HMENU menu = GetSystemMenu(dialog, FALSE);
    if (!menu) return;
    if (data.nativeMenuItems < 0) data.nativeMenuItems = GetMenuItemCount(menu);
    while (GetMenuItemCount(menu) > data.nativeMenuItems) DeleteMenu(menu, data.nativeMenuItems, MF_BYPOSITION);
    data.mirrored.clear();
    bool first = true;
    for (const MenuEntry& entry : data.sink.SystemMenu()) {
        if (entry.id == SC_CLOSE) {
            ModifyMenuW(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, Wide(entry.text));
            continue;
        }
        if (first && !entry.separator) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        first = false;
        if (entry.separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        AppendMenuW(menu, MF_STRING, entry.id, Wide(entry.text));
        data.mirrored.push_back(entry.id);
    }
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // The framework sets the focus itself once the dialog is initialised.
        return FALSE;
    }
    DialogData* data = Data(dialog);
    if (!data) return FALSE;
    switch (message) {
    case WM_COMMAND:
        // Enter and Escape arrive here too: the dialog manager sends IDOK
        // (or the focused push button's id) and IDCANCEL.
        data->sink.Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_SYSCOMMAND: {
        const unsigned id = static_cast<unsigned>(wParam) & 0xFFF0;
        const bool ours = id == SC_CLOSE || std::ranges::find(data->mirrored, id) != data->mirrored.end();
        if (!ours) return FALSE;   // moving, the keyboard's menu: the system's
        data->sink.SysCommand(static_cast<unsigned>(wParam));
        return TRUE;
    }
    case WM_INITMENUPOPUP:
        if (HIWORD(lParam)) MirrorSystemMenu(dialog, *data);
        return FALSE;
    case WM_CLOSE:
        data->sink.CloseRequested();
        return TRUE;
    case WM_PAINT:
        // Unless the framework painted, the dialog manager does: a window
        // left unpainted would be asked again at once.
        data->painted = false;
        data->sink.Paint();
        return data->painted ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(data->sink.DragIcon());
    case kRefocus: {
        HWND control = reinterpret_cast<HWND>(wParam);
        if (IsWindow(control)) SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        return TRUE;
    }
    case WM_NCDESTROY:
        SetWindowLongPtrW(dialog, DWLP_USER, 0);
        delete data;
        return FALSE;
    default:
        return FALSE;
    }
}

// Keys and clicks the dialog manager does not treat as the framework does.
bool PreTranslate(HWND dialog, DialogData& data, const MSG& msg)
{
    if (!InDialog(dialog, msg.hwnd)) return false;
    switch (msg.message) {
    case WM_KEYDOWN:
        data.swallowClick = false;
        // F1 is the Help command here, once. The system also turns the same
        // key into a WM_HELP, which reaches the dialog while the help's box
        // runs (and a box passes its own F1 to its owner): the dialog leaves
        // WM_HELP alone, or one key would open a box per path.
        if (msg.wParam == VK_F1 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
            data.sink.Command(0xE146, 0, nullptr);   // ID_HELP
            return true;
        }
        return false;
    case WM_LBUTTONUP:
        if (!data.swallowClick) return false;
        // The press took the focus from a field whose value was refused:
        // the button it aimed at is not clicked.
        data.swallowClick = false;
        ReleaseCapture();
        SendMessageW(msg.hwnd, BM_SETSTATE, FALSE, 0);
        return true;
    default:
        return false;
    }
}

// Where an owned dialog is centred, and the area it must stay in.
RECT WorkArea()
{
    RECT work{0, 0, 1024, 768};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

class TaskWindow {
public:
    bool Post(std::function<void()> task)
    {
        if (!m_window && !Create()) return false;
        m_tasks.push_back(std::move(task));
        return PostMessageW(m_window, kRunTask, 0, 0) != FALSE;
    }

private:
    bool Create()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &TaskWindow::Proc;
        windowClass.hInstance = Module();
        windowClass.lpszClassName = L"AchsprobeTasks";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, L"AchsprobeTasks", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Module(), nullptr);
        return m_window != nullptr;
    }
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != kRunTask) return DefWindowProcW(window, message, wParam, lParam);
        TaskWindow& self = Tasks();
        if (self.m_tasks.empty()) return 0;
        std::function<void()> task = std::move(self.m_tasks.front());
        self.m_tasks.pop_front();
        task();
        return 0;
    }

public:
    static TaskWindow& Tasks()
    {
        static TaskWindow tasks;
        return tasks;
    }

private:
    HWND m_window = nullptr;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace

void InitCommonControls()
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

std::u16string ModulePath()
{
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                                                static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void RunMessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

HWND CreateDialogFromResource(unsigned templateId, HWND owner, WindowSink& sink, Placement placement)
{
    HRSRC found = FindResourceW(Module(), MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5));   // RT_DIALOG
    HGLOBAL loaded = found ? LoadResource(Module(), found) : nullptr;
    const auto* bytes = loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
    const DWORD size = found ? SizeofResource(Module(), found) : 0;
    if (!bytes || size < 16) return nullptr;
    // Created hidden, whatever the template says: the framework initialises
    // and places the dialog before it shows it. The style is the first
    // DWORD of a DIALOG and follows the version, signature, help id and
    // extended style in a DIALOGEX.
    std::vector<std::uint8_t> copy(bytes, bytes + size);
    const bool extended = copy[0] == 1 && copy[1] == 0 && copy[2] == 0xFF && copy[3] == 0xFF;
    DWORD style;
    std::uint8_t* styleAt = copy.data() + (extended ? 12 : 0);
    std::memcpy(&style, styleAt, sizeof style);
    style &= ~static_cast<DWORD>(WS_VISIBLE);
    std::memcpy(styleAt, &style, sizeof style);

    auto* data = new DialogData(sink, placement);
    HWND dialog = CreateDialogIndirectParamW(Module(), reinterpret_cast<const DLGTEMPLATE*>(copy.data()), owner,
                                             DialogProc, reinterpret_cast<LPARAM>(data));
    if (!dialog) delete data;
    return dialog;
}

void DestroyDialog(HWND dialog) { ::DestroyWindow(dialog); }

HWND DialogItem(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void FocusFirstTabStop(HWND dialog)
{
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (!first) return;
    if (DialogData* data = Data(dialog)) data->focus = first;
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
}

void PlaceOnScreen(HWND dialog)
{
    DialogData* data = Data(dialog);
    if (!data) return;
    MirrorSystemMenu(dialog, *data);
    const RECT work = WorkArea();
    HWND owner = GetWindow(dialog, GW_OWNER);
    const bool overOwner = owner && IsWindowVisible(owner) && !IsIconic(owner);
    RECT frame;
    GetWindowRect(dialog, &frame);
    const int cx = frame.right - frame.left;
    const int cy = frame.bottom - frame.top;
    RECT around = work;
    if (overOwner) GetWindowRect(owner, &around);
    int x;
    int y;
    if (data->placement.centred) {
        x = around.left + (around.right - around.left - cx) / 2;
        y = around.top + (around.bottom - around.top - cy) / 2;
    } else {
        RECT origin{data->placement.x, data->placement.y, 0, 0};
        MapDialogRect(dialog, &origin);
        x = around.left + origin.left;
        y = around.top + origin.top;
    }
    // The whole dialog inside the work area.
    x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - cx));
    y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - cy));
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RunModalLoop(HWND dialog)
{
    DialogData* data = Data(dialog);
    if (!data) return;
    // As the system's own modal dialogs do: the owner takes no input meanwhile.
    HWND owner = GetWindow(dialog, GW_OWNER);
    const bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    if (data->focus && IsWindow(data->focus)) {
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(data->focus), TRUE);
    }

    MSG msg{};
    bool quit = false;
    while (!data->ending) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        if (PreTranslate(dialog, *data, msg)) continue;
        if (IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        const bool press = msg.message == WM_LBUTTONDOWN && InDialog(dialog, msg.hwnd);
        data->pressing = press;
        DispatchMessageW(&msg);
        if (press) data->pressing = false;
    }
    // The owner is enabled before the dialog goes, so that it is the one
    // the system activates.
    if (disabledOwner) EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
}

void EndModalLoop(HWND dialog)
{
    DialogData* data = Data(dialog);
    if (!data) return;
    data->ending = true;
    // Wakes the loop; a dialog without one is hidden.
    PostMessageW(dialog, WM_NULL, 0, 0);
    ShowWindow(dialog, SW_HIDE);
}

void ReturnFocusAfterRefusal(HWND dialog, HWND control)
{
    DialogData* data = Data(dialog);
    if (!data) return;
    if (data->pressing) data->swallowClick = true;
    data->focus = control;
    SetActiveWindow(dialog);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    // The kill focus that led here is part of a focus change still under way.
    PostMessageW(dialog, kRefocus, reinterpret_cast<WPARAM>(control), 0);
}

void Show(HWND window) { ShowWindow(window, SW_SHOW); }
void Hide(HWND window) { ShowWindow(window, SW_HIDE); }
void Activate(HWND window)
{
    SetActiveWindow(window);
    SetForegroundWindow(window);
}
void Focus(HWND window) { ::SetFocus(window); }

std::u16string Text(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

void SetText(HWND window, const std::u16string& text) { SetWindowTextW(window, Wide(text)); }
bool IsEnabled(HWND window) { return IsWindowEnabled(window) != FALSE; }
bool IsVisible(HWND window) { return IsWindowVisible(window) != FALSE; }
bool IsMinimized(HWND window) { return IsIconic(window) != FALSE; }

void ClientSize(HWND window, int& cx, int& cy)
{
    RECT rect{};
    GetClientRect(window, &rect);
    cx = rect.right - rect.left;
    cy = rect.bottom - rect.top;
}

void SetIcon(HWND window, const Icon& icon)
{
    if (icon.big) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon.big));
    if (icon.small) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon.small));
}

void SetToolTip(HWND control, const std::u16string& text)
{
    HWND dialog = GetParent(control);
    DialogData* data = Data(dialog);
    if (!data) return;
    if (!data->tooltip) {
        data->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                        Module(), nullptr);
        if (!data->tooltip) return;
        // Tips of several lines: the width at which they break.
        SendMessageW(data->tooltip, TTM_SETMAXTIPWIDTH, 0, 480);
    }
    std::u16string copy = text;
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = reinterpret_cast<wchar_t*>(copy.data());
    const bool known = data->tools.count(control) != 0;
    SendMessageW(data->tooltip, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    data->tools.insert(control);
}

namespace {
bool HasClass(HWND window, const wchar_t* name)
{
    wchar_t className[32] = {};
    return window && GetClassNameW(window, className, 32) > 0 && lstrcmpiW(className, name) == 0;
}
}  // namespace

bool IsEdit(HWND window) { return HasClass(window, L"Edit"); }
bool IsComboBox(HWND window) { return HasClass(window, L"ComboBox"); }

int ComboInsertString(HWND combo, int index, const std::u16string& text)
{
    return static_cast<int>(SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(index),
                                         reinterpret_cast<LPARAM>(Wide(text))));
}

int ComboSetCurSel(HWND combo, int index)
{
    return static_cast<int>(SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int ComboGetCurSel(HWND combo)
{
    // Typed text leaves the list's selection where it was: what counts is
    // the entry the field names, exactly (CB_FINDSTRINGEXACT ignores case).
    const std::u16string shown = Text(combo);
    const int count = ComboGetCount(combo);
    for (int index = 0; index < count; ++index) {
        const auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length < 0) continue;
        std::u16string entry(static_cast<std::size_t>(length) + 1, u'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(entry.data()));
        entry.resize(static_cast<std::size_t>(length));
        if (entry == shown) return index;
    }
    return CB_ERR;
}

int ComboGetCount(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); }

// The framework paints its dialogs only: the paint's state is the dialog's.
HDC BeginPaint(HWND window)
{
    DialogData* data = Data(window);
    if (!data) return nullptr;
    HDC dc = ::BeginPaint(window, &data->paint);
    if (!dc) return nullptr;
    data->painted = true;
    return dc;
}

void EndPaint(HWND window, HDC dc)
{
    DialogData* data = Data(window);
    if (!data || data->paint.hdc != dc) return;
    ::EndPaint(window, &data->paint);
    data->paint = {};
}

void DrawIcon(HDC dc, int x, int y, HICON icon) { ::DrawIcon(dc, x, y, icon); }

void EraseBackground(HWND window, HDC dc)
{
    RECT rect{};
    GetClientRect(window, &rect);
    FillRect(dc, &rect, GetSysColorBrush(COLOR_3DFACE));
}

int SystemMetric(int index) { return GetSystemMetrics(index); }
int SmallIconSize() { return GetSystemMetrics(SM_CXSMICON); }

HICON IconFromIcoFile(std::span<const std::uint8_t> icoFile, int width, int height)
{
    // ICONDIR (6 bytes), one ICONDIRENTRY (16): its size at 8, its offset at 12.
    if (icoFile.size() < 22) return nullptr;
    auto dword = [&](std::size_t at) {
        return static_cast<std::uint32_t>(icoFile[at]) | static_cast<std::uint32_t>(icoFile[at + 1]) << 8
               | static_cast<std::uint32_t>(icoFile[at + 2]) << 16 | static_cast<std::uint32_t>(icoFile[at + 3]) << 24;
    };
    const std::uint32_t size = dword(6 + 8);
    const std::uint32_t offset = dword(6 + 12);
    if (offset > icoFile.size() || size > icoFile.size() - offset) return nullptr;
    auto* bits = const_cast<BYTE*>(icoFile.data() + offset);
    return CreateIconFromResourceEx(bits, size, TRUE, 0x00030000, width, height, LR_DEFAULTCOLOR);
}

int ShowMessageBox(HWND owner, const std::u16string& caption, const std::u16string& text, unsigned type)
{
    return MessageBoxW(owner, Wide(text), Wide(caption), type | MB_SETFOREGROUND);
}

bool Post(std::function<void()> task) { return TaskWindow::Tasks().Post(std::move(task)); }

bool OpenWithShell(const std::u16string& file)
{
    std::u16string path = file;
    std::ranges::replace(path, u'/', u'\\');
    const DWORD attributes = GetFileAttributesW(Wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", Wide(path), nullptr, nullptr, SW_SHOWNORMAL));
    // Above 32 is success; at most 32 an error, such as no handler for .HLP.
    return result > 32;
}

}  // namespace afx::win32
