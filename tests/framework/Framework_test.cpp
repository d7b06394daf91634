/*
 * Tests the names an application object takes from its module path, a posted message box that
 * waits for the event loop, and a modal box that shows its text literally. The two box tests
 * create a ModalWatcher first and then read what it saw, so it must exist before the box is asked
 * for.
 */
#include <QApplication>
#include <QtTest>
#include <gtest/gtest.h>

#include "platform/framework/CWinApp.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/WinConstants.h"
#include "tests/support/QtTestSupport.h"

namespace {

CWinApp theTestApp;

TEST(CWinApp, NamesItselfAndItsHelpFileAfterTheExecutable)
{
    struct Case {
        const char* path;
        const char* name;
        const char* help;
    };
    const Case cases[] = {
        {"/opt/tools/Achsprobe", "Achsprobe", "/opt/tools/Achsprobe.HLP"},
        {"/opt/tools/Achsprobe.EXE", "Achsprobe", "/opt/tools/Achsprobe.HLP"},
        {"/opt/my tools; rm -rf/Achsprobe.bin", "Achsprobe", "/opt/my tools; rm -rf/Achsprobe.HLP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CWinApp app;
        app.SetModulePath(c.path);
        EXPECT_EQ(app.m_strAppName, c.name);
        EXPECT_EQ(app.m_strHelpFilePath, c.help);
    }
    // A name given to the constructor wins: SetModulePath must not replace it with the file's
    // name.
    CWinApp named("Eigener Name");
    named.SetModulePath("/opt/tools/Achsprobe");
    EXPECT_EQ(named.m_strAppName, "Eigener Name");
}

TEST(PostMessageBox, OpensOnlyOnceTheEventLoopRunsAgain)
{
    testsupport::ModalWatcher watcher;
    afx::PostMessageBox("LPT 1: Bericht", MB_ICONEXCLAMATION | MB_OK);
    // Still inside the caller (a pulse train, say): nothing may open here.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Runs the event loop, which lets the posted box open; the wait ends as soon as one is seen,
    // or fails after kPatienceMs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen().empty(); }, testsupport::kPatienceMs));
    // Asserted, not expected, because the next lines index the first entry.
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, "LPT 1: Bericht");
    EXPECT_EQ(watcher.Seen()[0].icon, QMessageBox::Warning);
}

TEST(AfxMessageBox, ShowsItsTextAsItStandsNeverAsMarkup)
{
    // A setting from outside, told back to the user in a report.
    const char* text = "LPT 1: /dev/<font size=6 color=red>X</font> fehlt.";
    testsupport::ModalWatcher watcher;
    AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, text);
    EXPECT_EQ(watcher.Seen()[0].format, Qt::PlainText);
}

}  // namespace
