/*
 * Builds the German reasons with which WhyNotDirect refuses direct I/O at a base. They are clauses
 * without a full stop, because the opener uses the same string as the slot's short reason and
 * inside the longer DirectRefused report.
 */
#include "platform/port/finding/FindingTexts.h"

#include <cstdio>

#include "platform/port/PortSettings.h"

namespace port::texts {

std::string BelowPortRange(std::uint16_t base)
{
    return HexAddress(base) + " liegt unter 0x100, wo die Bausteine der Hauptplatine sitzen";
}

std::string IoPortsUnreadable()
{
    return "/proc/ioports ist nicht lesbar, die Adresse lässt sich nicht prüfen";
}

// Chosen when every listed range reads 0 to 0, which an empty list also satisfies.
std::string IoPortsHidden()
{
    return "/proc/ioports zeigt die Adressen nur root, die Adresse lässt sich nicht prüfen";
}

std::string ClaimedByOther(std::uint16_t base, std::uint32_t first, std::uint32_t last, const std::string& owner)
{
    // Two full 32-bit values need 21 characters and the terminator, so 24 bytes suffice.
    char range[24];
    std::snprintf(range, sizeof range, "0x%x-0x%x", static_cast<unsigned>(first), static_cast<unsigned>(last));
    return HexAddress(base) + " gehört zu „" + owner + "“ (" + range + " laut /proc/ioports)";
}

std::string NotAPortFunction(std::uint16_t base, const std::string& function, std::uint32_t classCode)
{
    char code[16];
    // Padded to six digits, so 0x70100 prints as 0x070100.
    std::snprintf(code, sizeof code, "0x%06x", static_cast<unsigned>(classCode));
    return HexAddress(base) + " gehört zu „" + function + "“, einer PCI-Funktion der Klasse " + code
        + " laut /sys/bus/pci/devices, die keine Parallelschnittstelle trägt";
}

std::string PciClassUnreadable(const std::string& function)
{
    return "/sys/bus/pci/devices/" + function + "/class ist nicht lesbar, die Adresse lässt sich nicht prüfen";
}

// Also the answer when a PCI function's range covers only part of the port's registers.
std::string NotAPortRange(std::uint16_t base)
{
    return HexAddress(base)
        + " liegt laut /proc/ioports weder an einer Parallelschnittstelle noch im E/A-Bereich einer PCI-Karte";
}

}  // namespace port::texts
