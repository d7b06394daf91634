// The monitor's figures of a train, from hand-made records whose time
// stamps give known answers.

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scope/TrainFigures.h"

namespace {

using port::WriteRecord;

// Checks timing figures taken from stamped port bytes against answers worked out by hand. Table
// rows hold the expected spans as Span, which Tie turns into the same kind of tuple as the
// measured figures, so one comparison covers four values. The first two tests hand records
// straight to MeasureTrain; the last fills a write log and asks MedianEdgeSpacing about its newest
// writes.
struct Span {
    std::size_t count;
    double median, minimum, maximum;
};

// Leaves out the p99, for which Span has no field; the spacing test compares it separately. Both
// overloads must list the fields in the same order.
auto Tie(const scope::SpanFigures& spans) { return std::tuple(spans.count, spans.median, spans.minimum, spans.maximum); }
auto Tie(const Span& spans) { return std::tuple(spans.count, spans.median, spans.minimum, spans.maximum); }

// Per axis: steps plus, steps minus.
using Steps = std::array<std::array<std::int64_t, 2>, 3>;

Steps StepsOf(const scope::TrainFigures& figures)
{
    Steps steps{};
    for (std::size_t axis = 0; axis < steps.size(); ++axis) {
        // Plus comes before minus, as in the tables: {0, 3} on the second axis means three minus
        // steps.
        steps[axis] = {figures.axes[axis].plus, figures.axes[axis].minus};
    }
    return steps;
}

TEST(TrainFigures, FromTheTimeStampsOfAHandMadeRecord)
{
    const struct {
        const char* name;
        // The port's byte before the first record, which decides whether the first write is an
        // edge. After 0x20, a write of 0x00 ends a pulse whose start was not recorded, so it gives
        // neither a step nor a high span.
        std::uint8_t before;
        std::vector<WriteRecord> records;
        double durationNs;
        Span high;
        Span low;
        // Two median gaps make one step: the first row's gaps 10, 20, 12, 30 and 8 have the median
        // 12, hence 1 / 24 ns. Without a pulse the rate is 0.
        double stepsPerSecond;
        Steps steps;
    } kCases[] = {
        {"uneven minus train on Y: medians, not means",
         0x00,
         {{1000, 0x0C}, {1010, 0x00}, {1030, 0x0C}, {1042, 0x00}, {1072, 0x0C}, {1080, 0x00}},
         80, {3, 10, 8, 12}, {2, 25, 20, 30}, 1 / 24e-9, {{{0, 0}, {0, 3}, {0, 0}}}},
        {"even count: the median lies between the middle two",
         0x00,
         {{0, 0x02}, {10, 0x00}, {20, 0x02}, {40, 0x00}, {50, 0x02}, {80, 0x00}, {90, 0x02}, {130, 0x00}},
         130, {4, 25, 10, 40}, {3, 10, 10, 10}, 1 / 20e-9, {{{4, 0}, {0, 0}, {0, 0}}}},
        {"a pulse begun before the train is no step and no span",
         0x20,
         {{0, 0x00}, {100, 0x20}, {150, 0x00}},
         150, {1, 50, 50, 50}, {1, 100, 100, 100}, 1 / 150e-9, {{{0, 0}, {0, 0}, {1, 0}}}},
        {"one train, two axes",
         0x00,
         {{0, 0x02}, {10, 0x00}, {20, 0x30}, {30, 0x00}},
         30, {2, 10, 10, 10}, {1, 10, 10, 10}, 1 / 20e-9, {{{1, 0}, {0, 0}, {0, 1}}}},
        {"a direction line alone is no pulse",
         0x00,
         {{0, 0x01}, {10, 0x00}, {20, 0x01}},
         20, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, {}},
        {"no writes", 0x00, {}, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, {}},
    };
    for (const auto& train : kCases) {
        SCOPED_TRACE(train.name);
        const scope::TrainFigures figures = scope::MeasureTrain(train.records, train.before);
        EXPECT_EQ(figures.writes, train.records.size());
        EXPECT_EQ(figures.durationNs, train.durationNs);
        EXPECT_EQ(Tie(figures.high), Tie(train.high));
        EXPECT_EQ(Tie(figures.low), Tie(train.low));
        // The tolerance is relative, so a row expecting 0 must match exactly.
        EXPECT_NEAR(figures.stepsPerSecond, train.stepsPerSecond, train.stepsPerSecond * 1e-12);
        EXPECT_EQ(StepsOf(figures), train.steps);
    }
}

TEST(TrainFigures, TheSpacingOfAllEdgesWithItsP99AndItsLongestGap)
{
    // Even gaps with `long` gaps of 4000 ns among them, in the middle of the train.
    const auto gaps = [](std::size_t even, std::size_t longGaps) {
        std::vector<std::uint64_t> spans(even, 10);
        spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(even / 2), longGaps, 4000);
        return spans;
    };
    const struct {
        const char* name;
        std::vector<std::uint64_t> gaps;
        Span spacing;
        // Of 100 sorted gaps the 99th is 10 when one is long and 4000 when two are, so the first
        // two rows stand on either side of the change.
        double p99;
    } kCases[] = {
        {"one preemption in a hundred gaps: the maximum, not the p99", gaps(99, 1), {100, 10, 10, 4000}, 10},
        {"two in a hundred", gaps(98, 2), {100, 10, 10, 4000}, 4000},
        {"one gap", gaps(0, 1), {1, 4000, 4000, 4000}, 4000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<WriteRecord> records{{1000, 0x02}};
        for (std::size_t index = 0; index < c.gaps.size(); ++index) {
            // Stamps build on the record before, and the bytes alternate after the opening 0x02,
            // so n gaps take n + 1 records and no write repeats a byte.
            records.push_back({records.back().ns + c.gaps[index], static_cast<std::uint8_t>(index % 2 ? 0x02 : 0x00)});
        }
        const scope::TrainFigures figures = scope::MeasureTrain(records);
        EXPECT_EQ(Tie(figures.spacing), Tie(c.spacing));
        EXPECT_EQ(figures.spacing.p99, c.p99);
    }
}

// The median gap of the last train, as the dialog learns the edge's time:
// of the train's own gaps only, in whatever order they came, an even count
// taking the mean of the two middle ones.
TEST(TrainFigures, MedianEdgeSpacingOfTheLastWritesOnly)
{
    const struct {
        const char* name;
        std::vector<std::uint64_t> stamps;
        // Counts writes, not gaps: the last 4 of 5 stamps leave the gaps 10, 20 and 30, whose
        // median is 20.
        std::size_t writes;
        std::optional<double> median;
    } kCases[] = {
        {"odd count, gaps out of order", {0, 100, 130, 400, 410, 470}, 6, 60},
        {"even count: the mean of the middle two", {0, 5, 25, 65, 75}, 5, 15},
        {"a gap before the train does not count", {0, 1000000, 1000010, 1000030, 1000060}, 4, 20},
        {"one write has no gap", {0, 10}, 1, std::nullopt},
        {"more writes asked than kept", {0, 10, 30}, 10, 15},
        // Gaps further apart than a short train's are selected, not counted.
        {"odd count, gaps microseconds apart", {0, 5000, 5010, 8000}, 4, 2990},
        {"even count, gaps microseconds apart", {0, 100, 2100, 2200, 10000}, 5, 1050},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        port::CWriteLog log(8);
        // The byte stays 0 throughout, so the expected median rests on the stamps alone, not on
        // changes of a line.
        for (const std::uint64_t ns : c.stamps) log.Append(ns, 0);
        EXPECT_EQ(scope::MedianEdgeSpacing(log, c.writes), c.median);
    }
}

}  // namespace
