#include "platform/realtime/FairShare.h"

#include <algorithm>

namespace realtime {

CFairShare::Verdict CFairShare::Judge(std::int64_t nowNs, double expectedNs, int cpus) const
{
    // With more CPUs the scheduler alone judges a train, an unknown length too.
    if (cpus > 1) return Verdict::Raise;
    if (!(expectedNs <= kShortOnOneCpuNs)) return Verdict::TooLongForOneCpu;
    if (!m_raised.empty()) {
        const Span& last = m_raised.back();
        if (nowNs - last.end < last.end - last.start) return Verdict::Yield;
    }
    // The second that ends with this train.
    const double windowStart = static_cast<double>(nowNs) + expectedNs - kSecondNs;
    double raisedNs = expectedNs;
    for (const Span& span : m_raised) {
        raisedNs += std::max(0.0, static_cast<double>(span.end) - std::max(windowStart, static_cast<double>(span.start)));
    }
    return raisedNs <= kShareOnOneCpu * kSecondNs ? Verdict::Raise : Verdict::Yield;
}

void CFairShare::Ran(std::int64_t startNs, std::int64_t endNs)
{
    m_raised.push_back({startNs, std::max(startNs, endNs)});
    // The latest is kept for the pause after it, however old.
    while (m_raised.size() > 1 && m_raised.front().end < endNs - kSecondNs) m_raised.pop_front();
}

}  // namespace realtime
