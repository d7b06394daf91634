/*
 * Checks how three texts, one for the mode and one for each of two LPT ports, become a
 * PortSettings. Each test calls ParsePortSettings directly and passes null for the arguments it
 * leaves out, so an error can come only from a text under test. Errors are compared as whole
 * sentences, wording included. The tests share no state.
 */
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/port/PortSettings.h"

namespace {

using port::PortMode;

// Null, empty and "auto" give the same result without an error. Matching is exact: "SIM" and "sim
// " both miss "sim", leave the mode at Auto and fill modeError, so mode alone does not tell a
// refused value from the default.
TEST(PortSettings, ModeIsAutoUnlessNamedAndAnythingElseSimulatesEveryPort)
{
    constexpr struct {
        const char* text;
        PortMode mode;
        const char* error;
    } kCases[] = {
        {nullptr, PortMode::Auto, ""},
        {"", PortMode::Auto, ""},
        {"auto", PortMode::Auto, ""},
        {"ppdev", PortMode::Ppdev, ""},
        {"direct", PortMode::Direct, ""},
        {"sim", PortMode::Simulated, ""},
        {"SIM", PortMode::Auto, "ACHSPROBE_PORT=\"SIM\" is not one of auto, ppdev, direct, sim; every port is simulated."},
        {"sim ", PortMode::Auto, "ACHSPROBE_PORT=\"sim \" is not one of auto, ppdev, direct, sim; every port is simulated."},
    };
    for (const auto& setting : kCases) {
        SCOPED_TRACE(setting.text ? setting.text : "(unset)");
        const port::PortSettings settings = port::ParsePortSettings(setting.text, nullptr, nullptr);
        EXPECT_EQ(settings.mode, setting.mode);
        EXPECT_EQ(settings.modeError, setting.error);
    }
}

// A value gives a device or a base, not both, and a refused one gives neither. Hex and decimal
// meet at the same number: 53264 is 0xd010 and 888 is 0x378.
TEST(PortSettings, LptNamesADeviceOrAnIoBaseAndRefusesAnythingAmbiguous)
{
    // Why a value is refused; the error says it between the setting as given
    // and the port it leaves simulated.
    constexpr const char* kNeither = "is neither a ppdev device (/dev/parport1) nor an I/O base (0xd010 or 53264)";
    // Both ends are accepted: 0x100 and 0xfffd pass, 0x92 and 0xfffe do not. The long row of nines
    // fits no 64-bit integer, yet is reported as out of range and not as malformed.
    constexpr const char* kOutside = "is outside the I/O bases a port can have (0x100 to 0xfffd)";
    constexpr struct {
        const char* text;
        const char* device;
        std::optional<std::uint16_t> base;
        const char* refusal;
    } kCases[] = {
        {"", "", std::nullopt, ""},
        {"/dev/parport1", "/dev/parport1", std::nullopt, ""},
        {"0xd010", "", 0xd010, ""},
        {"0XD010", "", 0xd010, ""},
        {"53264", "", 0xd010, ""},
        {"888", "", 0x378, ""},
        {"0xfffd", "", 0xfffd, ""},
        {"parport1", "", std::nullopt, kNeither},
        {"0x", "", std::nullopt, kNeither},
        {"0xd01g", "", std::nullopt, kNeither},
        {" 0x378", "", std::nullopt, kNeither},
        {"-888", "", std::nullopt, kNeither},
        {"0378", "", std::nullopt, "has a leading zero: write 0x378 for hex or 378 for decimal"},
        {"0x100", "", 0x100, ""},
        {"0", "", std::nullopt, kOutside},
        {"0x92", "", std::nullopt, kOutside},
        {"0xfffe", "", std::nullopt, kOutside},
        {"99999999999999999999999", "", std::nullopt, kOutside},
    };
    for (const auto& setting : kCases) {
        SCOPED_TRACE(setting.text);
        const std::string refusal = setting.refusal;
        // The setting is quoted exactly as given, so the leading blank of " 0x378" must come back
        // inside the quotes.
        const std::string error = refusal.empty()
            ? ""
            : "ACHSPROBE_LPT1=\"" + std::string(setting.text) + "\" " + refusal + "; LPT 1 (0x378) is simulated.";
        const port::PortSettings settings = port::ParsePortSettings(nullptr, setting.text, nullptr);
        EXPECT_EQ(settings.lpt[0].device, setting.device);
        EXPECT_EQ(settings.lpt[0].base, setting.base);
        EXPECT_EQ(settings.lpt[0].error, error);
        EXPECT_EQ(settings.lpt[1].error, "") << "LPT 2 is not concerned";
        EXPECT_EQ(settings.modeError, "");
    }
}

// A good first value next to a bad second one shows swapped arguments, or an error stored with the
// wrong port.
TEST(PortSettings, EachLptSettingConcernsItsOwnPort)
{
    const port::PortSettings settings = port::ParsePortSettings(nullptr, "0xd010", "x");
    EXPECT_EQ(settings.lpt[0].base, 0xd010);
    EXPECT_EQ(settings.lpt[1].error,
              "ACHSPROBE_LPT2=\"x\" is neither a ppdev device (/dev/parport1) nor an I/O base (0xd010 or 53264); "
              "LPT 2 (0x278) is simulated.");
}

}  // namespace
