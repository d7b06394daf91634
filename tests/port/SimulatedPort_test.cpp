/*
 * Checks the simulated port in parts and as a whole: bytes fed to a step decoder become positions,
 * jogs end in the decoder of the selected port, and a fixed ring keeps the latest writes. Decoder
 * and log are driven directly and also through CPortRecord, whose Write feeds both. The jog test
 * needs its order: fake kernel reset, router installed, then the jogs, and the records read while
 * that router still exists.
 */
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "platform/port/PortRouter.h"
#include "platform/port/record/PortRecord.h"
#include "tests/support/FakeKernel.h"

namespace {

using Positions = std::array<std::int64_t, 3>;

Positions PositionsOf(const lpt::CStepDecoder& decoder)
{
    return {decoder.Position(JogAxis::X), decoder.Position(JogAxis::Y), decoder.Position(JogAxis::Z)};
}

// X steps on 0x02 with direction 0x01, Y on 0x08 with 0x04, Z on 0x20 with 0x10; a high direction
// line means minus. A direction raised in the same byte as the edge already counts, so 0x03 from
// rest gives -1. In the all-axes row 0x2A steps plus twice and 0x3F minus once: 1 + 1 - 1 = 1.
TEST(StepDecoder, StepsOnRisingStepLinesInTheDirectionOfThatMoment)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> lines;
        Positions positions;
    } kCases[] = {
        {"plus pulse", {0x02, 0x00}, {1, 0, 0}},
        {"minus pulse", {0x03, 0x00}, {-1, 0, 0}},
        {"a step line held high is one step", {0x08, 0x08, 0x08, 0x00}, {0, 1, 0}},
        {"a direction line alone is no step", {0x10, 0x00, 0x10}, {0, 0, 0}},
        {"direction raised after the edge does not turn it", {0x20, 0x30, 0x00}, {0, 0, 1}},
        {"direction raised before the edge does", {0x10, 0x30, 0x00}, {0, 0, -1}},
        {"all three axes in one byte", {0x2A, 0x00, 0x2A, 0x00, 0x3F}, {1, 1, 1}},
        {"D6 and D7 drive nothing", {0xC0, 0x00, 0xC0}, {0, 0, 0}},
    };
    for (const auto& sequence : kCases) {
        SCOPED_TRACE(sequence.name);
        // Position and previous lines carry over from one Feed to the next, so each row needs a
        // decoder of its own.
        lpt::CStepDecoder decoder;
        for (const std::uint8_t lines : sequence.lines) decoder.Feed(lines);
        EXPECT_EQ(PositionsOf(decoder), sequence.positions);
        // The last byte is kept whole, D6 and D7 included: the last row expects 0xC0 although
        // nothing moved.
        EXPECT_EQ(decoder.Lines(), sequence.lines.back());
    }
}

TEST(SimulatedPort, FollowsAMixOfJogsOnAllAxesForEachPort)
{
    fake::ResetKernel();
    // The jogger is given no router; its writes reach this one through port::Router(), so it must
    // live until the records below have been read.
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), fake::Calls(), "/nonexistent");
    CAxisJogger jogger;
    jogger.SetLoopCount(0);
    jogger.SelectPort(0);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    jogger.Jog(JogAxis::X, JogDirection::Minus);
    jogger.Jog(JogAxis::Y, JogDirection::Minus);
    jogger.Jog(JogAxis::Z, JogDirection::Minus);
    jogger.Jog(JogAxis::Z, JogDirection::Minus);
    jogger.Jog(JogAxis::Z, JogDirection::Plus);
    jogger.SelectPort(1);
    jogger.Jog(JogAxis::Y, JogDirection::Plus);

    const port::CPortRecord* lpt1 = port::Router().Simulated(0x378);
    const port::CPortRecord* lpt2 = port::Router().Simulated(0x278);
    ASSERT_TRUE(lpt1 && lpt2);
    // One jog is 400 steps: X went plus, plus, minus for 400, Y once minus, Z minus, minus, plus
    // for -400. The jog after SelectPort(1) shows on the second port alone.
    EXPECT_EQ(PositionsOf(lpt1->Decoder()), (Positions{400, -400, -400}));
    EXPECT_EQ(PositionsOf(lpt2->Decoder()), (Positions{0, 400, 0}));
    EXPECT_EQ(lpt1->Decoder().Lines(), 0x00);
}

TEST(WriteLog, KeepsTheNewestWritesOldestFirstInItsFixedRing)
{
    port::CWriteLog log(4);
    const auto kept = [&log] {
        std::vector<std::uint8_t> values;
        log.ForEach([&](const port::WriteRecord& record) {
            // Each stamp is ten times its value, so a stamp that parts from its value is noticed.
            EXPECT_EQ(record.ns, record.value * std::uint64_t{10});
            values.push_back(record.value);
        });
        return values;
    };
    for (std::uint8_t value = 0; value < 3; ++value) log.Append(value * std::uint64_t{10}, value);
    EXPECT_EQ(kept(), (std::vector<std::uint8_t>{0, 1, 2}));
    for (std::uint8_t value = 3; value < 10; ++value) log.Append(value * std::uint64_t{10}, value);
    // Ten writes into four places leave the last four, oldest first, while Total still counts all
    // ten.
    EXPECT_EQ(kept(), (std::vector<std::uint8_t>{6, 7, 8, 9}));
    EXPECT_EQ(log.Total(), 10u);
    EXPECT_EQ(log.Capacity(), 4u);
}

TEST(SimulatedPort, StaysBoundedAndStampsInOrderOverManyTrains)
{
    port::CPortRecord simulated;
    const std::size_t capacity = simulated.Log().Capacity();
    // Three full turns and seven writes more, so the ring has wrapped and stops off a turn's
    // boundary. The last check needs an even capacity: the number of writes is then odd and ends
    // on 0x02.
    const std::uint64_t writes = 3 * capacity + 7;
    for (std::uint64_t index = 0; index < writes; ++index) simulated.Write(index % 2 ? 0x00 : 0x02);

    EXPECT_EQ(simulated.Log().Size(), capacity);
    EXPECT_EQ(simulated.Log().Capacity(), capacity);
    EXPECT_EQ(simulated.Log().Total(), writes);
    // Even indexes raise the X step line. With a capacity of 4 there would be 19 writes, indexes 0
    // to 18, and (19 + 1) / 2 = 10 steps.
    EXPECT_EQ(simulated.Decoder().Position(JogAxis::X), static_cast<std::int64_t>((writes + 1) / 2));
    std::uint64_t previous = 0;
    // Gathered in one flag, so a broken order fails once and not once for each record. Equal
    // stamps are accepted.
    bool inOrder = true;
    simulated.Log().ForEach([&](const port::WriteRecord& record) {
        inOrder = inOrder && record.ns >= previous;
        previous = record.ns;
    });
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(simulated.Log()[capacity - 1].value, 0x02) << "the last write is the newest";
}

}  // namespace
