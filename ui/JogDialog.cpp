/*
 * Turns the dialog's buttons into step trains and learns from completed ones how long an edge
 * takes. The message map sends the six jog buttons to RunJog, which drives the jogger, tells the
 * observer if one is set, and feeds the timing estimate. Port and loop count reach the jogger when
 * their fields lose focus, so a train runs with the values last taken over there. The tooltip
 * combines that count with the learnt times and is renewed after either changes.
 */
#include "ui/JogDialog.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>

#include "platform/framework/CDataExchange.h"
#include "platform/framework/CMenu.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/WinConstants.h"
#include "res/resource.h"
#include "ui/InfoDialog.h"
#include "ui/LoopCountTip.h"

namespace {
constexpr const char* kPortNames[] = {" LPT 1", " LPT 2"};
constexpr int kNoEntryPort = 1;

// The text with its blanks dropped and its letters in one case: what the
// user means by a port's name.
std::string NameKey(const char* text)
{
    // Typed text and list entries both pass through here, so "lpt 1" and " LPT 1" give the same
    // key, LPT1. The unsigned char casts keep negative char values out of isspace and toupper,
    // where they are undefined.
    std::string key;
    for (const char* c = text; *c; ++c) {
        if (std::isspace(static_cast<unsigned char>(*c))) continue;
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return key;
}

// The entry the typed text names; any other text means no entry, which
// drives LPT 2.
int PortEntryNamedBy(const char* text)
{
    const std::string key = NameKey(text);
    for (int index = 0; index < 2; ++index) {
        if (key == NameKey(kPortNames[index])) return index;
    }
    return kNoEntryPort;
}
}

CJogDialog::CJogDialog(CWnd* pParent)
    : CDialog(IDD_JOG_DIALOG, pParent), m_hIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_APP_ICON) : nullptr)
{
}

const AFX_MSGMAP* CJogDialog::GetThisMessageMap()
{
    using D = CJogDialog;
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnSysCommand<&D::OnSysCommand>(),
        afx::OnPaint<&D::OnPaint>(),
        afx::OnQueryDragIcon<&D::OnQueryDragIcon>(),
        afx::OnNotify<&D::OnMinusX>(BN_CLICKED, IDC_MINUS_X),
        afx::OnNotify<&D::OnMinusY>(BN_CLICKED, IDC_MINUS_Y),
        afx::OnNotify<&D::OnMinusZ>(BN_CLICKED, IDC_MINUS_Z),
        afx::OnNotify<&D::OnPlusX>(BN_CLICKED, IDC_PLUS_X),
        afx::OnNotify<&D::OnPlusY>(BN_CLICKED, IDC_PLUS_Y),
        afx::OnNotify<&D::OnPlusZ>(BN_CLICKED, IDC_PLUS_Z),
        afx::OnNotify<&D::OnLoopCountKillFocus>(EN_KILLFOCUS, IDC_LOOP_COUNT),
        afx::OnNotify<&D::OnPortListKillFocus>(CBN_KILLFOCUS, IDC_PORT_LIST),
        afx::OnNotify<&D::OnInfo>(BN_CLICKED, IDC_INFO),
    };
    static const AFX_MSGMAP map{&CDialog::GetThisMessageMap, entries};
    return &map;
}

void CJogDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PORT_LIST, m_portList);
    // The exchange works on a copy, as the jogger holds the count behind accessors; it goes back
    // only when saving.
    std::uint32_t loopCount = m_jogger.LoopCount();
    DDX_Text(pDX, IDC_LOOP_COUNT, loopCount);
    if (pDX->m_bSaveAndValidate) m_jogger.SetLoopCount(loopCount);
}

BOOL CJogDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AddInfoMenuEntry();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // Inserted, not added: the list's sort style must not reorder them.
    for (int index = 0; index < 2; ++index) m_portList.InsertString(index, kPortNames[index]);
    m_portList.SetCurSel(0);
    m_jogger.SelectPort(0);

    // Measured before the first tip is set, so that tip rests on a real pass time.
    m_timing = CStepTiming(MeasureNanosecondsPerPass());
    UpdateLoopCountTip();
    return TRUE;
}

