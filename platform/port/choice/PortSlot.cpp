/*
 * Keeps one port's record, description and hardware handle in step as the port turns from real to
 * simulated. Write sends a value to the hardware and records it only on success; a failure goes to
 * FallBack, which drops the hardware and rewrites the description. BetweenTrains has to run
 * between trains, since it sets the marks FallBack measures from and ends the silence after a
 * loss.
 */
#include "platform/port/choice/PortSlot.h"

#include <cstdlib>
#include <utility>

#include "platform/port/choice/ChoiceTexts.h"
#include "platform/port/PortReporter.h"

namespace port {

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

void CPortSlot::BetweenTrains()
{
    m_bTrainCut = false;
    m_nTrainStart = m_record.Log().Total();
    for (int axis = 0; axis < lpt::kAxes; ++axis) {
        m_trainStartPositions[axis] = m_record.Decoder().Position(static_cast<JogAxis>(axis));
    }
}

void CPortSlot::FallBack(const CallError& failure)
{
    // A train moves one axis one way: its steps are how far that axis went.
    std::int64_t steps = 0;
    for (int axis = 0; axis < lpt::kAxes; ++axis) {
        // Distance from the mark, whichever way the axis ran: from 100 to 87 counts 13 steps.
        steps += std::abs(m_record.Decoder().Position(static_cast<JogAxis>(axis)) - m_trainStartPositions[axis]);
    }
    // The failed value is not counted, as Write records only after success.
    const std::uint64_t writes = m_record.Log().Total() - m_nTrainStart;
    m_record.MarkLost();
    m_bTrainCut = true;

    // Chosen before the backend is overwritten below, which would otherwise always select the
    // address.
    const std::string thing = m_description.backend == Backend::Ppdev ? m_target.device
                                                                      : texts::HexAddress(m_target.base.value_or(0));
    m_description.backend = Backend::Simulated;
    m_description.reason = DescribeFailure(failure, thing) + " – " + texts::GivenUpAfter(steps);
    m_description.report = texts::WriteFailed(m_target.name, thing, failure, steps, writes);
    // Releases the device now: nothing will be written to it again.
    m_pHardware.reset();
    if (m_pEvents) {
        ++m_pEvents->changes;
        ++m_pEvents->simulated;
    }
    if (m_pReport) (*m_pReport)(m_description.report);
}

}  // namespace port
