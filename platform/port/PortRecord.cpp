/*
 * Sizes the record's log once, when the record is made.
 */
#include "platform/port/PortRecord.h"

namespace port {

CPortRecord::CPortRecord(std::size_t logCapacity)
    : m_log(logCapacity)
{
}

}  // namespace port
