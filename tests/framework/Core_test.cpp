// The framework's core against a backend of the test's own: no Qt is linked,
// so this binary also shows that a second backend needs nothing else.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/AppState.h"
#include "platform/framework/Backend.h"
#include "platform/framework/CComboBox.h"
#include "platform/framework/CDataExchange.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/Resources.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/WinConstants.h"
#include "res/resource.h"

namespace {

// Windows are numbers; a control's handle is its dialog's plus its id.
class FakeBackend final : public afx::Backend {
public:
    // One message box as it was asked for; modalDepth is the application's depth at the moment of
    // the call, not after it.
    struct Box {
        HWND owner;
        std::string caption;
        std::string text;
        int modalDepth;
    };
    // Stands in for the edit fields' contents. An edit without an entry reads as nullopt, which
    // differs from an entry with empty text.
    std::map<HWND, std::string> editTexts;
    std::vector<Box> boxes;
    // Takes just the calls whose occurrence matters here: destroy, focus first, show and end with
    // its result.
    std::vector<std::string> log;
    // Only the addresses of these chars are used, as icon handles. Two backends alive together
    // therefore can't give out the same handle.
    char iconHandles[4] = {};
    int iconsMade = 0;
    // The dialog created last, not owned. Tests send notifications through it as a real backend
    // would, so it must not be used once that dialog is gone.
    afx::DialogEvents* events = nullptr;

    static HWND Window(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }
    // Dialogs lie 0x100000 apart, so controls of different dialogs don't collide while ids stay
    // below 0xF0000. In the first dialog, id 102 gives 0x100000 + 0x10000 + 0x66 = 0x110066.
    HWND Control(HWND dialog, int id) { return Window(reinterpret_cast<std::uintptr_t>(dialog) + 0x10000 + id); }

    HWND CreateDialogWindow(afx::DialogEvents& e, UINT, const afx::DialogTemplate&, HWND) override
    {
        // Stored before the refusal below, so events is set even when no window results.
        events = &e;
        if (!windowsCanBeMade) return nullptr;
        return Window(m_next += 0x100000);
    }
    void DestroyWindow(HWND) override { log.push_back("destroy"); }
    HWND GetDlgItem(HWND dialog, int id) override { return Control(dialog, id); }
    void FocusFirstTabStop(HWND) override { log.push_back("focus first"); }
    void PlaceOnScreen(HWND) override {}
    // Returns at once, so a test that runs a modal dialog doesn't wait for input.
    void RunModalLoop(HWND) override {}
    void EndModalLoop(HWND, int result) override { log.push_back("end " + std::to_string(result)); }
    // Empty, or as the native backend does: the focus goes back at once, and
    // the control that had it tells of its loss while the refusal runs.
    std::function<void(HWND)> onReturnFocus;
    void ReturnFocusAfterRefusal(HWND, HWND control) override
    {
        // Recorded before the callback runs, so the callback already sees which control was
        // refused.
        refusedControl = control;
        if (onReturnFocus) onReturnFocus(control);
    }
    void ShowWindow(HWND) override { log.push_back("show"); }
    void HideWindow(HWND) override {}
    void ActivateWindow(HWND) override {}
    void SetFocus(HWND) override {}
    std::string GetWindowText(HWND) override { return {}; }
    void SetWindowText(HWND, const char*) override {}
    bool IsEnabled(HWND) override { return true; }
    bool IsVisible(HWND) override { return true; }
    bool IsMinimized(HWND) override { return false; }
    afx::Size ClientSize(HWND) override { return {}; }
    void SetIcon(HWND, HICON) override {}
    void SetToolTip(HWND, const char*) override {}
    std::optional<std::string> GetEditText(HWND edit) override
    {
        auto it = editTexts.find(edit);
        return it == editTexts.end() ? std::nullopt : std::optional(it->second);
    }
    bool SetEditText(HWND edit, const char* text) override
    {
        editTexts[edit] = text;
        return true;
    }
    int ComboInsertString(HWND, int index, const char*) override { return index; }
    int ComboSetCurSel(HWND, int index) override { return index; }
    int ComboGetCurSel(HWND) override { return 1; }
    int ComboGetCount(HWND) override { return 2; }
    HDC BeginPaint(HWND) override { return nullptr; }
    void EndPaint(HWND, HDC) override {}
    void DrawIcon(HDC, int, int, HICON) override {}
    void EraseBackground(HWND, HDC) override {}
    int GetSystemMetrics(int) override { return 0; }
    // Each icon a handle of its own.
    HICON CreateIcon(std::span<const afx::IconImage>) override
    {
        // The index wraps after four icons, so handles are distinct only for the first four that a
        // backend makes.
        return reinterpret_cast<HICON>(&iconHandles[iconsMade++ % sizeof iconHandles]);
    }
    int MessageBox(HWND owner, const char* caption, const char* text, UINT) override
    {
        // Answers OK at once, and reads the depth here because it has changed again by the time
        // the test can look.
        boxes.push_back({owner, caption, text, afx::AppState::Get().modalDepth});
        return IDOK;
    }
    bool Post(std::function<void()>) override { return false; }
    bool ShowHelp(const afx::HelpRequest&) override { return false; }

