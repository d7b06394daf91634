// A train must not allocate: once an address has had its first write, every
// later write goes to memory the port already holds.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "jog/PortOutput.h"
#include "platform/port/PortRouter.h"
#include "tests/support/FakeKernel.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}

namespace {

TEST(SimulatedPort, TrainAllocatesNothingAfterTheFirstWrite)
{
    fake::ResetKernel();
    port::Router().ResetForTesting(port::ParsePortSettings("sim", nullptr, nullptr), fake::Calls(), "/nonexistent");
    CAxisJogger jogger;
    jogger.SelectPort(1);
    jogger.SetLoopCount(0);
    WritePortByte(0x278, 0x00);

    const std::size_t before = g_allocations;
    for (int train = 0; train < 100; ++train) jogger.Jog(JogAxis::Z, JogDirection::Minus);  // the ring wraps
    EXPECT_EQ(g_allocations - before, 0u);
    EXPECT_GT(g_allocations, 0u) << "the counting operator new is not in use";
}

}  // namespace
