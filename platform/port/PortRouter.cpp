/*
 * Chooses a way for each address once and keeps it in a table of routes. WriteFirst and Resolve
 * both go through AddRoute, which finds the target, then shares the slot of the same port or opens
 * a new one. An address without a way is marked as refused instead. The lookups after it only read
 * this state.
 */
#include "platform/port/PortRouter.h"

#include <cstdio>
#include <utility>

#include "platform/port/PortTexts.h"

namespace port {

// Its find function gives no target, so the open function left empty here is not reached, and the
// reporter that does nothing keeps the refusals quiet.
CPortRouter detail::g_noRouter(
    PortSettings{},
    PortAccess{[told = false](std::uint16_t, const PortSettings&) mutable -> std::optional<PortTarget> {
                   if (!std::exchange(told, true)) {
                       std::fputs("Achsprobe: a port write came before any port router was installed; "
                                  "nothing is written.\n",
                                  stderr);
                   }
                   return std::nullopt;
               },
               {}},
    [](const std::string&) {});

CPortRouter::CPortRouter(PortSettings settings, PortAccess access, Reporter report)
    : m_settings(std::move(settings)), m_access(std::move(access)), m_report(std::move(report))
{
    PrintSettingErrors(m_settings);
}

void CPortRouter::WriteFirst(std::uint16_t address, std::uint8_t value)
{
    // A refused address has no route, so each write to it comes here again and is dropped without
    // a new report.
    if (m_refused[address]) return;
    if (CPortSlot* slot = AddRoute(address)) slot->Write(value);
}

PortDescription CPortRouter::Resolve(std::uint16_t address)
{
    if (!Find(address) && !m_refused[address]) AddRoute(address);
    return Describe(address);
}

CPortSlot* CPortRouter::AddRoute(std::uint16_t address)
{
    // Counted before the outcome is known, so a refusal is a change too.
    ++m_events.changes;
    const std::optional<PortTarget> target = m_access.find(address, m_settings);
    // A full table refuses as well: after 24 routes, the next new address gets none.
    if (!target || m_nRoutes == kMaxRoutes) {
        m_refused.set(address);
        Report(texts::Refused(address));
        return nullptr;
    }
    CPortSlot* slot = nullptr;
    for (const auto& open : m_slots) {
        if (open->Target().SamePortAs(*target)) slot = open.get();
    }
    if (!slot) {
        slot = m_slots.emplace_back(m_access.open(*target, m_settings, m_report)).get();
        // The slot is handed pointers to this router's members, so the router must stay where it
        // is in memory.
        slot->CountEventsIn(&m_events, &m_report);
        if (!slot->Description().report.empty()) Report(slot->Description().report);
    }
    // Counted by address, not by slot: two addresses on one simulated port add 2.
    if (slot->Simulated()) ++m_events.simulated;
    m_routes[m_nRoutes++] = {address, slot};
    return slot;
}

const CPortSlot* CPortRouter::Find(std::uint16_t address) const
{
    for (std::size_t index = 0; index < m_nRoutes; ++index) {
        if (m_routes[index].address == address) return m_routes[index].slot;
    }
    return nullptr;
}

const CPortRecord* CPortRouter::Simulated(std::uint16_t address) const
{
    const CPortSlot* slot = Find(address);
    return slot ? slot->Simulated() : nullptr;
}

const CPortRecord* CPortRouter::Record(std::uint16_t address) const
{
    const CPortSlot* slot = Find(address);
    return slot ? &slot->Record() : nullptr;
}

PortDescription CPortRouter::Describe(std::uint16_t address) const
{
    if (const CPortSlot* slot = Find(address)) return slot->Description();
    if (m_refused[address]) return {Backend::Refused, {}, {}, texts::UnknownAddress(address), texts::Refused(address)};
    return {};
}

}  // namespace port
