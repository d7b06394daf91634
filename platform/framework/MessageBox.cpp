#include "platform/framework/MessageBox.h"

#include <cstdio>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "platform/framework/CWinApp.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/WinConstants.h"

namespace afx {
namespace {
int g_modalDepth = 0;

QMessageBox::Icon IconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
}  // namespace

int ModalDepth() { return g_modalDepth; }
ModalScope::ModalScope() { ++g_modalDepth; }
ModalScope::~ModalScope() { --g_modalDepth; }

void PostMessageBox(std::string text, UINT type)
{
    if (!qApp) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    QMetaObject::invokeMethod(qApp, [text = std::move(text), type] { AfxMessageBox(text.c_str(), type); },
                              Qt::QueuedConnection);
}

}  // namespace afx

int AfxMessageBox(const char* text, UINT type)
{
    QPointer<QWidget> owner = CDialog::ActiveDialogWidget();
    CWinApp* app = AfxGetApp();
    const QString caption = QString::fromUtf8(app ? app->m_pszAppName.c_str() : "");
    QMessageBox box(afx::IconFor(type), caption, QString::fromUtf8(text), QMessageBox::Ok, owner);
    // Reports carry paths and settings from outside: shown as they stand, never as markup.
    box.setTextFormat(Qt::PlainText);
    {
        afx::ModalScope modal;
        box.exec();
    }
    // The owner gets its activation back, as a closing box leaves it.
    if (owner) owner->activateWindow();
    return IDOK;
}
