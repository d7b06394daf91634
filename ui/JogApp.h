#pragma once

#include "platform/framework/CWinApp.h"

class CJogApp : public CWinApp {
public:
    CJogApp() = default;

    BOOL InitInstance() override;
};
