/*
 * Finds the kernel's parallel ports by reading small text files below a proc root that the caller
 * passes in. A port's number comes from its folder or device name, its base address from a file in
 * that folder, and both pass through strict parsers. Nothing is cached: each query reads the files
 * again, so an answer holds only for that moment. Whatever is missing or malformed comes back as
 * nullopt or is left out of the list.
 */
#include "platform/port/finding/KernelParports.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/port/PortConstants.h"

namespace port {
namespace {

namespace fs = std::filesystem;

// The number must be all that follows the prefix: with "parport", "parport0" gives 0, while
// "parport" alone, "parport0x" and a number too large for int give nullopt. The size check also
// ensures that digits.front() has a character to read.
std::optional<int> NumberAfter(std::string_view prefix, std::string_view name)
{
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    // Digits only: from_chars would take "-1" as well.
    if (digits.front() < '0' || digits.front() > '9') return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

std::optional<std::uint16_t> ReadBase(const fs::path& file)
{
    std::ifstream in(file);
    // Two numbers and their separators: more would be no base-addr file.
    char text[64];
    // A file that cannot be opened leaves gcount at 0, and the empty text then parses to nullopt.
    // The buffer has no terminating zero, so gcount alone bounds it.
    in.read(text, sizeof text);
    return ParseBaseAddr(std::string_view(text, static_cast<std::size_t>(in.gcount())));
}

fs::path BaseFile(const fs::path& procRoot, int number)
{
    return procRoot / kParportProcDir / (kParportProcPrefix + std::to_string(number)) / kBaseAddrFile;
}

}  // namespace

std::optional<std::uint16_t> ParseBaseAddr(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);
    unsigned long base = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), base);
    // The number must end at whitespace or at the end of the text: "888\t1912" gives 888, "888x"
    // nothing. The end is tested first, because *end may not be read there.
    if (error != std::errc() || (end != text.data() + text.size() && !std::isspace(static_cast<unsigned char>(*end)))) {
        return std::nullopt;
    }
    // Checked before the cast to 16 bits, which would turn 66424 into 888.
    if (base == 0 || base > kHighestBase) return std::nullopt;
    return static_cast<std::uint16_t>(base);
}

std::string KernelParport::Device() const
{
    return kPpdevPrefix + std::to_string(number);
}

std::vector<KernelParport> ListKernelParports(const fs::path& procRoot)
{
    std::vector<KernelParport> ports;
    std::error_code error;
    // The error_code overloads do not throw: a missing folder gives an empty list, and an error on
    // the way ends the loop with the ports found so far.
    for (fs::directory_iterator it(procRoot / kParportProcDir, error), end; !error && it != end; it.increment(error)) {
        const std::optional<int> number = NumberAfter(kParportProcPrefix, it->path().filename().string());
        if (!number) continue;  // "default" holds the kernel's timing settings
        if (const std::optional<std::uint16_t> base = ReadBase(BaseFile(procRoot, *number))) {
            ports.push_back({*number, *base});
        }
    }
    // A directory is read in no particular order.
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    return ports;
}

// Matches the exact base only, not an address within the port's registers; should two ports share
// a base, the lower number wins.
std::optional<KernelParport> FindKernelParport(const fs::path& procRoot, std::uint16_t base)
{
    for (const KernelParport& port : ListKernelParports(procRoot)) {
        if (port.base == base) return port;
    }
    return std::nullopt;
}

std::optional<std::string> PortHolder(const fs::path& procRoot, int number)
{
    std::ifstream in(procRoot / kParportProcDir / (kParportProcPrefix + std::to_string(number)) / kActiveDeviceFile);
    std::string holder;
    if (!std::getline(in, holder) || holder.empty() || holder == "none") return std::nullopt;
    return holder;
}

std::optional<int> PpdevNumber(const std::string& device)
{
    return NumberAfter(kPpdevPrefix, device);
}

// Goes by the device's name alone, so a link under another name gives nullopt.
std::optional<std::uint16_t> KernelBaseOf(const fs::path& procRoot, const std::string& device)
{
    const std::optional<int> number = PpdevNumber(device);
    return number ? ReadBase(BaseFile(procRoot, *number)) : std::nullopt;
}

}  // namespace port
