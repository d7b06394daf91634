#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/port/PortSettings.h"

namespace port {

// The physical port an address stands for.
struct PortTarget {
    std::string name;       // for the user: "LPT 1", or "Port 0xd010"
    std::string variable;   // the setting that moves it; empty for a port only the kernel names
    std::string device;     // the ppdev node, when known
    std::optional<std::uint16_t> base;
    std::string settingError;

    bool SamePortAs(const PortTarget& other) const
    {
        return (!device.empty() && device == other.device) || (base && other.base && *base == *other.base);
    }
};

// Linux: LPT 1 and LPT 2, the bases the settings give them, and every base the
// kernel knows; nothing for any other address.
std::optional<PortTarget> FindTarget(std::uint16_t address, const PortSettings& settings,
                                     const std::filesystem::path& procRoot);

}  // namespace port
