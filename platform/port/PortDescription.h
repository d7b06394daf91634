#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace port {

enum class Backend { Unresolved, Ppdev, Direct, Simulated, Refused };

// How writes to one address reach a port, for the monitor and the tests.
struct PortDescription {
    Backend backend = Backend::Unresolved;
    std::string device;                 // the ppdev node, when known
    std::optional<std::uint16_t> base;  // the data register, when known
    std::string reason;                 // why it is simulated or refused, in German, short
    std::string report;                 // what the user was told, if anything
};

}  // namespace port
