#include <csignal>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "jog/TrainStop.h"
#include "tests/support/RecordingPort.h"

namespace {

using Trace = std::vector<std::uint8_t>;

constexpr std::uint16_t kLpt1 = 0x378;
constexpr std::uint16_t kLpt2 = 0x278;

// Every test starts from ports that have never been written.
void FreshPorts() { testport::Writes().clear(); }

Trace Written(std::uint16_t address)
{
    Trace values;
    for (const testport::Write& write : testport::Writes()) {
        if (write.port == address) values.push_back(write.value);
    }
    return values;
}

// 400 pulses: the pulse value, then all lines low.
Trace Train(std::uint8_t pulse)
{
    Trace values;
    for (int step = 0; step < 400; ++step) {
        values.push_back(pulse);
        values.push_back(0x00);
    }
    return values;
}

Trace operator+(Trace first, const Trace& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Empty when equal; else where the traces part, readable in a failure.
std::string Difference(const Trace& actual, const Trace& expected)
{
    std::ostringstream out;
    out << std::hex;
    for (std::size_t index = 0; index < actual.size() && index < expected.size(); ++index) {
        if (actual[index] != expected[index]) {
            out << "write " << std::dec << index << std::hex << " is 0x" << int{actual[index]} << ", expected 0x"
                << int{expected[index]};
            return out.str();
        }
    }
    if (actual.size() != expected.size()) out << std::dec << actual.size() << " writes, expected " << expected.size();
    return out.str();
}

struct JogCase {
    const char* name;
    JogAxis axis;
    JogDirection direction;
    std::int32_t entry;
    std::uint16_t address;
    std::uint16_t otherAddress;
    std::uint8_t pulse;
};

constexpr JogCase kJogCases[] = {
    {"+X on LPT 1", JogAxis::X, JogDirection::Plus, 0, kLpt1, kLpt2, 0x02},
    {"-X on LPT 1", JogAxis::X, JogDirection::Minus, 0, kLpt1, kLpt2, 0x03},
    {"+Y on LPT 1", JogAxis::Y, JogDirection::Plus, 0, kLpt1, kLpt2, 0x08},
    {"-Y on LPT 1", JogAxis::Y, JogDirection::Minus, 0, kLpt1, kLpt2, 0x0C},
    {"+Z on LPT 1", JogAxis::Z, JogDirection::Plus, 0, kLpt1, kLpt2, 0x20},
    {"-Z on LPT 1", JogAxis::Z, JogDirection::Minus, 0, kLpt1, kLpt2, 0x30},
    {"+X on LPT 2", JogAxis::X, JogDirection::Plus, 1, kLpt2, kLpt1, 0x02},
    {"-X on LPT 2", JogAxis::X, JogDirection::Minus, 1, kLpt2, kLpt1, 0x03},
    {"+Y on LPT 2", JogAxis::Y, JogDirection::Plus, 1, kLpt2, kLpt1, 0x08},
    {"-Y on LPT 2", JogAxis::Y, JogDirection::Minus, 1, kLpt2, kLpt1, 0x0C},
    {"+Z on LPT 2", JogAxis::Z, JogDirection::Plus, 1, kLpt2, kLpt1, 0x20},
    {"-Z on LPT 2", JogAxis::Z, JogDirection::Minus, 1, kLpt2, kLpt1, 0x30},
};

// At loop count 0 a train is its 800 writes back to back; a wait that
// wrapped its counter at 0 would make each train take hours instead.
TEST(AxisJogger, EachJogWritesItsTrainToTheChosenPortOnly)
{
    for (const JogCase& jog : kJogCases) {
        SCOPED_TRACE(jog.name);
        FreshPorts();
        CAxisJogger jogger;
        jogger.SelectPort(jog.entry);
        jogger.SetLoopCount(0);
        jogger.Jog(jog.axis, jog.direction);
        EXPECT_EQ(Difference(Written(jog.address), Train(jog.pulse)), "");
        EXPECT_TRUE(Written(jog.otherAddress).empty()) << "the other port was written";
    }
}

// Nothing carries over between trains, not even the direction line.
TEST(AxisJogger, JogsInARowRepeatTheWholeTrain)
{
    FreshPorts();
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(3);
    jogger.Jog(JogAxis::X, JogDirection::Minus);
    jogger.Jog(JogAxis::X, JogDirection::Minus);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    EXPECT_EQ(Difference(Written(kLpt1), Train(0x03) + Train(0x03) + Train(0x02)), "");
}

TEST(AxisJogger, SelectPortTakesEntryZeroAsLpt1AndEverythingElseAsLpt2)
{
    constexpr struct {
        std::int32_t entry;
        std::int32_t address;
    } kCases[] = {
        {0, 0x378},
        {1, 0x278},
        {-1, 0x278},  // no entry selected
        {2, 0x278},
        {std::numeric_limits<std::int32_t>::min(), 0x278},
        {std::numeric_limits<std::int32_t>::max(), 0x278},
    };
    CAxisJogger jogger;
    EXPECT_EQ(jogger.PortAddress(), 0) << "no port before one is chosen";
    for (const auto& selection : kCases) {
        SCOPED_TRACE(selection.entry);
        jogger.SelectPort(selection.address == 0x378 ? 1 : 0);
        jogger.SelectPort(selection.entry);
        EXPECT_EQ(jogger.PortAddress(), selection.address);
    }
}

TEST(AxisJogger, LoopCountStartsAt200000AndTakesTheWholeRange)
{
    CAxisJogger jogger;
    EXPECT_EQ(jogger.LoopCount(), 200000u);
    for (const std::uint32_t count : {0u, 1u, std::numeric_limits<std::uint32_t>::max()}) {
        jogger.SetLoopCount(count);
        EXPECT_EQ(jogger.LoopCount(), count);
    }
}

// The counter must stop at equality, never wrap and go on.
TEST(AxisJogger, TheWaitLoopStopsAtItsLimitAndNeverWraps)
{
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        std::uint32_t from, limit, stop;
    };
    // The last passes of a wait at the largest count, without the seconds of the first ones.
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 5, 5}, {7, 5, 7}, {kMax - 3, kMax, kMax}, {kMax, kMax, kMax}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const volatile std::uint32_t limit = c.limit;
        EXPECT_EQ(CountUpTo(c.from, limit), c.stop);
    }
}

