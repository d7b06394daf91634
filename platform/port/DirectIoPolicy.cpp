/*
 * Decides whether a base address may be written directly: an empty result means yes, a text says
 * why not. The second overload reads the kernel's lists below procRoot and passes them to the
 * first, which judges by its arguments alone. Low addresses are refused first, then legacy bases
 * and ports the kernel lists are granted, and only the rest depend on the I/O ranges.
 */
#include "platform/port/DirectIoPolicy.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/port/KernelParports.h"
#include "platform/port/PortConstants.h"
#include "platform/port/PortTexts.h"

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
        // The isxdigit function is undefined for negative values, which a plain char can have.
        const unsigned char c = static_cast<unsigned char>(name[index]);
        const bool fits = kShape[index] == 'h' ? std::isxdigit(c) != 0
                        : kShape[index] == 'd' ? (c >= '0' && c <= '7')
                                               : c == static_cast<unsigned char>(kShape[index]);
        if (!fits) return false;
    }
    return true;
}

bool IsParport(std::string_view name) { return StartsWith(name, kParportProcPrefix); }

// What may hold a port: the buses and cards it sits behind, or the port itself.
bool MayHoldPort(std::string_view name)
{
    return StartsWith(name, "PCI Bus ") || IsPciFunction(name) || IsParport(name);
}

}  // namespace

std::optional<std::string> WhyNotDirect(std::uint16_t base, bool kernelListsPort,
                                        const std::optional<std::vector<IoRange>>& ioports)
{
    if (base < kLowestBase) return texts::BelowPortRange(base);
    if (std::find(kLegacyBases.begin(), kLegacyBases.end(), base) != kLegacyBases.end()) return std::nullopt;
    if (kernelListsPort) return std::nullopt;
    if (!ioports) return texts::IoPortsUnreadable();
    // An empty list counts as hidden too, as all_of is true for it.
    const bool hidden = std::all_of(ioports->begin(), ioports->end(),
                                    [](const IoRange& range) { return range.first == 0 && range.last == 0; });
    if (hidden) return texts::IoPortsHidden();

    const std::uint32_t from = base;
    // The last register, inclusive: 0xD000 gives 0xD002.
    const std::uint32_t to = base + kRegisterSpan - 1;
    bool inCard = false;
    for (const IoRange& range : *ioports) {
        if (!range.Overlaps(from, to)) continue;
        // One foreign range that overlaps is enough to refuse, even when a card's range holds the
        // port.
        if (!MayHoldPort(range.name)) return texts::ClaimedByOther(base, range.first, range.last, range.name);
        // A bus range is tolerated but proves nothing: only a single port or PCI function range
        // that holds the whole span counts.
        if (IsParport(range.name) || IsPciFunction(range.name)) inCard = inCard || range.Contains(from, to);
    }
    if (!inCard) return texts::NotAPortRange(base);
    return std::nullopt;
}

std::optional<std::string> WhyNotDirect(std::uint16_t base, const std::filesystem::path& procRoot)
{
    return WhyNotDirect(base, FindKernelParport(procRoot, base).has_value(), ReadIoPorts(procRoot));
}

}  // namespace port
