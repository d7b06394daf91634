// KernelPortAccess (PortAccess.h): how Linux finds and opens the port an
// address stands for.
#include "platform/port/choice/PortAccess.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "platform/port/choice/ChoiceTexts.h"
#include "platform/port/finding/DirectIoPolicy.h"
#include "platform/port/finding/KernelParports.h"
#include "platform/port/hardware/DirectPort.h"
#include "platform/port/hardware/PpdevPort.h"
#include "platform/port/hardware/SystemCalls.h"
#include "platform/port/PortConstants.h"
#include "platform/port/PortReporter.h"

namespace port {
namespace {

// The router tells the report once the slot is open.
std::unique_ptr<CPortSlot> Simulate(const PortTarget& target, std::string reason, std::string report = {})
{
    return std::make_unique<CPortSlot>(target, std::move(reason), std::move(report));
}

// No port at the target's base, while the kernel has ports elsewhere: most
// likely a card the user has to name, so the message names what there is.
std::unique_ptr<CPortSlot> KernelPortsElsewhere(const PortTarget& target, const std::vector<KernelParport>& ports)
{
    return Simulate(target, texts::KernelPortsElsewhereShort(*target.base, ports),
                    texts::KernelPortsElsewhere(target.name, *target.base, target.variable, ports));
}

std::unique_ptr<CPortSlot> OpenPpdev(const PortTarget& target, const SystemCalls& calls,
                                     const std::filesystem::path& procRoot)
{
    if (target.device.empty()) {
        const std::vector<KernelParport> ports = ListKernelParports(procRoot);
        if (!ports.empty()) return KernelPortsElsewhere(target, ports);
        return Simulate(target, texts::NoKernelPortShort(*target.base),
                        texts::NoKernelPort(target.name, *target.base, target.variable));
    }
    OpenFailure failure;
    if (auto port = CPpdevPort::Open(target.device, calls, procRoot, failure)) {
        return std::make_unique<CPortSlot>(target, Backend::Ppdev, std::move(port));
    }
    if (failure.InUse()) {
        const std::string how = failure.holder.empty() ? DescribeFailure(failure.call, target.device)
                                                       : texts::HeldBy(target.device, failure.holder);
        return Simulate(target, texts::InUseShort(how),
                        texts::InUse(target.name, how, target.device, texts::Holders::ProgramsAndPrinters));
    }
    return Simulate(target, DescribeFailure(failure.call, target.device),
                    texts::CallFailed(target.name, target.device, failure.call));
}

// A port the kernel drives is written directly only while the kernel's claim
// on it is ours: then neither its printer driver nor a program through ppdev
// writes in between, and a holder keeps what it holds. Where the claim cannot
// be asked for (no ppdev), a port nobody holds now is written with a warning.
// The refusal, or nullptr with claim set where it was taken.
std::unique_ptr<CPortSlot> ClaimForDirect(const PortTarget& target, const KernelParport& known,
                                          const SystemCalls& calls, const std::filesystem::path& procRoot,
                                          std::unique_ptr<CHardwarePort>& claim, const Reporter& report)
{
    const std::string device = known.Device();
    OpenFailure failure;
    claim = CPpdevPort::Open(device, calls, procRoot, failure);
    if (claim) return nullptr;
    if (failure.holder.empty()) failure.holder = PortHolder(procRoot, known.number).value_or("");
    if (failure.call.call == SystemCall::Claim || !failure.holder.empty()) {
        const std::string how = failure.holder.empty() ? DescribeFailure(failure.call, device)
                                                       : texts::HeldBy(device, failure.holder);
        return Simulate(target, texts::InUseShort(how),
                        texts::InUse(target.name, how, device, texts::Holders::ProgramsAndPrinters));
    }
    report(texts::DirectUnclaimed(target.name, *target.base, device, DescribeFailure(failure.call, device)));
    return nullptr;
}

std::unique_ptr<CPortSlot> OpenDirect(const PortTarget& target, const SystemCalls& calls, PortMode mode,
                                      const std::filesystem::path& procRoot, const Reporter& report)
{
    if (!kHasPortIo) {
        // Asked for nothing in particular: the missing kernel port is the news.
        if (mode == PortMode::Auto) return OpenPpdev(target, calls, procRoot);
        return Simulate(target, texts::NoPortIoShort(), texts::NoPortIo(target.name));
    }
    if (!target.base) {
        return Simulate(target, texts::NoBaseForDeviceShort(target.device),
                        texts::NoBaseForDevice(target.name, target.device, target.variable));
    }
    if (const std::optional<std::string> refusal = WhyNotDirect(*target.base, procRoot)) {
        return Simulate(target, *refusal, texts::DirectRefused(target.name, *target.base, *refusal, target.variable));
    }
    std::unique_ptr<CHardwarePort> kernelClaim;
    if (const std::optional<KernelParport> known = FindKernelParport(procRoot, *target.base)) {
        if (auto refusal = ClaimForDirect(target, *known, calls, procRoot, kernelClaim, report)) return refusal;
    }
    OpenFailure failure;
    if (auto port = CDirectPort::Open(*target.base, calls, failure, std::move(kernelClaim))) {
        if (!port->LockFallback().empty()) {
            report(texts::LockElsewhere(target.name, *target.base, kLockFolders[0], port->LockFallback(),
                                        port->LockFile()));
        }
        return std::make_unique<CPortSlot>(target, Backend::Direct, std::move(port));
    }
    // A failure of the lock is told with its file, one of ioperm with the address.
    const std::string thing = failure.lockFile.empty() ? texts::HexAddress(*target.base) : failure.lockFile;
    const std::string how = DescribeFailure(failure.call, thing);
    if (failure.InUse()) {
        return Simulate(target, texts::InUseShort(how), texts::InUse(target.name, how, thing, texts::Holders::Programs));
    }
    return Simulate(target, how, texts::CallFailed(target.name, thing, failure.call));
}

// Chooses how the target is reached and opens it. A port that cannot be
// reached is told to the user and simulated; a malformed setting is simulated
// without a word here, as it was printed when the settings were read.
// procRoot holds the kernel's lists that say where direct I/O may go.
std::unique_ptr<CPortSlot> OpenPort(const PortTarget& target, const PortSettings& settings, const SystemCalls& calls,
                                    const std::filesystem::path& procRoot, const Reporter& report)
{
    if (!settings.modeError.empty()) return Simulate(target, texts::BadSetting(kModeVariable));
    if (!target.settingError.empty()) return Simulate(target, texts::BadSetting(target.variable));
    switch (settings.mode) {
    case PortMode::Simulated: return Simulate(target, texts::SimulationAsked(settings));
    case PortMode::Ppdev: return OpenPpdev(target, calls, procRoot);
    case PortMode::Direct: return OpenDirect(target, calls, settings.mode, procRoot, report);
    case PortMode::Auto: break;
    }
    // A port the kernel drives is written through the kernel, never behind
    // its driver's back; the processor's port output is for the others, when
    // the kernel has no ports to show: one it found elsewhere says the
    // address holds none.
    if (!target.device.empty()) return OpenPpdev(target, calls, procRoot);
    if (target.base) {
        const std::vector<KernelParport> ports = ListKernelParports(procRoot);
        if (!ports.empty()) return KernelPortsElsewhere(target, ports);
    }
    return OpenDirect(target, calls, settings.mode, procRoot, report);
}

}  // namespace

PortAccess KernelPortAccess(const SystemCalls& calls, std::filesystem::path procRoot)
{
    return {[procRoot](std::uint16_t address, const PortSettings& settings) {
                return FindTarget(address, settings, procRoot);
            },
            [calls, procRoot](const PortTarget& target, const PortSettings& settings, const Reporter& report) {
                return OpenPort(target, settings, calls, procRoot, report);
            }};
}

}  // namespace port
