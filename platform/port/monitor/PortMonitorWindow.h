#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

#include <QWidget>

#include "jog/ParallelPort.h"
#include "platform/port/FileError.h"
#include "platform/port/PortDescription.h"
#include "platform/port/PortSettings.h"
#include "platform/port/TrainFigures.h"

class QGroupBox;
class QLabel;

namespace port {

// Everything the window shows, gathered by the monitor.
struct MonitorView {
    std::array<PortDescription, kLogicalAddresses.size()> ports;
    int shownPort = 0;                    // whose lines, positions and last train follow: LPT 1 is 0
    std::uint8_t lines = lpt::kAllLow;    // after the last write
    std::array<std::int64_t, lpt::kAxes> positions{};
    TrainFigures lastTrain;
};

// The port monitor's window: how each port is reached, the data lines as
// lamps, the axes, the last train's timing, and a button that saves the
// recorded writes. It shows what it is given and keeps nothing of its own.
class CPortMonitorWindow : public QWidget {
public:
    using Save = std::function<FileError(const std::filesystem::path&)>;

    CPortMonitorWindow(QWidget* owner, Save save);

    void Show(const MonitorView& view);
    // Beside its owner, inside the work area, so that it hides neither the
    // dialog nor the boxes centred over it.
    void PlaceBesideOwner();

private:
    void SaveRecording();

    Save m_save;
    std::array<QLabel*, kLogicalAddresses.size()> m_ways{};
    QGroupBox* m_pLinesBox = nullptr;
    std::array<QLabel*, lpt::kDataLines> m_lamps{};
    QGroupBox* m_pAxesBox = nullptr;
    std::array<QLabel*, lpt::kAxes> m_positions{};
    std::array<QLabel*, lpt::kAxes> m_steps{};
    QGroupBox* m_pTrainBox = nullptr;
    QLabel* m_pWrites = nullptr;
    QLabel* m_pDuration = nullptr;
    QLabel* m_pHigh = nullptr;
    QLabel* m_pLow = nullptr;
    QLabel* m_pStepRate = nullptr;
};

}  // namespace port
