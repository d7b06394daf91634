#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "jog/wiring/StepDecoder.h"
#include "platform/port/record/WriteLog.h"

namespace port {

// What every port keeps of its writes, whatever reaches it: each value with
// its time stamp, and where the motors would be. The monitor and the trace
// read the same record for real hardware as for the simulated port.
class CPortRecord {
public:
    explicit CPortRecord(std::size_t logCapacity = CWriteLog::kDefaultCapacity)
        : m_log(logCapacity)
    {
    }

    void Write(std::uint8_t value) { Record(Now(), value); }
    // Write with a given time stamp.
    void Record(std::uint64_t ns, std::uint8_t value)
    {
        m_log.Append(ns, value);
        m_decoder.Feed(value);
    }

    // Where the hardware behind the record stopped: the writes before it
    // reached the port, those after it (of later trains) are simulated.
    struct Loss {
        std::uint64_t writes = 0;  // the number of the first write that did not reach it
        std::uint64_t ns = 0;
    };
    void MarkLost() { m_lost = Loss{m_log.Total(), Now()}; }
    const std::optional<Loss>& Lost() const { return m_lost; }

    const CWriteLog& Log() const { return m_log; }
    const lpt::CStepDecoder& Decoder() const { return m_decoder; }

    static std::uint64_t Now()
    {
        const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count());
    }

private:
    CWriteLog m_log;
    lpt::CStepDecoder m_decoder;
    std::optional<Loss> m_lost;
};

}  // namespace port
