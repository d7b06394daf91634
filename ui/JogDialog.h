#pragma once

#include <optional>

#include "jog/AxisJogger.h"
#include "jog/StepTiming.h"
#include "jog/TrainObserver.h"
#include "platform/framework/CComboBox.h"
#include "platform/framework/CDialog.h"

// The main window: the port list, the loop-count field and the six jog
// buttons, around the one jogger that drives the port.
class CJogDialog : public CDialog {
public:
    explicit CJogDialog(CWnd* pParent = nullptr);

    // The settings as they are in force now.
    const CAxisJogger& Jogger() const { return m_jogger; }
    // Who is told of each train; none: the trains run unobserved.
    void SetTrainObserver(TrainObserver* pObserver) { m_pTrainObserver = pObserver; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnMinusX();
    void OnMinusY();
    void OnMinusZ();
    void OnPlusX();
    void OnPlusY();
    void OnPlusZ();
    void OnLoopCountKillFocus();
    void OnPortListKillFocus();
    void OnInfo();

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    void ShowInfoDialog();
    void AddInfoMenuEntry();
    // One train, and what it took, for the tooltip.
    void RunJog(JogAxis axis, JogDirection direction);
    void UpdateLoopCountTip();

    CAxisJogger m_jogger;
    TrainObserver* m_pTrainObserver = nullptr;
    CComboBox m_portList;
    HICON m_hIcon;
    CStepTiming m_timing;
    std::optional<double> m_lastTrainEdgeNs;
};
