#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/port/PortDescription.h"
#include "platform/port/PortSettings.h"
#include "platform/port/PortSlot.h"
#include "platform/port/SimulatedPort.h"
#include "platform/port/SystemCalls.h"

namespace port {

// Sends each write to the port its address stands for. The way to a port is
// chosen at the first write to its address and kept for the program's life;
// after that a write is a scan of a few routes and the port's own write.
// No lock: the program writes from its one thread.
class CPortRouter {
public:
    CPortRouter(PortSettings settings, const SystemCalls& calls, std::filesystem::path procRoot);

    void Write(std::uint16_t address, std::uint8_t value)
    {
        for (std::size_t index = 0; index < m_nRoutes; ++index) {
            if (m_routes[index].address == address) {
                m_routes[index].slot->Write(value);
                return;
            }
        }
        WriteFirst(address, value);
    }

    // The simulated port behind the address; nullptr until it has been
    // written, and for an address that reaches hardware or is refused.
    CSimulatedPort* Simulated(std::uint16_t address) const;
    PortDescription Describe(std::uint16_t address) const;

    // Forgets every port, releasing the devices, and starts over.
    void ResetForTesting(PortSettings settings, const SystemCalls& calls, std::filesystem::path procRoot);

private:
    struct Route {
        std::uint16_t address = 0;
        CPortSlot* slot = nullptr;
    };
    // LPT 1, LPT 2, their bases by setting, and the ports the kernel has.
    static constexpr std::size_t kMaxRoutes = 24;

    void WriteFirst(std::uint16_t address, std::uint8_t value);
    CPortSlot* Resolve(std::uint16_t address);
    const CPortSlot* Find(std::uint16_t address) const;

    std::array<Route, kMaxRoutes> m_routes{};
    std::size_t m_nRoutes = 0;
    std::vector<std::unique_ptr<CPortSlot>> m_slots;
    std::bitset<0x10000> m_refused;  // each told to the user once
    PortSettings m_settings;
    SystemCalls m_calls;
    std::filesystem::path m_procRoot;
};

namespace detail {
CPortRouter& MakeRouter();
}

// The router behind WritePortByte, set up from the environment on first use.
// Inline, as every write asks for it.
inline CPortRouter& Router()
{
    static CPortRouter& router = detail::MakeRouter();
    return router;
}

}  // namespace port
