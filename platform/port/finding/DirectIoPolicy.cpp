#include "platform/port/finding/DirectIoPolicy.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <string_view>

#include "platform/port/finding/FindingTexts.h"
#include "platform/port/finding/KernelParports.h"
#include "platform/port/PortConstants.h"

namespace port {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// "0000:03:00.0": a PCI function, whose window a card's port sits in.
bool IsPciFunction(std::string_view name)
{
    constexpr std::string_view kShape = "hhhh:hh:hh.d";
    if (name.size() != kShape.size()) return false;
    for (std::size_t index = 0; index < name.size(); ++index) {
        const unsigned char c = static_cast<unsigned char>(name[index]);
        const bool fits = kShape[index] == 'h' ? std::isxdigit(c) != 0
                        : kShape[index] == 'd' ? (c >= '0' && c <= '7')
                                               : c == static_cast<unsigned char>(kShape[index]);
        if (!fits) return false;
    }
    return true;
}

// A card's function holds a parallel port only in the classes made for one:
// parallel (0x0701), and the serial (0x0700), multiport serial (0x0702) and
// other communication (0x0780) kinds that multi-I/O cards with serial and
// parallel ports on one function report. An unclaimed window of an SMBus or
// IDE function is a chip that a write could upset.
bool MayHoldPortClass(std::uint32_t classCode)
{
    switch (classCode >> 8) {
    case 0x0700:
    case 0x0701:
    case 0x0702:
    case 0x0780: return true;
    default: return false;
    }
}

std::optional<std::uint32_t> PciClass(const std::filesystem::path& pciDevices, const std::string& function)
{
    std::ifstream in(pciDevices / function / kPciClassFile);
    std::string text;
    if (!(in >> text) || text.size() != 8 || text.compare(0, 2, "0x") != 0) return std::nullopt;
    std::uint32_t value = 0;
    const char* first = text.data() + 2;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, 16);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

bool IsParport(std::string_view name) { return StartsWith(name, kParportProcPrefix); }

// What may hold a port: the buses and cards it sits behind, or the port itself.
bool MayHoldPort(std::string_view name)
{
    return StartsWith(name, "PCI Bus ") || IsPciFunction(name) || IsParport(name);
}

}  // namespace

std::optional<std::string> WhyNotDirect(std::uint16_t base, bool kernelListsPort,
                                        const std::optional<std::vector<IoRange>>& ioports,
                                        const std::filesystem::path& pciDevices)
{
    if (base < kLowestBase) return texts::BelowPortRange(base);
    if (std::find(kLegacyBases.begin(), kLegacyBases.end(), base) != kLegacyBases.end()) return std::nullopt;
    if (kernelListsPort) return std::nullopt;
    if (!ioports) return texts::IoPortsUnreadable();
    const bool hidden = std::all_of(ioports->begin(), ioports->end(),
                                    [](const IoRange& range) { return range.first == 0 && range.last == 0; });
    if (hidden) return texts::IoPortsHidden();

    const std::uint32_t from = base;
    const std::uint32_t to = base + kRegisterSpan - 1;
    bool inParport = false;
    const IoRange* function = nullptr;
    for (const IoRange& range : *ioports) {
        if (!range.Overlaps(from, to)) continue;
        if (!MayHoldPort(range.name)) return texts::ClaimedByOther(base, range.first, range.last, range.name);
        if (!range.Contains(from, to)) continue;
        if (IsParport(range.name)) inParport = true;
        if (IsPciFunction(range.name)) function = &range;
    }
    // A port the kernel drives is one, whatever its card says of itself.
    if (inParport) return std::nullopt;
    if (!function) return texts::NotAPortRange(base);
    const std::optional<std::uint32_t> classCode = PciClass(pciDevices, function->name);
    if (!classCode) return texts::PciClassUnreadable(function->name);
    if (!MayHoldPortClass(*classCode)) return texts::NotAPortFunction(base, function->name, *classCode);
    return std::nullopt;
}

std::optional<std::string> WhyNotDirect(std::uint16_t base, const std::filesystem::path& procRoot)
{
    return WhyNotDirect(base, FindKernelParport(procRoot, base).has_value(), ReadIoPorts(procRoot),
                        procRoot.parent_path() / kPciDevicesDir);
}

}  // namespace port
