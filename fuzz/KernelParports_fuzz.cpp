// What the kernel's port list holds: a base-addr file's text, and a device
// name taken apart for its number.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/port/finding/KernelParports.h"
#include "platform/port/PortConstants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto base = port::ParseBaseAddr(text);
    if (base && (*base == 0 || *base > port::kHighestBase)) std::abort();
    const auto number = port::PpdevNumber(std::string(text));
    if (number && *number < 0) std::abort();
    return 0;
}
