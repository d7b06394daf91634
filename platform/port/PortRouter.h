#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/port/choice/PortAccess.h"
#include "platform/port/choice/PortSlot.h"
#include "platform/port/choice/PortTarget.h"
#include "platform/port/PortDescription.h"
#include "platform/port/PortReporter.h"
#include "platform/port/PortSettings.h"
#include "platform/port/record/PortRecord.h"

namespace port {

// Sends each write to the port its address stands for. The way to a port is
// chosen at the first write to its address and kept for the program's life;
// after that a write is a scan of a few routes and the port's own write.
// No lock: the program writes from its one thread.
class CPortRouter {
public:
    // What the ports have to tell goes to report, for the router's life.
    CPortRouter(PortSettings settings, PortAccess access, Reporter report = PrintReport);
    CPortRouter(PortSettings settings, const SystemCalls& calls, std::filesystem::path procRoot,
                Reporter report = PrintReport)
        : CPortRouter(std::move(settings), KernelPortAccess(calls, std::move(procRoot)), std::move(report))
    {
    }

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

    // Tells every port that a train is over: one that lost its hardware in
    // it is simulated from the next write on.
    void BetweenTrains()
    {
        for (const auto& slot : m_slots) slot->BetweenTrains();
    }

    // Chooses the way to the address's port as its first write would, and
    // tells the user what that write would; writes nothing.
    PortDescription Resolve(std::uint16_t address);

    // The simulated port behind the address; nullptr until the address is
    // resolved, and for one that reaches hardware or is refused.
    const CPortRecord* Simulated(std::uint16_t address) const;
    // Every write to the address's port, whatever reaches it; nullptr
    // until the address is resolved, and for a refused one.
    const CPortRecord* Record(std::uint16_t address) const;
    PortDescription Describe(std::uint16_t address) const;

    // Cheap to poll between trains: they only grow.
    std::uint64_t Changes() const { return m_events.changes; }
    std::uint64_t SimulatedCount() const { return m_events.simulated; }

    // Tells the user, through the router's reporter.
    void Report(const std::string& germanText) const { m_report(germanText); }

private:
    struct Route {
        std::uint16_t address = 0;
        CPortSlot* slot = nullptr;
    };
    // LPT 1, LPT 2, their bases by setting, and the ports the kernel has.
    static constexpr std::size_t kMaxRoutes = 24;

    void WriteFirst(std::uint16_t address, std::uint8_t value);
    CPortSlot* AddRoute(std::uint16_t address);
    const CPortSlot* Find(std::uint16_t address) const;

    std::array<Route, kMaxRoutes> m_routes{};
    std::size_t m_nRoutes = 0;
    std::vector<std::unique_ptr<CPortSlot>> m_slots;
    std::bitset<0x10000> m_refused;  // each told to the user once
    PortEvents m_events;
    PortSettings m_settings;
    PortAccess m_access;
    Reporter m_report;
};

namespace detail {
// Until one is installed: a router that reaches no port and says so once on
// stderr, so that a write is never through a null pointer nor checked for one.
extern CPortRouter g_noRouter;
// Set by CInstalledRouter alone.
inline CPortRouter* g_pInstalledRouter = &g_noRouter;
}  // namespace detail

// The router behind WritePortByte: the one installed last. Inline and one
// load, as every write asks.
inline CPortRouter& Router()
{
    return *detail::g_pInstalledRouter;
}

// A router that WritePortByte writes through for its life; the one installed
// before it comes back after it. The application context installs the
// program's, made from the command line's settings; a test or a benchmark
// installs its own.
class CInstalledRouter final : public CPortRouter {
public:
    template <class... Args>
    explicit CInstalledRouter(Args&&... args)
        : CPortRouter(std::forward<Args>(args)...)
        , m_pBefore(std::exchange(detail::g_pInstalledRouter, this))
    {
    }
    ~CInstalledRouter() { detail::g_pInstalledRouter = m_pBefore; }
    CInstalledRouter(const CInstalledRouter&) = delete;
    CInstalledRouter& operator=(const CInstalledRouter&) = delete;

private:
    CPortRouter* m_pBefore;
};

}  // namespace port
