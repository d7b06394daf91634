#include "platform/port/PortReporter.h"

#include <cstdio>
#include <utility>

namespace port {
namespace {

void PrintToStderr(const std::string& germanText)
{
    std::fprintf(stderr, "Achsprobe: %s\n", germanText.c_str());
}

Reporter& InstalledReporter()
{
    static Reporter reporter = PrintToStderr;
    return reporter;
}

}  // namespace

void SetReporter(Reporter reporter)
{
    InstalledReporter() = reporter ? std::move(reporter) : Reporter(PrintToStderr);
}

void Report(const std::string& germanText)
{
    InstalledReporter()(germanText);
}

}  // namespace port
