// ACHSPROBE_PORT, ACHSPROBE_LPT1 and ACHSPROBE_LPT2, as three texts parted by
// NUL bytes. Whatever they say, a base they give lies where a port can be.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/port/PortConstants.h"
#include "platform/port/PortSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> values(1);
    for (std::size_t index = 0; index < size; ++index) {
        if (data[index] == 0 && values.size() < 3) {
            values.emplace_back();
        } else {
            values.back().push_back(static_cast<char>(data[index]));
        }
    }
    values.resize(3);
    const port::PortSettings settings =
        port::ParsePortSettings(values[0].c_str(), values[1].c_str(), values[2].c_str());
    for (const port::PortOverride& lpt : settings.lpt) {
        if (lpt.base && (*lpt.base < port::kLowestBase || *lpt.base > port::kHighestBase)) std::abort();
        if (lpt.base && (!lpt.device.empty() || !lpt.error.empty())) std::abort();
    }
    return 0;
}
