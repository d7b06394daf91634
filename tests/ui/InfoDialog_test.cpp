/*
 * Tests the information dialog that the jog dialog opens: the ways to it, its text and place, its
 * help topic, and that the jog dialog takes no input meanwhile. An open dialog or menu can hold up
 * the test in an event loop of its own, so whatever answers it, a ModalWatcher or a timer, is set
 * up before the click, key or message that opens it. The watcher's callback is the place to look
 * at the dialog while it is still there.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include "platform/framework/CMenu.h"
#include "platform/framework/WinConstants.h"
#include "tests/ui/DialogFixture.h"

namespace {

using testsupport::PressKey;
using InfoDialogTest = DialogFixture;

const QString kInfoTitle = QStringLiteral("Info über Achsprobe");

// Opens the system menu as the keyboard does and chooses its last entry.
void ChooseLastSystemMenuEntry(QStringList* texts)
{
    // Posted before the key press below, so that it can run even if that press returns only when
    // the menu has closed. It then waits for the popup, reads the texts and picks the last entry
    // while the menu is open.
    QTimer::singleShot(0, [texts] {
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, testsupport::kPatienceMs)) return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) texts->append(action->isSeparator() ? "---" : action->text());
        menu->setActiveAction(menu->actions().last());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    PressKey(Qt::Key_Space, Qt::AltModifier);
}

TEST_F(InfoDialogTest, TheSystemMenuEndsWithASeparatorAndTheInfoEntry)
{
    // Counted from the end, so entries added at the front do not matter: the separator is at count
    // - 2, the info entry at count - 1.
    CMenu* menu = dialog->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = menu->GetMenuItemCount();
    ASSERT_GE(count, 3);
    EXPECT_TRUE(menu->IsSeparator(count - 2));
    EXPECT_EQ(menu->GetMenuItemID(count - 1), static_cast<UINT>(IDM_INFO));
    EXPECT_EQ(menu->GetMenuString(count - 1), "Inf&o über Achsprobe...");
}

TEST_F(InfoDialogTest, TheButtonAndTheMenuEntryOpenTheSameDialog)
{
    testsupport::ModalWatcher watcher(Window());
    testsupport::Click(Button(IDC_INFO));
    QStringList texts;
    // The button's dialog is recorded first, so Seen()[0] belongs to the click and Seen()[1] to
    // the menu entry.
    ChooseLastSystemMenuEntry(&texts);
    (void)QTest::qWaitFor([&] { return watcher.Seen().size() >= 2; }, testsupport::kPatienceMs);
    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[0].title, kInfoTitle);
    EXPECT_EQ(watcher.Seen()[1].title, kInfoTitle);
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.first(), "&Schließen\tAlt+F4");
    EXPECT_EQ(texts[texts.size() - 2], "---");
    EXPECT_EQ(texts.last(), "Inf&o über Achsprobe...");
}

TEST_F(InfoDialogTest, SystemCommandsOpenItByTheirUpperBits)
{
    // Covers the values on both sides of the matching range: 0x000F and 0x0020 must open nothing,
    // 0x0010 to 0x001F must open the dialog, since 0x001F & 0xFFF0 is 0x0010.
    for (UINT command = 0x0000; command <= 0x0030; ++command) {
        SCOPED_TRACE(command);
        testsupport::ModalWatcher watcher(Window());
        dialog->SendMessage(WM_SYSCOMMAND, command);
        const bool opens = (command & 0xFFF0) == 0x0010;
        EXPECT_EQ(watcher.Seen().size(), opens ? 1u : 0u);
        // -1 is the result while the jog dialog is still running: none of these commands may end
        // it.
        EXPECT_EQ(dialog->GetModalResult(), -1);
    }
    dialog->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_EQ(dialog->GetModalResult(), IDCANCEL);
}

TEST_F(InfoDialogTest, TheJogDialogTakesNoInputWhileItIsOpen)
{
    // Sets values other than the starting ones, 33 and LPT 2, so that a reset or a second reading
    // would show in the checks at the end.
    EnterInField("33");
    PressKey(Qt::Key_Tab);
    PortList()->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Down);
    Button(IDC_INFO)->setFocus(Qt::TabFocusReason);   // the port list is read here
    ASSERT_EQ(dialog->Jogger().PortAddress(), 0x278);

    // Runs while the information dialog is open. Settle lets the click take whatever effect it has
    // before the watcher closes the dialog, otherwise an empty write list would prove nothing.
    testsupport::ModalWatcher watcher(Window(), [this](QWidget*) {
        testsupport::Click(Button(IDC_PLUS_X));
        testsupport::Settle();
    });
    PressKey(Qt::Key_Space);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(testport::Writes().empty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return Window()->isActiveWindow(); }, testsupport::kPatienceMs));
    EXPECT_EQ(dialog->Jogger().PortAddress(), 0x278);
    EXPECT_EQ(dialog->Jogger().LoopCount(), 33u);
    EXPECT_EQ(Field()->text(), "33");
}

TEST_F(InfoDialogTest, ShowsItsLinesUncutCentredOverTheJogDialog)
{
    QStringList lines;
    QPoint centre;
    bool uncut = true;
    testsupport::ModalWatcher watcher(Window(), [&](QWidget* info) {
        // Taken here, because the dialog is closed by the time the position is compared.
        centre = info->geometry().center();
        for (QLabel* label : info->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            lines << label->text();
            // Compares the width the text needs in the label's own font with the width the label
            // has.
            const bool fits = label->fontMetrics().horizontalAdvance(label->text()) <= label->width();
            if (!fits) ADD_FAILURE() << label->text().toStdString() << ": " << label->fontMetrics().horizontalAdvance(label->text()) << " > " << label->width();
            uncut = uncut && fits;
        }
        // Sent with the information dialog open, so the one request counted below comes from it.
        PressKey(Qt::Key_F1);
    });
    testsupport::Click(Button(IDC_INFO));
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(lines.contains("Achsprobe, Version 1.0"));
    EXPECT_TRUE(lines.contains("unbedingt sicherstellen, dass die Motoren 400 Schritte fahren können."));
    EXPECT_TRUE(lines.contains("Für ev. Schäden kann keine Haftung übernommen werden."));
    EXPECT_TRUE(uncut);
    // The distance is the sum of both offsets: 2 across and 2 down still pass, 3 and 2 do not.
    EXPECT_LE((centre - Window()->geometry().center()).manhattanLength(), 4);
    // F1 in the information dialog asks for its own topic.
    ASSERT_EQ(helpRequests.size(), 1u);
    EXPECT_EQ(helpRequests[0].context, 0x20064u);
}

}  // namespace
