// The dump's names and its time unit, which decide how a reader shows it and
// how many samples PulseView makes of it.

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jog/PortOutput.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/RecordingFile.h"
#include "platform/scope/VcdWriter.h"

namespace {

// Checks the text dump of port writes: how its time unit is chosen, how signals are named and
// stamped, and which ports a saved recording includes. VarNames pulls the signal names out of the
// $var lines, skipping lines with fewer than five words or another keyword. The tests use it on a
// bare header and on a whole recording made by writing through the port router.
std::vector<std::string> VarNames(const std::string& header)
{
    std::vector<std::string> names;
    std::istringstream lines(header);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword, type, width, id, name;
        if (words >> keyword >> type >> width >> id >> name && keyword == "$var") names.push_back(name);
    }
    return names;
}

// Stamps are cut down to whole units from the first edge. For 0, 999 and 1001, a unit of 100 gives
// 0, 9 and 10, while 1000 would put the first two both at 0. With no edge or one, nothing limits
// the unit and the answer is one second.
TEST(VcdUnit, IsTheCoarsestPowerOfTenThatKeepsEveryTwoEdgesApart)
{
    constexpr std::uint64_t kUs = 1000;
    constexpr std::uint64_t kS = 1'000'000'000;
    const struct {
        const char* name;
        std::vector<std::uint64_t> edges;
        std::uint64_t unit;
    } kCases[] = {
        {"no edge", {}, kS},
        {"one edge", {5}, kS},
        {"edges 60 us apart", {1000, 61000, 121000}, 10 * kUs},
        {"two edges 2 ns apart across a microsecond", {0, 999, 1001}, 100},
        {"counted from the first edge, not from 0", {1'000'000'500, 1'000'001'400}, 100},
        {"edges of the same nanosecond share a stamp anyway", {0, 500, 500, 1000}, 100},
        {"1 ns apart", {7, 8}, 1},
        {"seconds apart", {0, 2 * kS, 5 * kS}, kS},
        {"one close pair among wide ones decides", {0, 3 * kS, 3 * kS + 40 * kUs, 6 * kS}, 10 * kUs},
    };
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(scope::CoarsestUnitNs(item.edges), item.unit);
    }
}

TEST(VcdWriter, NamesEachSignalAfterItsPortAndCountsInItsUnit)
{
    scope::CVcdWriter vcd({"lpt1", "lpt2"}, 10'000);
    const std::string header = vcd.Header({});
    EXPECT_NE(header.find("$timescale 10 us $end\n"), std::string::npos) << header;
    const std::vector<std::string> names = VarNames(header);
    // Fifteen signals for each of two ports, the second port's following the first's. The
    // assertion stops the test before the fixed indices below could run past a shorter list.
    ASSERT_EQ(names.size(), 30u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name used twice";
    EXPECT_EQ(names[0], "lpt1_D0");
    EXPECT_EQ(names[8], "lpt1_x_step");
    EXPECT_EQ(names[14], "lpt1_port_lost");
    EXPECT_EQ(names[15], "lpt2_D0");
    EXPECT_EQ(names[29], "lpt2_port_lost");

    std::string changes;
    vcd.Add(1, 5'000, 0x00, changes);
    vcd.Add(1, 66'000, 0x02, changes);  // 61 us after the first write, which is 1 ms after time 0
    EXPECT_NE(changes.find("\n#100\n"), std::string::npos) << changes;
    // 61 us is 6.1 units of 10 us, cut to 6 and added to the first write's 100. The 1 after the
    // stamp is a signal going high.
    EXPECT_NE(changes.find("\n#106\n1"), std::string::npos) << changes;
}

TEST(VcdWriter, SavedRecordingHoldsOnlyThePortsThatWereWritten)
{
    port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    port::Router().Resolve(0x378);  // reached, as at start, but never written
    WritePortByte(0x278, 0x00);
    WritePortByte(0x278, 0x02);
    const std::string text = scope::RecordingText(port::Router());
    EXPECT_EQ(text.find("lpt1"), std::string::npos) << text;
    const std::vector<std::string> names = VarNames(text);
    // One port's worth of signals; stopping here also keeps front() from being called on an empty
    // list.
    ASSERT_EQ(names.size(), 15u) << text;
    EXPECT_EQ(names.front(), "lpt2_D0");
}

}  // namespace