    HWND refusedControl = nullptr;
    bool windowsCanBeMade = true;

private:
    std::uintptr_t m_next = 0;
};

class CountDialog : public CDialog {
public:
    CountDialog() : CDialog(IDD_JOG_DIALOG) {}
    std::uint32_t count = 7;
    CComboBox portList;

protected:
    // Serves both directions: Create attaches portList and writes count into its field, and
    // UpdateData(TRUE) reads the field back into count.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_PORT_LIST, portList);
        DDX_Text(pDX, IDC_LOOP_COUNT, count);
    }
};

// Counts the port list's kill focus.
class ListWatchingDialog : public CountDialog {
public:
    int listKillFocus = 0;
    // The map links to CDialog's, so notifications not listed here can still be looked up there.
    // Both objects are static because the caller keeps a pointer to them.
    static const AFX_MSGMAP* GetThisMessageMap()
    {
        static const AFX_MSGMAP_ENTRY entries[] = {
            afx::OnNotify<&ListWatchingDialog::OnListKillFocus>(CBN_KILLFOCUS, IDC_PORT_LIST),
        };
        static const AFX_MSGMAP map{&CDialog::GetThisMessageMap, entries};
        return &map;
    }
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    void OnListKillFocus() { ++listKillFocus; }
};

// Installs the fake backend in the shared application state for each test. Dialogs are locals of
// the test bodies, so they end before TearDown takes the backend away.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shows up as the caption of message boxes and as the prefix of the message on standard
        // error.
        app.m_strAppName = "Probe";
        afx::AppState::Get().backend = &backend;
    }
    void TearDown() override
    {
        afx::AppState::Get().backend = nullptr;
        // The state outlives a test; without this reset a window that failed in one test could
        // still count in the next.
        afx::AppState::Get().windowFailed = false;
    }

    FakeBackend backend;
    CWinApp app;
};

// An icon's handle is good only with the backend that made it: each backend
// that shows the icon makes its own, once.
TEST_F(CoreTest, AnIconIsMadeOnceByEachBackendThatShowsIt)
{
    const HICON first = afx::LoadIconResource(IDI_APP_ICON);
    EXPECT_EQ(afx::LoadIconResource(IDI_APP_ICON), first);
    EXPECT_EQ(backend.iconsMade, 1);
    FakeBackend other;
    afx::AppState::Get().backend = &other;
    EXPECT_NE(afx::LoadIconResource(IDI_APP_ICON), first);
    EXPECT_EQ(other.iconsMade, 1);
    // Put back before other is destroyed, so the state doesn't point to a backend that has ended.
    afx::AppState::Get().backend = &backend;
}

TEST_F(CoreTest, DataExchangeReadsTheFieldOrRefusesItWithOneBoxOverTheDialog)
{
    CountDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const HWND field = backend.Control(dialog.m_hWnd, IDC_LOOP_COUNT);
    // Create has already run the exchange outwards: the member's initial 7 stands in the field
    // without a call to UpdateData.
    EXPECT_EQ(backend.editTexts[field], "7");
    EXPECT_EQ(dialog.portList.m_hWnd, backend.Control(dialog.m_hWnd, IDC_PORT_LIST));

    // Blanks and tabs around the number are accepted.
    backend.editTexts[field] = "  42\t";
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.count, 42u);
    EXPECT_TRUE(backend.boxes.empty());

    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the 2
    // would join \xA4.
    backend.editTexts[field] = "4\xC3\xA4" "2";   // "4ä2"
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    // A refused text leaves the member at its last good value.
    EXPECT_EQ(dialog.count, 42u);
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].owner, dialog.m_hWnd);
    EXPECT_EQ(backend.boxes[0].caption, "Probe");
    EXPECT_EQ(backend.boxes[0].text, "Geben Sie bitte eine positive ganze Zahl ein.");
    // The box was shown at depth 1, and the depth is 0 again once UpdateData has returned.
    // Notifications are held off by that depth, so one left raised would silence the dialog.
    EXPECT_EQ(backend.boxes[0].modalDepth, 1);
    EXPECT_EQ(backend.refusedControl, field);
    EXPECT_EQ(afx::AppState::Get().modalDepth, 0);
}

