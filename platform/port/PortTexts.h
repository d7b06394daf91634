#pragma once

#include <cstdint>
#include <string>

#include "platform/port/SystemCalls.h"

// What the port layer tells the user, in German; one place for every text.
namespace port::texts {

// "0x378"
std::string HexAddress(std::uint16_t address);

// "LPT 1", "LPT 2", as the port list shows them.
std::string LptName(int index);

// A call on the device or address failed; the port is now simulated.
std::string CallFailed(const std::string& port, const std::string& thing, const CallError& failure);

// The kernel knows no parallel port at the base; variable can point elsewhere.
std::string NoKernelPort(const std::string& port, std::uint16_t base, const std::string& variable);

// Direct I/O asked for on a processor without port instructions.
std::string NoPortIo(const std::string& port);

// Direct I/O asked for on a device whose base the kernel does not tell.
std::string NoBaseForDevice(const std::string& port, const std::string& device, const std::string& variable);

// A write to an address that is no known parallel port.
std::string Refused(std::uint16_t address);

}  // namespace port::texts
