/*
 * Finds the parallel port behind an address and opens it through the port library, or as a
 * simulated slot when something stands in the way. FindLptTarget turns address and settings into a
 * PortTarget, OpenInpOutPort turns that into a slot, and InpOutPortAccess hands out the two
 * together. Settings errors and the chosen mode are judged before the library is loaded, so a
 * simulated run never touches it.
 */
#include "platform/port/win32/WindowsPorts.h"

#include <string>
#include <utility>

#include "platform/port/choice/ChoiceTexts.h"
#include "platform/port/hardware/HardwarePort.h"
#include "platform/port/PortReporter.h"
#include "platform/port/win32/WindowsTexts.h"

namespace port {
namespace {

class CInpOutPort final : public CHardwarePort {
public:
    CInpOutPort(std::unique_ptr<const CInpOut> library, std::uint16_t base)
        : m_pLibrary(std::move(library))
        , m_nBase(base)
    {
    }

    // The library reports nothing back, so the result is always an empty CallError.
    CallError Write(std::uint8_t value) override
    {
        m_pLibrary->Write(m_nBase, value);
        return {};
    }

private:
    std::unique_ptr<const CInpOut> m_pLibrary;
    std::uint16_t m_nBase;
};

// The router tells the report once the slot is open.
std::unique_ptr<CPortSlot> Simulate(const PortTarget& target, std::string reason, std::string report = {})
{
    return std::make_unique<CPortSlot>(target, std::move(reason), std::move(report));
}

}  // namespace

std::optional<PortTarget> FindLptTarget(std::uint16_t address, const PortSettings& settings)
{
    // A port answers to its logical address and to the base set for it: with 0xd010 set for the
    // first port, both addresses find it. The first port is tried first and wins if both match.
    for (int index = 0; index < 2; ++index) {
        const PortOverride& given = settings.lpt[index];
        if (address != kLogicalAddresses[index] && given.base != address) continue;
        PortTarget target{texts::LptName(index), kLptVariables[index], given.device, {}, given.error};
        // The base stays empty when the setting holds a device path or an error. OpenInpOutPort
        // then simulates instead of writing to the usual address, which the user did not ask for.
        if (given.device.empty() && given.error.empty()) target.base = given.base.value_or(kLogicalAddresses[index]);
        return target;
    }
    return std::nullopt;
}

std::unique_ptr<CPortSlot> OpenInpOutPort(const PortTarget& target, const PortSettings& settings,
                                          const LibraryCalls& calls)
{
    if (!settings.modeError.empty()) return Simulate(target, texts::BadSetting(kModeVariable));
    if (!target.settingError.empty()) return Simulate(target, texts::BadSetting(target.variable));
    switch (settings.mode) {
    case PortMode::Simulated: return Simulate(target, texts::SimulationAsked(settings));
    case PortMode::Ppdev: return Simulate(target, win32_texts::NoPpdevShort(), win32_texts::NoPpdev(target.name));
    case PortMode::Direct:
    case PortMode::Auto: break;
    }
    // Setting errors have returned above, so a target from FindLptTarget without a base is one
    // with a device path.
    if (!target.base) {
        return Simulate(target, win32_texts::NoDeviceShort(target.device),
                        win32_texts::NoDevice(target.name, target.device, target.variable));
    }
    InpOutFailure failure;
    if (std::unique_ptr<CInpOut> library = CInpOut::Load(calls, failure)) {
        return std::make_unique<CPortSlot>(target, Backend::Direct,
                                           std::make_unique<CInpOutPort>(std::move(library), *target.base));
    }
    return Simulate(target, win32_texts::InpOutFailedShort(failure), win32_texts::InpOutFailed(target.name, failure));
}

PortAccess InpOutPortAccess(const LibraryCalls& calls)
{
    // The table is captured by value, so the returned access does not depend on the caller's
    // object staying alive.
    return {FindLptTarget, [calls](const PortTarget& target, const PortSettings& settings, const Reporter&) {
                return OpenInpOutPort(target, settings, calls);
            }};
}

}  // namespace port
