/*
 * Sets up a slot either on a hardware backend or as simulated with its reason and report, and
 * turns the first into the second when a call fails.
 */
#include "platform/port/PortSlot.h"

#include <utility>

#include "platform/port/PortReporter.h"
#include "platform/port/PortTexts.h"

namespace port {

// m_target is declared before m_description, so the description reads the member already filled,
// not the parameter moved from.
CPortSlot::CPortSlot(PortTarget target, Backend backend, std::unique_ptr<CHardwarePort> hardware)
    : m_target(std::move(target))
    , m_description{backend, m_target.device, m_target.base, {}, {}}
    , m_pHardware(std::move(hardware))
{
}

CPortSlot::CPortSlot(PortTarget target, std::string reason, std::string report)
    : m_target(std::move(target))
    , m_description{Backend::Simulated, m_target.device, m_target.base, std::move(reason), std::move(report)}
{
}

void CPortSlot::FallBack(const CallError& failure)
{
    // Taken before the backend changes below: a ppdev port is named by its device, another by its
    // base address.
    const std::string thing = m_description.backend == Backend::Ppdev ? m_target.device
                                                                      : texts::HexAddress(m_target.base.value_or(0));
    m_description.backend = Backend::Simulated;
    m_description.reason = DescribeFailure(failure, thing);
    m_description.report = texts::CallFailed(m_target.name, thing, failure);
    // Releases the device now: nothing will be written to it again.
    m_pHardware.reset();
    if (m_pEvents) {
        ++m_pEvents->changes;
        ++m_pEvents->simulated;
    }
    Report(m_description.report);
}

}  // namespace port
