/*
 * Sends help requests to a replaceable viewer function, which by default hands an existing file to
 * the desktop's xdg-open.
 */
#include "platform/framework/Help.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace afx {
namespace {

bool OpenWithDesktop(const HelpRequest& request)
{
    const QString file = QString::fromStdString(request.file);
    if (!QFileInfo(file).isFile()) return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    // No shell: the path is one argument, whatever characters it holds.
    return QProcess::startDetached(opener, {file});
}

HelpViewer& Viewer()
{
    // Built on first use, so a viewer can be set from other static initialisers in whatever order
    // they run.
    static HelpViewer viewer = OpenWithDesktop;
    return viewer;
}

}  // namespace

void SetHelpViewer(HelpViewer viewer) { Viewer() = viewer ? std::move(viewer) : OpenWithDesktop; }

bool ShowHelp(const HelpRequest& request) { return Viewer()(request); }

}  // namespace afx
