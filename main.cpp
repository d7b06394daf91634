// The program's entry: the application object runs everything; the port
// layer's reports reach the user as boxes once the running train is over.

#include <string>

#include "platform/framework/CWinApp.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/WinConstants.h"
#include "platform/port/PortReporter.h"

int main(int argc, char** argv)
{
    port::SetReporter([](const std::string& text) { afx::PostMessageBox(text, MB_ICONEXCLAMATION | MB_OK); });
    return AfxWinMain(argc, argv);
}
