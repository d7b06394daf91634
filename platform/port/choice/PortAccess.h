#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/port/choice/PortSlot.h"
#include "platform/port/choice/PortTarget.h"
#include "platform/port/PortReporter.h"
#include "platform/port/PortSettings.h"

namespace port {

// How one operating system finds the port an address stands for, and opens
// it. Asked once per address; a port that cannot be reached opens simulated,
// and its slot's description holds what the user is told about it; a warning
// about a port that opens goes to report.
struct PortAccess {
    std::function<std::optional<PortTarget>(std::uint16_t address, const PortSettings& settings)> find;
    std::function<std::unique_ptr<CPortSlot>(const PortTarget& target, const PortSettings& settings,
                                             const Reporter& report)>
        open;
};

// Linux's seam of kernel calls (SystemCalls.h), named here so that the
// router's Linux constructor need not pull it into other systems' builds.
struct SystemCalls;
const SystemCalls& KernelCalls();

// Linux: ppdev, direct I/O or simulated, through the calls, with the
// kernel's lists below procRoot (PortOpener.cpp).
PortAccess KernelPortAccess(const SystemCalls& calls, std::filesystem::path procRoot);

}  // namespace port
