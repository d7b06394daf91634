/*
 * Prints a report on stderr as a line of its own.
 */
#include "platform/port/PortReporter.h"

#include <cstdio>

namespace port {

void PrintReport(const std::string& germanText)
{
    std::fprintf(stderr, "Achsprobe: %s\n", germanText.c_str());
}

}  // namespace port
