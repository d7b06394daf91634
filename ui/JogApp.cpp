#include "ui/JogApp.h"

#include "ui/JogDialog.h"

BOOL CJogApp::InitInstance()
{
    Enable3dControlsStatic();

    CJogDialog dlg;
    dlg.SetTrainObserver(m_pTrainObserver);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;

    // The dialog has ended: no message loop is needed after it.
    return FALSE;
}
