// What the kernel's port list says, read from its text: a base-addr file,
// and the number in a ppdev device's name.

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/port/finding/KernelParports.h"

namespace {

TEST(KernelParports, BaseIsTheFirstDecimalNumberWhereAPortCanBe)
{
    const struct {
        const char* text;
        std::optional<std::uint16_t> base;
    } kCases[] = {
        {"888\t1912\n", 0x378},
        {"53264\t53272\n", 0xd010},
        {" 632", 0x278},
        {"65533\t0\n", 0xfffd},
        {"65534\t0\n", std::nullopt},  // its registers would run past 16 bits
        {"0\t0\n", std::nullopt},
        {"-888\t1912\n", std::nullopt},
        {"+888", std::nullopt},
        {"0x378", std::nullopt},
        {"888x", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& each : kCases) {
        SCOPED_TRACE(each.text);
        EXPECT_EQ(port::ParseBaseAddr(each.text), each.base);
    }
}

TEST(KernelParports, DeviceNumberIsDigitsOnly)
{
    EXPECT_EQ(port::PpdevNumber("/dev/parport0"), 0);
    EXPECT_EQ(port::PpdevNumber("/dev/parport12"), 12);
    EXPECT_EQ(port::PpdevNumber("/dev/parport-1"), std::nullopt) << "found by fuzzing";
    EXPECT_EQ(port::PpdevNumber("/dev/parport+1"), std::nullopt);
    EXPECT_EQ(port::PpdevNumber("/dev/parport"), std::nullopt);
    EXPECT_EQ(port::PpdevNumber("/dev/parport1/"), std::nullopt);
    EXPECT_EQ(port::PpdevNumber("/dev/watchdog"), std::nullopt);
}

}  // namespace
