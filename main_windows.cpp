// The program's entry on Windows: as main.cpp, without the port monitor.
// Its trace is written after each train by the train meter, which the
// dialog asks once the train is over.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "jog/wiring/ParallelPort.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/WinConstants.h"
#include "platform/framework/win32/Win32Backend.h"
#include "platform/port/PortReporter.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/Trace.h"
#include "platform/scope/TrainFigures.h"
#include "ui/TrainMeter.h"

int main(int argc, char** argv)
{
    // The reports wait for the dialog's loop: they may come in the middle of a train.
    afx::win32::UseWin32Backend();
    port::SetReporter([](const std::string& text) { afx::PostMessageBox(text, MB_ICONEXCLAMATION | MB_OK); });
    // LPT 1, where the dialog starts, is reached now: a port that cannot be
    // used is told at start, not after the first train.
    port::Router().Resolve(static_cast<std::uint16_t>(lpt::kLpt1Address));
    const std::unique_ptr<port::CTrace> trace = port::TraceFromEnvironment(port::Router());
    SetTrainMeter([&trace](std::uint16_t address, int writes) -> std::optional<double> {
        port::Router().BetweenTrains();
        std::optional<double> spacing;
        if (const port::CPortRecord* record = port::Router().Record(address))
            spacing = port::MedianEdgeSpacing(record->Log(), static_cast<std::size_t>(writes));
        if (trace) trace->Append();
        return spacing;
    });
    const int result = AfxWinMain(argc, argv);
    SetTrainMeter({});
    return result;
}
