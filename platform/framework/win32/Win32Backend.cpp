/*
 * Carries the framework core's window calls to the functions of Win32Api.h, and the windows'
 * reports back to the dialogs. On the way out, text turns from UTF-8 into UTF-16, and edit and
 * combo calls first check the control's class. On the way in, each dialog's window reports to a
 * Sink of its own, which hands the report to that dialog's DialogEvents. One backend object owns
 * the sinks and the icons it makes, and UseWin32Backend puts it where the core looks for it.
 */
#include "platform/framework/win32/Win32Backend.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>

#include "platform/framework/AppState.h"
#include "platform/framework/Backend.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/CMenu.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/WinConstants.h"
#include "platform/framework/win32/Win32Api.h"

namespace afx::win32 {
namespace {

std::u16string Wide(const char* text) { return Utf16FromUtf8(text ? text : ""); }

// Passes a window's reports on to its dialog.
class Sink final : public WindowSink {
public:
    // Keeps a reference only: the DialogEvents must live until its window is destroyed.
    explicit Sink(DialogEvents& events) : m_events(events) {}

    void Command(unsigned id, unsigned code, HWND__* control) override { m_events.Command(id, code, control); }
    void SysCommand(unsigned id) override { m_events.SysCommand(id); }
    void CloseRequested() override { m_events.CloseRequested(); }
    void Paint() override { m_events.Paint(); }
    HICON__* DragIcon() override
    {
        const HICON icon = m_events.DragIcon();
        return icon ? icon->big : nullptr;
    }
    // Built anew at each call, in the menu's order, so a changed menu shows the next time. No menu
    // gives an empty list; a separator carries id 0 and no text.
    std::vector<MenuEntry> SystemMenu() override
    {
        std::vector<MenuEntry> entries;
        const CMenu* menu = m_events.SystemMenu();
        if (!menu) return entries;
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            if (menu->IsSeparator(i)) {
                entries.push_back({0, {}, true});
                continue;
            }
            entries.push_back({menu->GetMenuItemID(i), Utf16FromUtf8(menu->GetMenuString(i)), false});
        }
        return entries;
    }

private:
    DialogEvents& m_events;
};

// The image whose width comes nearest the size, the one of more colours
// among equals; only images that decoded count.
std::optional<std::size_t> Nearest(std::span<const IconImage> images, int size, const std::vector<HICON__*>& decoded)
{
    std::optional<std::size_t> best;
    const auto distance = [size](const IconImage& image) { return std::abs(image.width - size); };
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!decoded[i]) continue;
        if (!best) {
            best = i;
            continue;
        }
        // For size 32, widths 24 and 40 are both 8 away, so the higher bitCount decides; if that
        // is equal too, the earlier image stays.
        const IconImage& image = images[i];
        const IconImage& chosen = images[*best];
        if (distance(image) < distance(chosen)
            || (distance(image) == distance(chosen) && image.bitCount > chosen.bitCount)) {
            best = i;
        }
    }
    return best;
}

class Win32Backend final : public Backend {
public:
    HWND CreateDialogWindow(DialogEvents& events, UINT templateId, const DialogTemplate& t, HWND owner) override
    {
        auto sink = std::make_unique<Sink>(events);
        // A template at (0, 0) has no place of its own: the framework centres it.
        const Placement placement{(t.x == 0 && t.y == 0) || (t.style & DS_CENTER) != 0, t.x, t.y};
        // The sink exists before the window, which takes a reference to it and may report while it
        // is being created. If there is no such template, the sink goes with this scope.
        HWND window = CreateDialogFromResource(templateId, owner, *sink, placement);
        if (!window) return nullptr;
        m_sinks.emplace(window, std::move(sink));
        return window;
    }
    void DestroyWindow(HWND window) override
    {
        // The window goes first, so that a report made during its destruction still finds its
        // sink. The entry must go too: Windows reuses handles, and emplace would not replace an
        // old entry under the same handle, leaving the new window's sink unowned.
        DestroyDialog(window);
        m_sinks.erase(window);
    }
    HWND GetDlgItem(HWND dialog, int id) override { return DialogItem(dialog, id); }
    // The win32:: is needed here and below: inside the class the plain name finds the member
    // itself, which would call itself without end.
    void FocusFirstTabStop(HWND dialog) override { win32::FocusFirstTabStop(dialog); }
    void PlaceOnScreen(HWND dialog) override { win32::PlaceOnScreen(dialog); }
    void RunModalLoop(HWND dialog) override { win32::RunModalLoop(dialog); }
    void EndModalLoop(HWND dialog, int) override { win32::EndModalLoop(dialog); }
    void ReturnFocusAfterRefusal(HWND dialog, HWND control) override { win32::ReturnFocusAfterRefusal(dialog, control); }

