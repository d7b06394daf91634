#include "platform/framework/CWinApp.h"

#include <cstdio>

#include <QApplication>
#include <QFileInfo>

#include "platform/framework/CDialog.h"
#include "platform/framework/FrameworkTexts.h"
#include "platform/framework/Help.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/PlatformTexts.h"
#include "platform/framework/Resources.h"
#include "platform/framework/WinConstants.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWinApp::CWinApp(const char* pszAppName)
    : m_pszAppName(pszAppName ? pszAppName : ""), m_bNamed(pszAppName != nullptr), m_pPrevious(g_app)
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this) g_app = m_pPrevious;
}

const AFX_MSGMAP* CWinApp::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnNotify<&CWinApp::OnHelp>(0, ID_HELP),
    };
    static const AFX_MSGMAP map{&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

HICON CWinApp::LoadIcon(UINT nIDResource) const { return afx::LoadIconResource(nIDResource); }

void CWinApp::SetModulePath(const std::string& executablePath)
{
    const QFileInfo module(QString::fromStdString(executablePath));
    const QString suffix = module.suffix();
    const QString base = suffix.isEmpty() ? module.fileName() : module.completeBaseName();
    m_pszExeName = base.toStdString();
    if (!m_bNamed) m_pszAppName = m_pszExeName;
    QString help = module.absoluteFilePath();
    if (!suffix.isEmpty()) help.chop(suffix.size() + 1);
    m_pszHelpFilePath = (help + QStringLiteral(".HLP")).toStdString();
}

void CWinApp::OnHelp()
{
    CDialog* dialog = CDialog::ActiveDialog();
    if (!dialog) return;
    WinHelp(HID_BASE_RESOURCE + dialog->GetTemplateId(), HELP_CONTEXT);
}

void CWinApp::WinHelp(unsigned long dwData, UINT nCmd)
{
    if (!afx::ShowHelp({m_pszHelpFilePath, nCmd, dwData})) AfxMessageBox(afx::text::kHelpFailed, MB_ICONEXCLAMATION | MB_OK);
}

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "Achsprobe: the program has no application object.\n");
        return 1;
    }
    QApplication qt(argc, argv);
    app->SetModulePath(QCoreApplication::applicationFilePath().toStdString());
    QCoreApplication::setApplicationName(QString::fromStdString(app->m_pszAppName));
    afx::LoadPlatformTexts();
    (void)afx::Resources();   // a broken build says so before any window opens
    // The application runs its windows itself; FALSE means there is no
    // further message loop to run.
    if (app->InitInstance()) qt.exec();
    return app->ExitInstance();
}
