// /proc/ioports, and where direct I/O may go by it. The first two bytes are
// the base asked for, the rest the list.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/port/finding/DirectIoPolicy.h"
#include "platform/port/finding/IoPorts.h"
#include "platform/port/PortConstants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const auto base = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::optional<std::vector<port::IoRange>> ranges = port::ParseIoPorts(text);
    for (const port::IoRange& range : *ranges) {
        if (range.last < range.first) std::abort();
    }
    // Whatever the list says, the mainboard's own chips are never written.
    if (base < port::kLowestBase && !port::WhyNotDirect(base, false, ranges, {})) std::abort();
    return 0;
}