// Only a process being ended stops a train: once the step under way has
// ended with its lines low; what went out is told.
TEST(AxisJogger, AnEndingProcessStopsTheTrainAtItsNextWrite)
{
    struct Case {
        std::size_t stopAfter;   // writes; 0: before the train
        int writes;
    };
    const Case cases[] = {{0, 0}, {1, 2}, {254, 254}, {797, 798}, {799, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAfter);
        FreshPorts();
        CAxisJogger jogger;
        jogger.SelectPort(0);
        jogger.SetLoopCount(10);
        if (c.stopAfter == 0) StopTrains(SIGTERM);
        testport::OnWrite([&c](std::size_t writes) {
            if (writes == c.stopAfter) StopTrains(SIGINT);
        });
        EXPECT_EQ(jogger.Jog(JogAxis::Y, JogDirection::Minus), c.writes);
        EXPECT_EQ(Written(kLpt1).size(), static_cast<std::size_t>(c.writes));
        if (c.writes > 0) {
            EXPECT_EQ(Written(kLpt1).back(), 0x00);
        }
        testport::OnWrite({});
        ResumeTrains();
    }
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    EXPECT_EQ(jogger.Jog(JogAxis::X, JogDirection::Plus), 800) << "a run that goes on runs whole trains";
}

// The end of the run is named after the signal that began it: a second
// Ctrl+C while the run ends does not rename it.
TEST(AxisJogger, TheFirstEndSignalIsTheOneThatCounts)
{
    StopTrains(SIGTERM);
    StopTrains(SIGINT);
    EXPECT_EQ(TrainsStoppedBy(), SIGTERM);
    ResumeTrains();
    EXPECT_EQ(TrainsStoppedBy(), 0);
}

}  // namespace
