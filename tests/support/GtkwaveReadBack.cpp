/*
 * Sends a VCD file through GTKWave's converters to FST and back, leaves the FST file beside the
 * original, and has sigrok::ParseVcd read the result.
 */
#include "tests/support/GtkwaveReadBack.h"

#include <string>

namespace gtkwave {

bool Installed()
{
    int status = 0;
    sigrok::Run("command -v vcd2fst >/dev/null && command -v fst2vcd >/dev/null", status);
    return status == 0;
}

std::optional<sigrok::ReadBack> Read(const std::filesystem::path& file)
{
    const std::string fst = file.string() + ".fst";
    int status = 0;
    const std::string converted = sigrok::Run("vcd2fst '" + file.string() + "' '" + fst + "' 2>&1", status);
    if (status != 0 || !std::filesystem::exists(fst)) return std::nullopt;
    std::string output = sigrok::Run("fst2vcd '" + fst + "' 2>&1", status);
    if (status != 0) return std::nullopt;
    // Includes what both tools printed, errors too, because of 2>&1.
    return sigrok::ParseVcd(converted + output);
}

}  // namespace gtkwave
