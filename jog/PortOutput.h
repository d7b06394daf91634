#pragma once

#include <cstdint>

// Puts one byte on the data lines of the port whose data register sits at
// this I/O address. Nothing is read back. Defined by the platform layer.
void WritePortByte(std::uint16_t port, std::uint8_t value);
