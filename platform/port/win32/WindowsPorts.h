#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/port/choice/PortAccess.h"
#include "platform/port/win32/InpOut.h"

namespace port {

// Windows has no list of ports to ask: LPT 1 and LPT 2, at their usual
// addresses or the bases the settings give them, are all there is.
std::optional<PortTarget> FindLptTarget(std::uint16_t address, const PortSettings& settings);

// Through inpout32.dll and its driver: Windows NT lets no program write a
// port itself. Without them the port is told to the user and simulated.
std::unique_ptr<CPortSlot> OpenInpOutPort(const PortTarget& target, const PortSettings& settings,
                                          const LibraryCalls& calls);

PortAccess InpOutPortAccess(const LibraryCalls& calls);

}  // namespace port
