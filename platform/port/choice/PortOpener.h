#pragma once

#include <filesystem>
#include <memory>

#include "platform/port/PortSettings.h"
#include "platform/port/PortSlot.h"
#include "platform/port/choice/PortTarget.h"
#include "platform/port/hardware/SystemCalls.h"

namespace port {

// Chooses how the target is reached and opens it. A port that cannot be
// reached is told to the user and simulated; a malformed setting is simulated
// without a word here, as it was printed when the settings were read.
// procRoot holds the kernel's lists that say where direct I/O may go.
std::unique_ptr<CPortSlot> OpenPort(const PortTarget& target, const PortSettings& settings, const SystemCalls& calls,
                                    const std::filesystem::path& procRoot);

}  // namespace port
