// main() of the widget tests: a QApplication on the platform the test
// environment names, and a watchdog so that a box nobody closes fails the
// run instead of hanging it.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/framework/CWinApp.h"
#include "platform/framework/qt/PlatformTexts.h"
#include "platform/framework/qt/QtBackend.h"
#include "tests/support/QtTestSupport.h"

namespace {
void OnWatchdog(int)
{
    static const char message[] = "widget test: watchdog expired (a modal loop nobody ended?)\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(3);
}

// Each test gets the whole watchdog time of its own, however slow the
// machine made the tests before it; and while the event loop turns with no
// modal window open, as in a test's own waits, it starts again each second.
// So a wait that runs out fails its test alone, and only a modal loop
// nobody ends, or a hang outside any loop, ends the binary.
constexpr unsigned kWatchdogSeconds = 120;
static_assert(kWatchdogSeconds * 1000 > testsupport::kPatienceMs);

class Watchdog : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { alarm(kWatchdogSeconds); }
    void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }
};
}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    afx::qt::UseQtBackend();
    QApplication app(argc, argv);
    afx::LoadPlatformTexts();   // as the program does: German texts from Qt too
    if (CWinApp* winApp = AfxGetApp()) winApp->SetModulePath(QCoreApplication::applicationFilePath().toStdString());
    std::signal(SIGALRM, OnWatchdog);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    QTimer freeLoop;
    QObject::connect(&freeLoop, &QTimer::timeout, [] {
        if (!QApplication::activeModalWidget() && ::testing::UnitTest::GetInstance()->current_test_info()) {
            alarm(kWatchdogSeconds);
        }
    });
    freeLoop.start(1000);
    return RUN_ALL_TESTS();
}
