// A program on the framework's Qt start that prints the name its message
// boxes would bear, and ends: app_name_test starts it through links.

#include <cstdio>

#include "platform/framework/CWinApp.h"

namespace {

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        std::printf("%s\n", m_strAppName.c_str());
        return FALSE;
    }
};

CProbeApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}
