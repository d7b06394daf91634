#include "tests/support/RecordingPort.h"

#include <chrono>

#include "jog/AxisJogger.h"
#include "jog/PortOutput.h"

namespace testport {
namespace {
const CAxisJogger* g_jogger = nullptr;
}

void Watch(const CAxisJogger* jogger) { g_jogger = jogger; }

std::vector<Write>& Writes()
{
    static std::vector<Write> writes;
    return writes;
}

std::uint64_t Now()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count());
}

}  // namespace testport

void WritePortByte(std::uint16_t port, std::uint8_t value)
{
    testport::Writes().push_back(
        {port, value, testport::g_jogger ? testport::g_jogger->LoopCount() : 0, testport::Now()});
}
