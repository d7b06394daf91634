#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/port/PortSettings.h"

namespace {

using port::PortMode;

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

TEST(PortSettings, LptNamesADeviceOrAnIoBaseAndRefusesAnythingAmbiguous)
{
    constexpr struct {
        const char* text;
        const char* device;
        std::optional<std::uint16_t> base;
        const char* error;
    } kCases[] = {
        {"", "", std::nullopt, ""},
        {"/dev/parport1", "/dev/parport1", std::nullopt, ""},
        {"0xd010", "", 0xd010, ""},
        {"0XD010", "", 0xd010, ""},
        {"53264", "", 0xd010, ""},
        {"888", "", 0x378, ""},
        {"0xfffd", "", 0xfffd, ""},
        {"parport1", "", std::nullopt,
         "ACHSPROBE_LPT1=\"parport1\" is neither a ppdev device (/dev/parport1) nor an I/O base (0xd010 or 53264); "
         "LPT 1 (0x378) is simulated."},
        {"0x", "", std::nullopt,
         "ACHSPROBE_LPT1=\"0x\" is neither a ppdev device (/dev/parport1) nor an I/O base (0xd010 or 53264); "
         "LPT 1 (0x378) is simulated."},
        {"0xd01g", "", std::nullopt,
         "ACHSPROBE_LPT1=\"0xd01g\" is neither a ppdev device (/dev/parport1) nor an I/O base (0xd010 or 53264); "
         "LPT 1 (0x378) is simulated."},
        {" 0x378", "", std::nullopt,
         "ACHSPROBE_LPT1=\" 0x378\" is neither a ppdev device (/dev/parport1) nor an I/O base (0xd010 or 53264); "
         "LPT 1 (0x378) is simulated."},
        {"-888", "", std::nullopt,
         "ACHSPROBE_LPT1=\"-888\" is neither a ppdev device (/dev/parport1) nor an I/O base (0xd010 or 53264); "
         "LPT 1 (0x378) is simulated."},
        {"0378", "", std::nullopt,
         "ACHSPROBE_LPT1=\"0378\" has a leading zero: write 0x378 for hex or 378 for decimal; LPT 1 (0x378) is simulated."},
        {"0x100", "", 0x100, ""},
        {"0", "", std::nullopt,
         "ACHSPROBE_LPT1=\"0\" is outside the I/O bases a port can have (0x100 to 0xfffd); LPT 1 (0x378) is simulated."},
        {"0x92", "", std::nullopt,
         "ACHSPROBE_LPT1=\"0x92\" is outside the I/O bases a port can have (0x100 to 0xfffd); LPT 1 (0x378) is "
         "simulated."},
        {"0xfffe", "", std::nullopt,
         "ACHSPROBE_LPT1=\"0xfffe\" is outside the I/O bases a port can have (0x100 to 0xfffd); LPT 1 (0x378) is "
         "simulated."},
        {"99999999999999999999999", "", std::nullopt,
         "ACHSPROBE_LPT1=\"99999999999999999999999\" is outside the I/O bases a port can have (0x100 to 0xfffd); "
         "LPT 1 (0x378) is simulated."},
    };
    for (const auto& setting : kCases) {
        SCOPED_TRACE(setting.text);
        const port::PortSettings settings = port::ParsePortSettings(nullptr, setting.text, nullptr);
        EXPECT_EQ(settings.lpt[0].device, setting.device);
        EXPECT_EQ(settings.lpt[0].base, setting.base);
        EXPECT_EQ(settings.lpt[0].error, setting.error);
        EXPECT_EQ(settings.lpt[1].error, "") << "LPT 2 is not concerned";
        EXPECT_EQ(settings.modeError, "");
    }
}

TEST(PortSettings, EachLptSettingConcernsItsOwnPort)
{
    const port::PortSettings settings = port::ParsePortSettings(nullptr, "0xd010", "x");
    EXPECT_EQ(settings.lpt[0].base, 0xd010);
    EXPECT_EQ(settings.lpt[1].error,
              "ACHSPROBE_LPT2=\"x\" is neither a ppdev device (/dev/parport1) nor an I/O base (0xd010 or 53264); "
              "LPT 2 (0x278) is simulated.");
}

}  // namespace
