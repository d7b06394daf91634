/*
 * Turns an address into a target with name, device and base, which the opener then acts on.
 * FindTarget tries the logical addresses, then the bases from the settings, then the kernel's
 * list, and the first match wins.
 */
#include "platform/port/choice/PortTarget.h"

#include "platform/port/choice/ChoiceTexts.h"
#include "platform/port/finding/KernelParports.h"

namespace port {
namespace {

PortTarget LogicalTarget(int index, const PortSettings& settings, const std::filesystem::path& procRoot)
{
    const PortOverride& given = settings.lpt[index];
    PortTarget target{texts::LptName(index), kLptVariables[index], {}, {}, given.error};
    // Device and base stay empty here, so settingError must be checked before either is used.
    if (!given.error.empty()) return target;
    if (!given.device.empty()) {
        target.device = given.device;
        // May stay empty when the kernel tells no base; direct I/O is then refused.
        target.base = KernelBaseOf(procRoot, given.device);
        return target;
    }
    target.base = given.base.value_or(kLogicalAddresses[index]);
    if (const std::optional<KernelParport> known = FindKernelParport(procRoot, *target.base)) {
        target.device = known->Device();
    }
    return target;
}

}  // namespace

std::optional<PortTarget> FindTarget(std::uint16_t address, const PortSettings& settings,
                                     const std::filesystem::path& procRoot)
{
    // Tested first, so a logical address still means its own LPT after a setting moved that port
    // elsewhere.
    for (int index = 0; index < 2; ++index) {
        if (address == kLogicalAddresses[index]) return LogicalTarget(index, settings, procRoot);
    }
    for (int index = 0; index < 2; ++index) {
        if (settings.lpt[index].base == address) return LogicalTarget(index, settings, procRoot);
    }
    if (const std::optional<KernelParport> known = FindKernelParport(procRoot, address)) {
        return PortTarget{"Port " + texts::HexAddress(address), {}, known->Device(), known->base, {}};
    }
    return std::nullopt;
}

}  // namespace port
