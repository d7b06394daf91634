#pragma once

#include "jog/TrainObserver.h"
#include "platform/framework/CWinApp.h"

class CJogApp : public CWinApp {
public:
    CJogApp() = default;

    BOOL InitInstance() override;

    // Who the dialog tells of each train: set by the program before it runs.
    void SetTrainObserver(TrainObserver* pObserver) { m_pTrainObserver = pObserver; }

private:
    TrainObserver* m_pTrainObserver = nullptr;
};

// The one application object.
extern CJogApp theApp;
