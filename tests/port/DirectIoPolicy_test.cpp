// Where direct I/O may go: a table of bases against one machine's list of
// claimed I/O ranges and the classes of its PCI functions, with the reason
// the user reads for each refusal.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/port/finding/DirectIoPolicy.h"
#include "tests/support/FakeProcTree.h"

namespace {

// A PC with an onboard port at 0x378, a PCIe card with a serial port, an
// unclaimed window and a parallel port the kernel drives, and functions
// whose drivers are not loaded: a multi-I/O card, an SMBus and an IDE
// controller, and one whose class cannot be read.
const char* const kIoPorts =
    "0000-0cf7 : PCI Bus 0000:00\n"
    "  0000-001f : dma1\n"
    "  0020-0021 : pic1\n"
    "  0060-0060 : keyboard\n"
    "  0064-0064 : keyboard\n"
    "  0378-037a : parport0\n"
    "  03f8-03ff : serial\n"
    "  0400-047f : pnp 00:00\n"
    "0cf8-0cff : PCI conf1\n"
    "0d00-ffff : PCI Bus 0000:00\n"
    "  d000-dfff : PCI Bus 0000:03\n"
    "    d000-d007 : 0000:03:00.0\n"
    "      d000-d007 : serial\n"
    "    d010-d017 : 0000:03:00.0\n"
    "    d020-d027 : 0000:03:00.1\n"
    "      d020-d022 : parport1\n"
    "  e000-e01f : 0000:00:1f.4\n"
    "    e000-e01f : i801_smbus\n"
    "  e100-e11f : 0000:00:1f.3\n"
    "  e200-e20f : 0000:00:1f.1\n"
    "  e300-e307 : 0000:04:00.0\n"
    "  e400-e407 : 0000:05:00.0\n"
    "  e500-e507 : 0000:06:00.0\n"
    "  e600-e607 : 0000:07:00.0\n";

// Each function's class file, as the kernel writes it.
const struct {
    const char* function;
    const char* classText;
} kPciFunctions[] = {
    {"0000:03:00.0", "0x070002\n"},  // serial and parallel on one function
    {"0000:03:00.1", "0x0c0500\n"},  // claims to be an SMBus, yet the kernel drives a parport there
    {"0000:00:1f.4", "0x0c0500\n"},
    {"0000:00:1f.3", "0x0c0500\n"},  // SMBus, driver not loaded
    {"0000:00:1f.1", "0x01018a\n"},  // IDE, driver not loaded
    {"0000:04:00.0", "0x070101\n"},  // parallel, bidirectional
    {"0000:05:00.0", "0x078000\n"},  // other communication: a multi-I/O card
    {"0000:06:00.0", "0x070200\n"},  // multiport serial
    {"0000:07:00.0", "0x0703\n"},    // cut short
};

// What a process that may not administer the system reads.
const char* const kHiddenIoPorts =
    "0000-0000 : PCI Bus 0000:00\n"
    "  0000-0000 : dma1\n"
    "0000-0000 : PCI conf1\n";

TEST(DirectIoPolicy, OnlyWhereAParallelPortCanBe)
{
    FakeProcTree sysfs;
    for (const auto& each : kPciFunctions) sysfs.AddPciFunction(each.function, each.classText);
    const std::optional<std::vector<port::IoRange>> listed = port::ParseIoPorts(kIoPorts);
    const std::optional<std::vector<port::IoRange>> hidden = port::ParseIoPorts(kHiddenIoPorts);
    const std::optional<std::vector<port::IoRange>> unreadable;
    const struct {
        const char* name;
        std::uint16_t base;
        bool kernelListsPort;
        const std::optional<std::vector<port::IoRange>>& ioports;
        std::optional<std::string> refusal;
    } kCases[] = {
        {"interrupt controller", 0x20, false, listed, "0x20 liegt unter 0x100, wo die Bausteine der Hauptplatine sitzen"},
        {"fast A20 and reset", 0x92, false, listed, "0x92 liegt unter 0x100, wo die Bausteine der Hauptplatine sitzen"},
        {"keyboard controller, even if a list claimed otherwise", 0x64, true, listed,
         "0x64 liegt unter 0x100, wo die Bausteine der Hauptplatine sitzen"},
        {"chipset reset control", 0xcf9, false, listed, "0xcf9 gehört zu „PCI conf1“ (0xcf8-0xcff laut /proc/ioports)"},
        {"serial port on the card", 0xd000, false, listed,
         "0xd000 gehört zu „serial“ (0xd000-0xd007 laut /proc/ioports)"},
        {"SMBus controller", 0xe000, false, listed, "0xe000 gehört zu „i801_smbus“ (0xe000-0xe01f laut /proc/ioports)"},
        {"ACPI, not behind a card", 0x400, false, listed, "0x400 gehört zu „pnp 00:00“ (0x400-0x47f laut /proc/ioports)"},
        {"on the bus but in no card", 0xd100, false, listed,
         "0xd100 liegt laut /proc/ioports weder an einer Parallelschnittstelle noch im E/A-Bereich einer PCI-Karte"},
        {"registers run past the card's window", 0xd016, false, listed,
         "0xd016 liegt laut /proc/ioports weder an einer Parallelschnittstelle noch im E/A-Bereich einer PCI-Karte"},
        {"list unreadable", 0xd010, false, unreadable,
         "/proc/ioports ist nicht lesbar, die Adresse lässt sich nicht prüfen"},
        {"list without addresses", 0xd010, false, hidden,
         "/proc/ioports zeigt die Adressen nur root, die Adresse lässt sich nicht prüfen"},

        {"LPT 1", 0x378, false, listed, std::nullopt},
        {"LPT 2, listed or not", 0x278, false, unreadable, std::nullopt},
        {"the monochrome card's port", 0x3bc, false, hidden, std::nullopt},
        {"a port the kernel lists", 0x4000, true, unreadable, std::nullopt},
        {"unclaimed window of a serial-and-parallel card", 0xd010, false, listed, std::nullopt},
        {"a card's port the kernel drives", 0xd020, false, listed, std::nullopt},
        {"unclaimed parallel function", 0xe300, false, listed, std::nullopt},
        {"unclaimed multi-I/O function", 0xe400, false, listed, std::nullopt},
        {"unclaimed multiport serial function", 0xe500, false, listed, std::nullopt},
        {"SMBus whose driver is not loaded", 0xe100, false, listed,
         "0xe100 gehört zu „0000:00:1f.3“, einer PCI-Funktion der Klasse 0x0c0500 laut /sys/bus/pci/devices, "
         "die keine Parallelschnittstelle trägt"},
        {"IDE whose driver is not loaded", 0xe200, false, listed,
         "0xe200 gehört zu „0000:00:1f.1“, einer PCI-Funktion der Klasse 0x01018a laut /sys/bus/pci/devices, "
         "die keine Parallelschnittstelle trägt"},
        {"class file cut short", 0xe600, false, listed,
         "/sys/bus/pci/devices/0000:07:00.0/class ist nicht lesbar, die Adresse lässt sich nicht prüfen"},
    };
    for (const auto& each : kCases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(port::WhyNotDirect(each.base, each.kernelListsPort, each.ioports, sysfs.PciDevices()),
                  each.refusal);
    }
}

TEST(IoPorts, ReadsRangesAtAnyDepthAndSkipsWhatIsNoRange)
{
    const std::vector<port::IoRange> ranges = port::ParseIoPorts(
        "0cf8-0cff : PCI conf1\n"
        "      d020-d022 : parport1\n"
        "garbage\n"
        "d02-d01 : backwards\n"
        "1000-1fff:no spaces\n"
        "2000-2fff : \n"
        "ffff-10000 : past 16 bits");
    ASSERT_EQ(ranges.size(), 4u);
    EXPECT_EQ(ranges[0].first, 0xcf8u);
    EXPECT_EQ(ranges[0].last, 0xcffu);
    EXPECT_EQ(ranges[0].name, "PCI conf1");
    EXPECT_EQ(ranges[1].name, "parport1");
    EXPECT_EQ(ranges[2].name, "");
    EXPECT_EQ(ranges[3].last, 0x10000u);
}

}  // namespace
