#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include <QWidget>

#include "jog/wiring/ParallelPort.h"
#include "platform/scope/OutputFileErrors.h"
#include "platform/port/PortDescription.h"
#include "platform/port/PortSettings.h"
#include "platform/realtime/TrainRun.h"
#include "platform/scope/TrainFigures.h"
#include "platform/monitor/TrainPicture.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace monitor {

class CWrappingLabel;

// Everything the window shows, gathered by the monitor.
struct MonitorView {
    std::array<port::PortDescription, port::kLogicalAddresses.size()> ports;
    int shownPort = 0;                    // whose lines, positions and last train follow: LPT 1 is 0
    std::uint8_t lines = lpt::kAllLow;    // after the last write
    std::array<std::int64_t, lpt::kAxes> positions{};
    scope::TrainFigures lastTrain;
    TrainSpan train;                      // the last train's writes, where the record keeps them
    std::optional<realtime::TrainRun> run;  // how the last train ran
};

// The port monitor's window: how each port is reached, the data lines as
// lamps, the axes, the last train's timing and its picture, and buttons that
// save the picture and the recorded writes. It shows what it is given and
// keeps nothing of its own. Its rows wrap at the width it gets and only
// scroll up and down; the buttons stay in view under them.
class CPortMonitorWindow : public QWidget {
public:
    using Save = std::function<scope::FileError(const std::filesystem::path&)>;

    CPortMonitorWindow(QWidget* owner, Save save);

    void Show(const MonitorView& view);
    // Beside its owner, inside the work area, so that it hides neither the
    // dialog nor the boxes centred over it; where no side has room for all
    // of it, on the side with the most, its rows wrapping.
    void PlaceBesideOwner();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SaveRecording();
    void SavePicture();
    void FitButtons();
    // The content's size with the widest figures in it.
    QSize WantedSize();

    Save m_save;
    MonitorView m_shown;
    QScrollArea* m_pScroll = nullptr;
    std::array<CWrappingLabel*, port::kLogicalAddresses.size()> m_ways{};
    QGroupBox* m_pLinesBox = nullptr;
    std::array<QLabel*, lpt::kDataLines> m_lamps{};
    QGroupBox* m_pAxesBox = nullptr;
    std::array<CWrappingLabel*, lpt::kAxes> m_positions{};
    std::array<CWrappingLabel*, lpt::kAxes> m_steps{};
    QGroupBox* m_pTrainBox = nullptr;
    CWrappingLabel* m_pWrites = nullptr;
    CWrappingLabel* m_pDuration = nullptr;
    CWrappingLabel* m_pHigh = nullptr;
    CWrappingLabel* m_pLow = nullptr;
    CWrappingLabel* m_pStepRate = nullptr;
    CWrappingLabel* m_pRealtime = nullptr;
    CWrappingLabel* m_pSpacing = nullptr;
    CWrappingLabel* m_pInterruption = nullptr;
    QGroupBox* m_pPictureBox = nullptr;
    CTrainPicture* m_pPicture = nullptr;
    QPushButton* m_pSavePicture = nullptr;
    QPushButton* m_pSave = nullptr;
};

// Where a window of size `wanted` (frame included) goes near `owner`:
// inside the work area and clear of the owner, beside it where there is
// room, else on the side with the most room, cut to it. Only where the owner
// leaves no side at all does the window cover it.
QRect PlaceNear(const QRect& owner, const QRect& workArea, const QSize& wanted);

}  // namespace monitor
