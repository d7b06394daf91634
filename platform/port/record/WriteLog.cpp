#include "platform/port/record/WriteLog.h"

#include <algorithm>

namespace port {

CWriteLog::CWriteLog(std::size_t capacity)
    : m_nCapacity(std::max<std::size_t>(capacity, 1))
    , m_records(new WriteRecord[m_nCapacity])
{
}

std::size_t CWriteLog::Size() const
{
    return m_nTotal < m_nCapacity ? static_cast<std::size_t>(m_nTotal) : m_nCapacity;
}

const WriteRecord& CWriteLog::operator[](std::size_t index) const
{
    // Until the ring is full the oldest record sits at 0, after that at m_nNext.
    const std::size_t oldest = m_nTotal < m_nCapacity ? 0 : m_nNext;
    // Read for every write after each train: a compare, not a division.
    const std::size_t slot = oldest + index;
    return m_records[slot < m_nCapacity ? slot : slot - m_nCapacity];
}

void CWriteLog::Clear()
{
    m_nNext = 0;
    m_nTotal = 0;
}

}  // namespace port
