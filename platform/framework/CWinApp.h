#pragma once

#include <functional>
#include <string>

#include "platform/framework/AfxTypes.h"
#include "platform/framework/CCmdTarget.h"

class CWnd;

// The application object: one global instance, which the framework finds
// and drives from start to exit.
class CWinApp : public CCmdTarget {
public:
    // Without a name the application takes the executable's file name
    // without its extension.
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    HICON LoadIcon(UINT nIDResource) const;
    // Asks the help viewer for a topic of the application's help file.
    void WinHelp(unsigned long dwData, UINT nCmd = 0x0001);

    CWnd* m_pMainWnd = nullptr;
    // Held by the object itself, hence strings rather than the classic
    // framework's pointers.
    std::string m_strAppName;
    std::string m_strExeName;
    std::string m_strHelpFilePath;

    // Derives the names from the executable's path; done at start-up.
    void SetModulePath(const std::string& executablePath);

protected:
    // The three-dimensional look of dialogs and their controls; this
    // backend's style always draws it.
    BOOL Enable3dControlsStatic() { return TRUE; }

    // ID_HELP: the topic of the dialog that holds the focus.
    void OnHelp();

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    bool m_bNamed;
    CWinApp* m_pPrevious;   // an application object made for a while stands in for this one
};

CWinApp* AfxGetApp();

namespace afx {
// What the program does around the application object's run: started once
// the window system is up, before InitInstance; stopping after the last
// window, while the window system is still there.
struct RunHooks {
    std::function<void()> started;
    std::function<void()> stopping;
};

// An entry of the framework's own part of every system menu, before
// "Schließen". The id must be a system command (0xF000 or above, low four
// bits zero); choosing the entry runs `action` through the default
// processing of WM_SYSCOMMAND.
void AddFrameworkSysCommand(UINT id, std::string text, std::function<void()> action);
}  // namespace afx

// The program's start: runs the application object and returns the exit
// code. The backend defines it, since it starts the window system.
int AfxWinMain(int argc, char** argv, const afx::RunHooks& hooks = {});