    void ShowWindow(HWND window) override { Show(window); }
    void HideWindow(HWND window) override { Hide(window); }
    void ActivateWindow(HWND window) override { Activate(window); }
    void SetFocus(HWND window) override { Focus(window); }
    std::string GetWindowText(HWND window) override { return Utf8FromUtf16(Text(window)); }
    void SetWindowText(HWND window, const char* text) override { SetText(window, Wide(text)); }
    bool IsEnabled(HWND window) override { return win32::IsEnabled(window); }
    bool IsVisible(HWND window) override { return win32::IsVisible(window); }
    bool IsMinimized(HWND window) override { return win32::IsMinimized(window); }
    Size ClientSize(HWND window) override
    {
        Size size;
        win32::ClientSize(window, size.cx, size.cy);
        return size;
    }
    void SetIcon(HWND window, HICON icon) override
    {
        // No icon leaves the window with the one it has.
        if (icon) win32::SetIcon(window, *icon);
    }
    void SetToolTip(HWND control, const char* text) override { win32::SetToolTip(control, Wide(text)); }

    // Tells an empty edit, which gives an empty string, from a control that is no edit, which
    // gives nullopt.
    std::optional<std::string> GetEditText(HWND edit) override
    {
        if (!IsEdit(edit)) return std::nullopt;
        return Utf8FromUtf16(Text(edit));
    }
    bool SetEditText(HWND edit, const char* text) override
    {
        if (!IsEdit(edit)) return false;
        SetText(edit, Wide(text));
        return true;
    }

    int ComboInsertString(HWND combo, int index, const char* text) override
    {
        // CB_ERR, the combo box's own error value, also answers for a control of another class, so
        // the caller has one failure to check.
        return IsComboBox(combo) ? win32::ComboInsertString(combo, index, Wide(text)) : CB_ERR;
    }
    int ComboSetCurSel(HWND combo, int index) override
    {
        return IsComboBox(combo) ? win32::ComboSetCurSel(combo, index) : CB_ERR;
    }
    int ComboGetCurSel(HWND combo) override { return IsComboBox(combo) ? win32::ComboGetCurSel(combo) : CB_ERR; }
    int ComboGetCount(HWND combo) override { return IsComboBox(combo) ? win32::ComboGetCount(combo) : CB_ERR; }

    HDC BeginPaint(HWND window) override { return win32::BeginPaint(window); }
    void EndPaint(HWND window, HDC dc) override { win32::EndPaint(window, dc); }
    void DrawIcon(HDC dc, int x, int y, HICON icon) override
    {
        if (icon && icon->big) win32::DrawIcon(dc, x, y, icon->big);
    }
    void EraseBackground(HWND window, HDC dc) override { win32::EraseBackground(window, dc); }
    int GetSystemMetrics(int index) override { return SystemMetric(index); }

    HICON CreateIcon(std::span<const IconImage> images) override
    {
        std::vector<HICON__*> decoded;
        // A failed image keeps its place as nullptr: Nearest uses one index for both lists, so
        // leaving it out would pair images with the wrong handles.
        for (const IconImage& image : images) decoded.push_back(IconFromIcoFile(image.icoFile, image.width, image.height));
        const std::optional<std::size_t> big = Nearest(images, SystemMetric(SM_CXICON), decoded);
        const std::optional<std::size_t> small = Nearest(images, SmallIconSize(), decoded);
        // Both searches skip the same failed images, so they come up empty together: when there
        // are no images or none decoded. With a single decoded image, big and small are the same
        // handle.
        if (!big || !small) return nullptr;
        auto icon = std::make_unique<Icon>();
        icon->big = decoded[*big];
        icon->small = decoded[*small];
        return m_icons.emplace_back(std::move(icon)).get();
    }

    int MessageBox(HWND owner, const char* caption, const char* text, UINT type) override
    {
        return ShowMessageBox(owner, Wide(caption), Wide(text), type);
    }
    bool Post(std::function<void()> task) override { return win32::Post(std::move(task)); }
    bool ShowHelp(const HelpRequest& request) override { return OpenWithShell(Wide(request.file.c_str())); }

private:
    std::map<HWND, std::unique_ptr<Sink>> m_sinks;
    // The core holds plain pointers to these icons. Each Icon is allocated on its own, so its
    // address stays the same as the list grows.
    std::deque<std::unique_ptr<Icon>> m_icons;
};

}  // namespace

void UseWin32Backend()
{
    // Made at the first call and kept until the program ends. A later call installs the same
    // object again, with its sinks and icons intact.
    static Win32Backend backend;
    AppState::Get().backend = &backend;
}

}  // namespace afx::win32
