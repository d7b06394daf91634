#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/port/SystemCalls.h"

// A kernel for the port layer's seam: fails the calls a test names, with the
// errno it names, and records what it was asked. Never touches hardware.
namespace fake {

struct KernelScript {
    int openError = 0;
    int claimError = 0;
    int iopermError = 0;
    int writeError = 0;         // PPWDATA fails with this...
    int goodWrites = 0;         // ...after this many writes went through
};

struct KernelRecord {
    std::vector<std::string> calls;  // "open /dev/parport0", "ioctl PPCLAIM", "ioperm 0x378 3 1", ...
    std::vector<std::uint8_t> dataWrites;                          // PPWDATA
    std::vector<std::pair<std::uint16_t, std::uint8_t>> outbWrites;  // address, value
};

void ResetKernel(const KernelScript& script = {});
const KernelRecord& Recorded();
const port::SystemCalls& Calls();

}  // namespace fake
