#pragma once

#include <cstdint>
#include <deque>

namespace realtime {

// How much real time queued trains may take together, so that the desktop
// keeps its turn. It matters where the program can use one CPU only: every
// raised train there stops everything else, the X server and the pointer
// too. So on one CPU only short trains are raised, a raised train only after
// the last one has been followed by as long at normal priority, and never
// more than a share of any second. With more CPUs a train takes one of them
// and the desktop keeps the others: queued trains are raised back to back.
class CFairShare {
public:
    static constexpr std::int64_t kSecondNs = 1'000'000'000;
    // A normal process beside the trains keeps over 40 % of every second on
    // one CPU: it shares what is left of the second with the trains that wait.
    static constexpr double kShareOnOneCpu = 0.15;
    // On one CPU: about a frame or two of a stalled desktop.
    static constexpr double kShortOnOneCpuNs = 20e6;

    enum class Verdict { Raise, Yield, TooLongForOneCpu };

    // A train expected to take `expectedNs`, about to start at `nowNs`.
    Verdict Judge(std::int64_t nowNs, double expectedNs, int cpus) const;
    // A train ran raised from `startNs` to `endNs`.
    void Ran(std::int64_t startNs, std::int64_t endNs);

private:
    struct Span {
        std::int64_t start;
        std::int64_t end;
    };
    std::deque<Span> m_raised;  // within the last second, oldest first
};

}  // namespace realtime
