#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/port/finding/IoPorts.h"

namespace port {

// A port written behind the kernel's back can reach any chip at that address:
// a reset register as easily as a printer port. Direct I/O is for the
// addresses where a parallel port can be: the legacy bases, a port the
// kernel lists, or an unclaimed range inside a PCI card's I/O window.

// Why the port at base must not be written directly, in German, short;
// nullopt when it may be. ioports is the kernel's list, nullopt if unreadable;
// pciDevices the folder of the kernel's PCI functions with their classes.
std::optional<std::string> WhyNotDirect(std::uint16_t base, bool kernelListsPort,
                                        const std::optional<std::vector<IoRange>>& ioports,
                                        const std::filesystem::path& pciDevices);

// The same, from the lists below the proc root and the PCI functions beside it.
std::optional<std::string> WhyNotDirect(std::uint16_t base, const std::filesystem::path& procRoot);

}  // namespace port
