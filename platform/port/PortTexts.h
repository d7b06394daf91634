#pragma once

#include <cstdint>
#include <string>

#include "platform/port/PortSettings.h"

// What the router tells the user, in German: an address no port stands for.
// The other levels' texts are beside them (choice/ChoiceTexts.h,
// finding/FindingTexts.h); how every text names a port is in PortSettings.h.
namespace port::texts {

// A write to an address that is no known parallel port.
inline std::string Refused(std::uint16_t address)
{
    return "An der Adresse " + HexAddress(address)
        + " ist keine Parallelschnittstelle bekannt, dorthin wird nichts geschrieben.";
}

// The same in a few words, as the monitor shows it after "abgewiesen: ".
inline std::string UnknownAddress(std::uint16_t address)
{
    return "an " + HexAddress(address) + " ist keine Parallelschnittstelle bekannt";
}

}  // namespace port::texts
