#pragma once

// The engine and dialog tests put this recorder where the port layer would be: each
// write is kept with the loop count in force at that moment.

#include <cstdint>
#include <vector>

class CAxisJogger;

namespace testport {

struct Write {
    std::uint16_t port;
    std::uint8_t value;
    std::uint32_t loopCount;
    bool operator==(const Write&) const = default;
};

// The jogger whose loop count each write records.
void Watch(const CAxisJogger* jogger);
std::vector<Write>& Writes();

}  // namespace testport
