#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scope {

// The data lines of one or more ports as Value Change Dump text, which
// GTKWave and PulseView read: per port a scope with D0..D7, each axis's
// step and direction line, and port_lost, which rises where the hardware
// stopped taking writes, each named after its port (lpt1_D0, lpt1_x_step),
// as readers that drop the scope would mix them up. Time 0 holds the lines
// as they were before the first write, which comes kFirstWriteNs later (one
// unit where the unit is coarser): a reader sees that write's edges as
// edges, also one that downsamples on import (PulseView's factor 1000 on a
// trace in nanoseconds makes a sample of a microsecond).
inline constexpr std::uint64_t kFirstWriteNs = 1'000'000;

class CVcdWriter {
public:
    // One scope per port, by name ("lpt1"). unitNs is a power of ten.
    explicit CVcdWriter(std::vector<std::string> scopes, std::uint64_t unitNs = 1);

    // The declarations; each note becomes a comment. Comments go here only:
    // libsigrok 0.5 stops reading at a comment among the value changes.
    std::string Header(const std::vector<std::string>& notes) const;

    // The scope's lines before the dump's first write, where the program
    // knows them; unknown (x) otherwise. Only before that write.
    void SetLinesBefore(std::size_t scope, std::uint8_t lines);

    // Appends what one write changed.
    void Add(std::size_t scope, std::uint64_t ns, std::uint8_t lines, std::string& out);

    // Appends the rise of the scope's port_lost at ns.
    void MarkLost(std::size_t scope, std::uint64_t ns, std::string& out);

    // Appends a time stamp just after the last change: a reader ends the
    // dump at its last time stamp and would not show a change made there.
    void MarkEnd(std::string& out);

    struct ChangedSignals;

private:
    // Time 0 and every signal's value before the first write at ns.
    void Begin(std::uint64_t ns, std::string& out);
    std::uint64_t Time(std::uint64_t ns) const;
    void Stamp(std::uint64_t time, std::string& out);
    const std::string& Id(std::size_t scope, std::size_t signal) const;

    std::vector<std::string> m_scopes;
    std::uint64_t m_unitNs;
    // A flag of its own, not m_unitNs == 1: from that the compiler would
    // see that dividing does the same, and divide for every write.
    bool m_bInNs;
    std::uint64_t m_nLead;                             // units from time 0 to the first write
    std::vector<std::string> m_ids;                    // identifier codes, by scope and signal
    // A signal's value line after its 0 or 1: the code and the line end.
    struct CodeLine {
        char text[5];
        std::uint8_t size;
    };
    std::vector<CodeLine> m_codeLines;                 // by scope and signal
    std::vector<std::optional<std::uint8_t>> m_lines;  // per scope, after its last write or as before
    std::vector<bool> m_lost;                          // per scope
    std::optional<std::uint64_t> m_origin;             // ns of the first write
    std::uint64_t m_nStamped = 0;                      // the last time stamp written
    const ChangedSignals* m_pChangedSignals;           // by the changed lines
    std::size_t m_nSignalsPerScope;
    bool m_bChangedSinceMark = false;
};

// The coarsest time unit, a power of ten from 1 ns to 1 s, that still gives
// every two edges their own time stamp, counted from the first. PulseView
// imports a dump at one sample per unit: the coarser, the fewer samples.
// edgesNs in time order.
std::uint64_t CoarsestUnitNs(const std::vector<std::uint64_t>& edgesNs);

}  // namespace scope
