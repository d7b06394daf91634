#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "jog/wiring/ParallelPort.h"
#include "platform/port/record/WriteLog.h"

namespace monitor {

// One train where the record keeps it: the picture reads the writes from the
// log each time it draws and copies none of them.
struct TrainSpan {
    const port::CWriteLog* log = nullptr;
    std::uint64_t from = 0;  // the number of the train's first write
    std::uint64_t to = 0;    // and of the one after its last
    std::uint8_t before = lpt::kAllLow;

    // The part the log still holds: later trains may have overwritten the start.
    std::uint64_t First() const { return log ? std::clamp(from, log->First(), log->Total()) : 0; }
    std::uint64_t End() const { return log ? std::clamp(to, First(), log->Total()) : 0; }
    std::size_t Writes() const { return log ? static_cast<std::size_t>(End() - First()) : 0; }
    const port::WriteRecord& At(std::uint64_t number) const { return log->At(number); }
    // From the first write to the last.
    double Ns() const { return Writes() < 2 ? 0 : static_cast<double>(At(End() - 1).ns - At(First()).ns); }
    // The lines some write of the train changed.
    std::uint8_t MovedLines() const
    {
        std::uint8_t moved = 0;
        std::uint8_t last = before;
        for (std::uint64_t number = First(); number < End(); ++number) {
            moved |= last ^ At(number).value;
            last = At(number).value;
        }
        return moved;
    }
    bool operator==(const TrainSpan&) const = default;
};

// What the picture draws besides the writes: the train's median spacing,
// and from which gap on the warning speaks of a stall (0: it says nothing).
struct SpacingMarks {
    double medianNs = 0;
    double warnFromNs = 0;
};

}  // namespace monitor
