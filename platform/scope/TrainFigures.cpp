#include "platform/scope/TrainFigures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "jog/wiring/StepDecoder.h"

namespace scope {
namespace {

// Gaps within this range of each other are counted rather than selected.
constexpr std::size_t kCountedRangeNs = 1024;

constexpr std::uint8_t StepLines()
{
    std::uint8_t lines = 0;
    for (int axis = 0; axis < lpt::kAxes; ++axis) lines |= lpt::StepLine(axis);
    return lines;
}

SpanFigures Spread(std::vector<double> spans)
{
    SpanFigures figures;
    figures.count = spans.size();
    if (spans.empty()) return figures;
    std::sort(spans.begin(), spans.end());
    const std::size_t middle = spans.size() / 2;
    figures.median = spans.size() % 2 ? spans[middle] : (spans[middle - 1] + spans[middle]) / 2;
    figures.minimum = spans.front();
    figures.maximum = spans.back();
    // Nearest rank: a span that happened, never one made up between two.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(spans.size())));
    figures.p99 = spans[std::max<std::size_t>(rank, 1) - 1];
    return figures;
}

}  // namespace

TrainFigures MeasureTrain(std::span<const port::WriteRecord> records, std::uint8_t linesBefore)
{
    TrainFigures figures;
    figures.writes = records.size();
    if (records.empty()) return figures;
    figures.durationNs = static_cast<double>(records.back().ns - records.front().ns);

    std::vector<double> highs;
    std::vector<double> lows;
    std::vector<double> gaps;
    gaps.reserve(records.size());
    for (std::size_t index = 1; index < records.size(); ++index) {
        gaps.push_back(static_cast<double>(records[index].ns - records[index - 1].ns));
    }
    std::optional<std::uint64_t> lastEdge;  // a span that began before the train is not measured
    std::size_t rises = 0;
    std::uint8_t before = linesBefore;
    for (const port::WriteRecord& record : records) {
        for (int axis = 0; axis < lpt::kAxes; ++axis) {
            const int step = lpt::CStepDecoder::Step(axis, before, record.value);
            if (step > 0) ++figures.axes[axis].plus;
            if (step < 0) ++figures.axes[axis].minus;
        }
        const bool wasHigh = before & StepLines();
        const bool isHigh = record.value & StepLines();
        if (isHigh != wasHigh) {
            if (lastEdge) (isHigh ? lows : highs).push_back(static_cast<double>(record.ns - *lastEdge));
            lastEdge = record.ns;
            if (isHigh) ++rises;
        }
        before = record.value;
    }
    figures.high = Spread(std::move(highs));
    figures.low = Spread(std::move(lows));
    figures.spacing = Spread(std::move(gaps));
    if (rises > 0) figures.stepsPerSecond = lpt::StepsPerSecond(figures.spacing.median);
    return figures;
}

std::optional<double> MedianEdgeSpacing(const port::CWriteLog& log, std::size_t writes)
{
    const std::size_t kept = std::min<std::size_t>(writes, log.Size());
    if (kept < 2) return std::nullopt;
    // After every train, queued ones too: whole nanoseconds, in a buffer
    // kept from the last train, and the median alone, without sorting every gap.
    thread_local std::vector<std::uint64_t> gaps;
    gaps.resize(kept - 1);
    std::uint64_t before = log.At(log.Total() - kept).ns;
    for (std::size_t index = 0; index < gaps.size(); ++index) {
        const std::uint64_t ns = log.At(log.Total() - kept + 1 + index).ns;
        gaps[index] = ns - before;
        before = ns;
    }
    // The gaps of a short train lie within a few hundred nanoseconds of each
    // other: counted, the median is found without moving one of them.
    const auto [least, most] = std::minmax_element(gaps.begin(), gaps.end());
    if (*most - *least < kCountedRangeNs) {
        std::array<std::uint32_t, kCountedRangeNs> counts{};
        for (const std::uint64_t gap : gaps) ++counts[gap - *least];
        // The gaps numbered size / 2 and, for an even count, the one before it, from 0 in order.
        const std::size_t upper = gaps.size() / 2;
        const std::size_t lower = gaps.size() % 2 ? upper : upper - 1;
        std::optional<std::uint64_t> lowerGap;
        std::size_t seen = 0;
        for (std::size_t offset = 0;; ++offset) {
            seen += counts[offset];
            if (!lowerGap && seen > lower) lowerGap = *least + offset;
            if (seen > upper) return (static_cast<double>(*lowerGap) + static_cast<double>(*least + offset)) / 2;
        }
    }
    const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    if (gaps.size() % 2) return static_cast<double>(*middle);
    return (static_cast<double>(*std::max_element(gaps.begin(), middle)) + static_cast<double>(*middle)) / 2;
}

}  // namespace scope
