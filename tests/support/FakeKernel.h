#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/port/hardware/SystemCalls.h"
#include "platform/port/PortConstants.h"

// A kernel for the port layer's seam: fails the calls a test names, with the
// errno it names, and records what it was asked. Never touches hardware.
namespace fake {

struct KernelScript {
    int pathError = 0;          // open of the node itself (O_PATH)
    int openError = 0;          // open for writing
    unsigned deviceMajor = 99;  // what fstat says the node is
    bool characterDevice = true;
    int getModesError = 0;
    int claimError = 0;
    int claimInterruptions = 0;  // PPCLAIM fails with EINTR this often first
    bool claimBlocks = false;    // PPCLAIM sleeps as the kernel's does while another holds the port
    // Making a direct port's lock file fails with this, in each lock folder.
    std::array<int, port::kLockFolders.size()> lockFolderErrors{};
    int flockError = 0;
    int iopermError = 0;
    int writeError = 0;         // PPWDATA fails with this...
    int goodWrites = 0;         // ...after this many writes went through
    int writeInterruptions = 0;  // each PPWDATA fails with EINTR this often first
    bool secure = false;         // AT_SECURE: started with more rights than the user
    int capsetError = 0;
    std::function<void(std::size_t writes)> onWrite = {};   // after each PPWDATA that went through
};

struct KernelRecord {
    // "open /dev/parport0 O_PATH", "fstat", "ioctl PPCLAIM", "ioperm 0x378 3 1", ...
    std::vector<std::string> calls;
    std::vector<std::uint8_t> dataWrites;                          // PPWDATA
    std::vector<std::pair<std::uint16_t, std::uint8_t>> outbWrites;  // address, value
    int interruptedWrites = 0;
};

void ResetKernel(const KernelScript& script = {});
const KernelRecord& Recorded();
const port::SystemCalls& Calls();
// Records into the same calls; changes no right of the test process.
const port::RightsCalls& Rights();

// The calls that open and claim a ppdev node that passes every check.
std::vector<std::string> PpdevOpened(const std::string& device);
// The calls that lock a direct address in the lock folder of that index and
// ask for its registers ("0x378").
std::vector<std::string> DirectOpened(const std::string& address, std::size_t folder = 0);
// The lock file of that address in that folder.
std::string LockFile(const std::string& address, std::size_t folder = 0);

}  // namespace fake
