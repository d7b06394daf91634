/*
 * Loads the qtbase_de translation from Qt's own translations folder and installs it in the
 * application object, which must exist by then for the texts to take effect.
 */
#include "platform/framework/qt/PlatformTexts.h"

#include <cstdio>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace afx {

bool LoadPlatformTexts()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_de"), folder)) {
        std::fprintf(stderr, "Achsprobe: Qt's German texts (qtbase_de.qm) are not in %s; menus and file dialogs "
                     "will be in English. Debian: apt-get install qt6-translations-l10n\n",
                     folder.toLocal8Bit().constData());
        // Otherwise the application, its parent, would keep the unused translator until it ends.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace afx
