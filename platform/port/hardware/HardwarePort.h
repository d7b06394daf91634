#pragma once

#include <cstdint>

#include "platform/port/hardware/CallError.h"

namespace port {

// A port that reaches real hardware, open for the program's life.
class CHardwarePort {
public:
    virtual ~CHardwarePort() = default;
    // An empty CallError on success.
    virtual CallError Write(std::uint8_t value) = 0;
};

}  // namespace port
