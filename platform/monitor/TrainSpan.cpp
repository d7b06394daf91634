/*
 * Clamps a train's write numbers to what the log still holds, so that the loop and the time span
 * read no others; without a log the train is empty.
 */
#include "platform/monitor/TrainSpan.h"

#include <algorithm>

namespace monitor {

std::uint64_t TrainSpan::First() const
{
    return log ? std::clamp(from, log->First(), log->Total()) : 0;
}

std::uint64_t TrainSpan::End() const
{
    return log ? std::clamp(to, First(), log->Total()) : 0;
}

std::uint8_t TrainSpan::MovedLines() const
{
    std::uint8_t moved = 0;
    std::uint8_t last = before;
    for (std::uint64_t number = First(); number < End(); ++number) {
        // From 0x01 to 0x03 this adds 0x02.
        moved |= last ^ At(number).value;
        last = At(number).value;
    }
    return moved;
}

double TrainSpan::Ns() const
{
    if (Writes() < 2) return 0;
    return static_cast<double>(At(End() - 1).ns - At(First()).ns);
}

}  // namespace monitor
