/*
 * Builds the simulated port, whose log gets the capacity given.
 */
#include "platform/port/SimulatedPort.h"

namespace port {

CSimulatedPort::CSimulatedPort(std::size_t logCapacity)
    : m_log(logCapacity)
{
}

}  // namespace port