TEST_F(CoreTest, ANotificationDuringABoxOrAfterTheEndIsNotHandled)
{
    CountDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ASSERT_NE(backend.events, nullptr);
    {
        // Raises the modal depth for this block, as an open box does. The OK click is dropped, not
        // kept for later, and the result stays at -1, meaning none yet.
        afx::ModalScope box;
        backend.events->Command(IDOK, BN_CLICKED, backend.Control(dialog.m_hWnd, IDOK));
        EXPECT_EQ(dialog.GetModalResult(), -1);
    }
    // The scope has ended, so the same kind of command now gets through and sets the result.
    backend.events->Command(IDCANCEL, BN_CLICKED, nullptr);
    EXPECT_EQ(dialog.GetModalResult(), IDCANCEL);
    // The dialog is ending: the close box adds nothing.
    backend.log.clear();
    backend.events->CloseRequested();
    EXPECT_TRUE(backend.log.empty());
}

// The box is closed, and the modal depth back, when the refusal returns the
// focus: a kill focus that this sends at once comes inside the exchange,
// and only the exchange's own guard keeps the dialog from handling it.
TEST_F(CoreTest, AKillFocusThatTheRefusalCausesIsNotHandled)
{
    ListWatchingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const HWND list = backend.Control(dialog.m_hWnd, IDC_PORT_LIST);
    // Sends the notification synchronously, from inside ReturnFocusAfterRefusal and thus while
    // UpdateData is still running.
    backend.onReturnFocus = [&](HWND) { backend.events->Command(IDC_PORT_LIST, CBN_KILLFOCUS, list); };
    backend.editTexts[backend.Control(dialog.m_hWnd, IDC_LOOP_COUNT)] = "abc";
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(dialog.listKillFocus, 0);
    backend.onReturnFocus = {};
    // Outside an exchange the same notification is the dialog's.
    backend.events->Command(IDC_PORT_LIST, CBN_KILLFOCUS, list);
    // Also proves that the map entry works, so the 0 above came from the guard and not from a
    // notification that finds no handler.
    EXPECT_EQ(dialog.listKillFocus, 1);
}

TEST_F(CoreTest, TheOpenDialogsAreTheApplicationsUntilTheirWindowsEnd)
{
    // On the heap so that it can end before inner, the reverse of the usual nesting.
    auto outer = std::make_unique<CountDialog>();
    CountDialog inner;
    ASSERT_TRUE(outer->Create());
    ASSERT_TRUE(inner.Create());
    EXPECT_EQ(CDialog::ActiveDialog(), &inner);
    EXPECT_EQ(CDialog::ActiveDialogWindow(), inner.m_hWnd);
    const HWND innerWindow = inner.m_hWnd;
    outer.reset();
    // Ending the outer dialog must remove its own entry, not simply the last one: inner stays
    // active and is the single entry left.
    EXPECT_EQ(CDialog::ActiveDialogWindow(), innerWindow);
    ASSERT_EQ(afx::AppState::Get().openDialogs.size(), 1u);
    EXPECT_EQ(afx::AppState::Get().openDialogs[0].templateId, static_cast<UINT>(IDD_JOG_DIALOG));
}

// As a desktop that has no room for one more window: the dialog is not
// initialised, DoModal ends at once, and the run ends with 1, told.
TEST_F(CoreTest, ADialogWhoseWindowCannotBeMadeEndsTheRunWithOne)
{
    backend.windowsCanBeMade = false;
    CountDialog dialog;
    testing::internal::CaptureStderr();
    // The fake loop returns at once in any case, so the -1 alone doesn't show that initialisation
    // was skipped; the checks on the window, the list and the log do.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Probe: the window of dialog 102 could not be created.\n");
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_TRUE(afx::AppState::Get().openDialogs.empty());
    EXPECT_EQ(std::count(backend.log.begin(), backend.log.end(), "focus first"), 0);
    // The failure is remembered beyond the dialog and turns up in the exit code.
    EXPECT_EQ(app.ExitInstance(), 1);
}

TEST(TextCodec, ConvertsBothWaysAndReplacesWhatIsNoCharacter)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // Valid text must convert exactly in both directions. The last character but one case,
    // U+1F50C, takes four bytes in UTF-8 and the pair D83D DD0C in UTF-16.
    const Case cases[] = {
        {"ascii", "LPT 1", u"LPT 1"},
        {"two and three bytes", "Schlie\xC3\x9F" "en \xE2\x89\x88", u"Schlie\u00DFen \u2248"},
        {"four bytes, a surrogate pair", "\xF0\x9F\x94\x8C", u"\U0001F50C"},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(afx::Utf8FromUtf16(c.utf16), c.utf8);
        EXPECT_EQ(afx::Utf16FromUtf8(c.utf8), c.utf16);
    }
    // Checked in one direction only, since the replacement loses the input. Each byte of a bad
    // sequence gives its own U+FFFD: the cut E2 89 gives two, the encoded surrogate ED A0 80
    // three. C0 AF would decode to 2F, a slash, and is refused because it is longer than needed.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } broken[] = {
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"cut sequence", "a\xE2\x89", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(afx::Utf16FromUtf8(c.utf8), c.utf16);
    }
    EXPECT_EQ(afx::Utf8FromUtf16(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(afx::Utf8FromUtf16(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
