#pragma once

#include <cstdint>
#include <optional>

// What a loop count means in time on this machine: an edge of a train
// lasts one port write plus one wait of the loop count's passes.

// Runs the engine's own wait loop for about a millisecond a few times and
// returns the fastest time per pass, in nanoseconds.
double MeasureNanosecondsPerPass();

// The time of an edge at any loop count, learnt from every train's measured
// edge spacing: the processor's speed changes while the program runs, so
// the pass time measured at start is only the first guess.
class CStepTiming {
public:
    explicit CStepTiming(double nsPerPass = 0) : m_nsPerPass(nsPerPass) {}

    // A train at `loopCount` took `edgeNs` per edge (its median). Afterwards
    // EdgeNs(loopCount) is that figure; the write's time is learnt where it
    // is most of the edge, and never below zero.
    void Learn(std::uint32_t loopCount, double edgeNs);

    double NsPerPass() const { return m_nsPerPass; }
    // The port's own time per write; nullopt until a short train showed it.
    std::optional<double> NsPerWrite() const { return m_nsPerWrite; }
    double WaitNs(std::uint32_t loopCount) const { return loopCount * m_nsPerPass; }
    // The wait plus the write, where the write is known.
    double EdgeNs(std::uint32_t loopCount) const { return WaitNs(loopCount) + m_nsPerWrite.value_or(0); }

private:
    double m_nsPerPass;
    std::optional<double> m_nsPerWrite;
};
