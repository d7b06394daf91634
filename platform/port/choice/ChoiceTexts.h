#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/port/finding/KernelParports.h"
#include "platform/port/hardware/CallError.h"
#include "platform/port/PortSettings.h"

// What choosing a port tells the user, in German: why a port is simulated,
// and what to do about it. The reasons direct I/O is refused are in
// finding/FindingTexts.h, what the router says in PortTexts.h.
namespace port::texts {

// A call on the device or address failed; the port is now simulated.
std::string CallFailed(const std::string& port, const std::string& thing, const CallError& failure);

// Another program holds the port (how says what showed it); file is what
// fuser finds the holder by. A printer job may hold a port the kernel drives.
enum class Holders { Programs, ProgramsAndPrinters };
std::string InUse(const std::string& port, const std::string& how, const std::string& file, Holders holders);
std::string InUseShort(const std::string& how);
// "/dev/parport0 ist belegt von „ppdev0“", as the kernel names the holder.
std::string HeldBy(const std::string& device, const std::string& holder);

// The lock of a direct port lies in a folder other than the system's, which
// took no file (refusal is the call that failed there).
std::string LockElsewhere(const std::string& port, std::uint16_t base, const std::string& folder,
                          const std::string& refusal, const std::string& file);

// A write failed in a train: steps and writes of it had reached the port;
// the rest of the train did not, and later trains are simulated.
std::string WriteFailed(const std::string& port, const std::string& thing, const CallError& failure,
                        std::int64_t steps, std::uint64_t writes);
// The same for the monitor, after the failure DescribeFailure tells.
std::string GivenUpAfter(std::int64_t steps);

// The kernel knows no parallel port at the base; variable can point elsewhere.
std::string NoKernelPort(const std::string& port, std::uint16_t base, const std::string& variable);

// The kernel knows parallel ports, but none at the base: ports names them,
// each with the option that uses it.
std::string KernelPortsElsewhere(const std::string& port, std::uint16_t base, const std::string& variable,
                                 const std::vector<KernelParport>& ports);

// Direct I/O asked for on a processor without port instructions.
std::string NoPortIo(const std::string& port);

// Direct I/O asked for on a device whose base the kernel does not tell.
std::string NoBaseForDevice(const std::string& port, const std::string& device, const std::string& variable);

// Direct I/O refused at base for the reason WhyNotDirect gives.
std::string DirectRefused(const std::string& port, std::uint16_t base, const std::string& reason,
                          const std::string& variable);

// Direct I/O at base, which the kernel drives as device, goes on without the
// kernel's claim (why: the call that failed on the device).
std::string DirectUnclaimed(const std::string& port, std::uint16_t base, const std::string& device,
                            const std::string& why);

// Why a port is simulated or refused, in a few words, as the monitor shows it
// after "simuliert: ". A failed call is told by DescribeFailure.
std::string SimulationAsked(const PortSettings& settings);
std::string BadSetting(const std::string& variable);
std::string NoKernelPortShort(std::uint16_t base);
std::string KernelPortsElsewhereShort(std::uint16_t base, const std::vector<KernelParport>& ports);
std::string NoPortIoShort();
std::string NoBaseForDeviceShort(const std::string& device);

}  // namespace port::texts
