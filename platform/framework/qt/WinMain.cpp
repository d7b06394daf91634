// The program's start on Qt: the QApplication runs the application object.

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QFileInfo>
#include <QThreadPool>

#include "platform/framework/CWinApp.h"
#include "platform/framework/Resources.h"
#include "platform/framework/qt/DisplayCheck.h"
#include "platform/framework/qt/DisplayConnection.h"
#include "platform/framework/qt/PlatformChoice.h"
#include "platform/framework/qt/PlatformTexts.h"
#include "platform/framework/qt/QtBackend.h"

int AfxWinMain(int argc, char** argv, const afx::RunHooks& hooks)
{
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "Achsprobe: the program has no application object.\n");
        return 1;
    }
    // Before the application: without a display it can open, Qt would abort the process.
    const auto lookup = [](const char* name) { return std::getenv(name); };
    if (const auto missing = afx::qt::MissingDisplay(argv[0], lookup, afx::qt::SystemDisplayProbes())) {
        std::fputs(missing->c_str(), stderr);
        return 1;
    }
    if (const auto platform = afx::qt::PreferredPlatform([](const char* name) { return std::getenv(name); })) {
        setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
    }
    afx::qt::UseQtBackend();
    QApplication qt(argc, argv);
    // The file's own name, not a link's: the lower-case command is a link,
    // and the boxes bear this name. Qt reads /proc/self/exe where it can.
    const QString path = QCoreApplication::applicationFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    app->SetModulePath((file.isEmpty() ? path : file).toStdString());
    // The X11 window class is the application's name: the desktop entry's
    // name where there is one, as Wayland's app id is, so that both find it.
    const QString entry = QGuiApplication::desktopFileName();
    QCoreApplication::setApplicationName(entry.isEmpty() ? QString::fromStdString(app->m_strAppName) : entry);
    afx::LoadPlatformTexts();
    // Qt's painting splits a large image conversion over a thread a CPU,
    // started for a few microseconds and kept 30 s; the program's pictures
    // are small enough for one.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    (void)afx::Resources();   // a broken build says so before any window opens
    if (hooks.started) hooks.started();
    // The application runs its windows itself; FALSE means there is no
    // further message loop to run.
    if (app->InitInstance()) qt.exec();
    const int result = app->ExitInstance();
    if (hooks.stopping) hooks.stopping();
    return result;
}
