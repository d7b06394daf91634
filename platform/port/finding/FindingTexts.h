#pragma once

#include <cstdint>
#include <string>

// Why direct I/O is refused at an address, in German and short, as
// WhyNotDirect gives it: the choice tells it in a message, the monitor after
// "simuliert: ".
namespace port::texts {

std::string BelowPortRange(std::uint16_t base);
std::string IoPortsUnreadable();
std::string IoPortsHidden();
std::string ClaimedByOther(std::uint16_t base, std::uint32_t first, std::uint32_t last, const std::string& owner);
std::string NotAPortRange(std::uint16_t base);
std::string NotAPortFunction(std::uint16_t base, const std::string& function, std::uint32_t classCode);
std::string PciClassUnreadable(const std::string& function);

}  // namespace port::texts
