#include "tests/support/RecordingPort.h"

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

}  // namespace testport

void WritePortByte(std::uint16_t port, std::uint8_t value)
{
    testport::Writes().push_back({port, value, testport::g_jogger ? testport::g_jogger->LoopCount() : 0});
}
