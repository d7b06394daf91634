#pragma once

// The engine and dialog tests put this recorder where the port layer would be: each
// write is kept with the loop count in force at that moment and the time it was made.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CAxisJogger;

namespace testport {

struct Write {
    std::uint16_t port;
    std::uint8_t value;
    std::uint32_t loopCount;
    std::uint64_t ns = 0;  // Now() at the write
    // What was written; when it was is for the timing tests to judge.
    bool operator==(const Write& other) const
    {
        return port == other.port && value == other.value && loopCount == other.loopCount;
    }
};

// The jogger whose loop count each write records.
void Watch(const CAxisJogger* jogger);
// Called after each write with the number of writes so far; empty: none.
void OnWrite(std::function<void(std::size_t writes)> hook);
std::vector<Write>& Writes();

// The steady clock in nanoseconds. Load can only lengthen what it measures,
// never shorten it. Not the thread's CPU clock: on a virtual machine that one
// at times counts a wait at half its length.
std::uint64_t Now();

}  // namespace testport
