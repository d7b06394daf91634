/*
 * Takes the place of the port output: WritePortByte appends each byte to one process-wide list,
 * with the watched jogger's loop count and the time, and then calls the hook. Only the jogger's
 * pointer is kept, so Watch(nullptr) must come before that jogger is destroyed.
 */
#include "tests/support/RecordingPort.h"

#include <chrono>

#include "jog/AxisJogger.h"
#include "jog/PortOutput.h"

namespace testport {
namespace {
const CAxisJogger* g_jogger = nullptr;
std::function<void(std::size_t)> g_onWrite;
}  // namespace

void Watch(const CAxisJogger* jogger) { g_jogger = jogger; }
void OnWrite(std::function<void(std::size_t writes)> hook) { g_onWrite = std::move(hook); }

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
    // With no jogger watched, the count is recorded as 0.
    testport::Writes().push_back(
        {port, value, testport::g_jogger ? testport::g_jogger->LoopCount() : 0, testport::Now()});
    // The hook runs after the append, so at the first write it gets 1.
    if (testport::g_onWrite) testport::g_onWrite(testport::Writes().size());
}