void CJogDialog::AddInfoMenuEntry()
{
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (!pSysMenu) return;
    CString strInfoMenu;
    strInfoMenu.LoadString(IDS_INFO_MENU);
    // Without a text nothing is appended, so no lone separator is left in the menu.
    if (strInfoMenu.IsEmpty()) return;
    pSysMenu->AppendMenu(MF_SEPARATOR);
    pSysMenu->AppendMenu(MF_STRING, IDM_INFO, strInfoMenu);
}

void CJogDialog::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of nID itself, so they are masked off before the comparison;
    // IDM_INFO must have them clear to match.
    if ((nID & 0xFFF0) == IDM_INFO) {
        ShowInfoDialog();
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}

void CJogDialog::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    // The + 1 rounds an odd margin up: width 37 with a 32-pixel icon gives (37 - 32 + 1) / 2 = 3.
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CJogDialog::OnQueryDragIcon() { return m_hIcon; }

void CJogDialog::OnMinusX() { RunJog(JogAxis::X, JogDirection::Minus); }
void CJogDialog::OnMinusY() { RunJog(JogAxis::Y, JogDirection::Minus); }
void CJogDialog::OnMinusZ() { RunJog(JogAxis::Z, JogDirection::Minus); }
void CJogDialog::OnPlusX() { RunJog(JogAxis::X, JogDirection::Plus); }
void CJogDialog::OnPlusY() { RunJog(JogAxis::Y, JogDirection::Plus); }
void CJogDialog::OnPlusZ() { RunJog(JogAxis::Z, JogDirection::Plus); }

void CJogDialog::RunJog(JogAxis axis, JogDirection direction)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kWrites = 2 * CAxisJogger::kStepsPerJog;

    const std::uint32_t loopCount = m_jogger.LoopCount();
    const auto port = static_cast<std::uint16_t>(m_jogger.PortAddress());
    // The expected duration is the number of writes times the estimated edge spacing at this
    // count: 2000 writes at 5000 ns would make 10 ms.
    const TrainStart train{port, kWrites, kWrites * m_timing.EdgeNs(loopCount)};

    // Called before the clock starts, so the observer's own work stays out of the mean.
    if (m_pTrainObserver) m_pTrainObserver->BeforeTrain(train);
    const auto start = Clock::now();
    const int writes = m_jogger.Jog(axis, direction);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::optional<double> edgeNs;
    const TrainEnd end = writes < kWrites ? TrainEnd::Cut : TrainEnd::Complete;
    const TrainOutcome outcome{port, writes, end};
    if (m_pTrainObserver) m_pTrainObserver->AfterTrain(outcome);
    // A cut train is reported but not learnt from: its time divided by the full kWrites would give
    // too short an edge.
    if (end == TrainEnd::Cut) return;
    // Asked only after AfterTrain has delivered the outcome. The fallback divides the whole train
    // by its writes: 10 ms over 2000 writes is 5000 ns.
    if (m_pTrainObserver) edgeNs = m_pTrainObserver->MedianEdgeNs(outcome);
    // Without a record, or with edges closer than its clock tells apart: the train's mean.
    if (!edgeNs || !(*edgeNs > 0)) edgeNs = seconds * 1e9 / kWrites;
    m_lastTrainEdgeNs = edgeNs;
    m_timing.Learn(loopCount, *edgeNs);
    UpdateLoopCountTip();
}

void CJogDialog::UpdateLoopCountTip()
{
    SetDlgItemToolTipSource(IDC_LOOP_COUNT, [this] {
        return LoopCountTip({m_jogger.LoopCount(), m_timing.NsPerPass(), m_timing.NsPerWrite(), m_lastTrainEdgeNs});
    });
}

void CJogDialog::OnLoopCountKillFocus()
{
    UpdateData(TRUE);
    UpdateLoopCountTip();
}

void CJogDialog::OnPortListKillFocus()
{
    // The list shows the port that is driven, whatever was typed.
    int entry = m_portList.GetCurSel();
    // A negative index means no entry is selected; a typed "lpt1" then still yields 0, while empty
    // or unknown text yields 1.
    if (entry < 0) entry = PortEntryNamedBy(m_portList.GetWindowText());
    m_portList.SetCurSel(entry);
    m_jogger.SelectPort(entry);
}

void CJogDialog::OnInfo() { ShowInfoDialog(); }

void CJogDialog::ShowInfoDialog()
{
    CInfoDialog dlgInfo;
    dlgInfo.DoModal();
}
