// A train must not allocate: once an address has had its first write, every
// later write goes to memory the port already holds, and so does its record.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "jog/PortOutput.h"
#include "platform/port/hardware/SystemCalls.h"
#include "platform/port/PortRouter.h"
#include "tests/support/FakeProcTree.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

// The pair above is malloc and free; a sanitizer build's inlining makes gcc
// see free meet operator new and warn.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}

namespace {

// A kernel that grants every call and keeps nothing, so that whatever
// allocates in a train is the port layer.
const port::SystemCalls kQuietKernel{
    [](const char*, int, mode_t) { return 7; },
    [](int) { return 0; },
    [](int, struct stat* status) {
        status->st_mode = S_IFCHR;
        status->st_rdev = makedev(99, 0);
        return 0;
    },
    [](int, unsigned long, void*) { return 0; },
    [](unsigned long, unsigned long, int) { return 0; },
    [](std::uint8_t, std::uint16_t) {},
    [](int, int) { return 0; },
};

TEST(PortRecord, TrainAllocatesNothingAfterTheFirstWriteWhateverReachesThePort)
{
    FakeProcTree proc;
    proc.AddParport(0, "632\t1912\n");
    const struct {
        const char* mode;
        port::Backend backend;
    } kCases[] = {
        {"sim", port::Backend::Simulated},
        {"ppdev", port::Backend::Ppdev},
        {"direct", port::Backend::Direct},
    };
    for (const auto& backend : kCases) {
        SCOPED_TRACE(backend.mode);
        port::CInstalledRouter router(port::ParsePortSettings(backend.mode, nullptr, nullptr), kQuietKernel, proc.Root());
        CAxisJogger jogger;
        jogger.SelectPort(1);
        jogger.SetLoopCount(0);
        WritePortByte(0x278, 0x00);
        ASSERT_EQ(port::Router().Describe(0x278).backend, backend.backend);

        const std::size_t before = g_allocations;
        for (int train = 0; train < 100; ++train) jogger.Jog(JogAxis::Z, JogDirection::Minus);  // the ring wraps
        EXPECT_EQ(g_allocations - before, 0u);
        EXPECT_EQ(port::Router().Record(0x278)->Log().Total(), 1u + 100 * 800) << "every write is recorded";
    }
    EXPECT_GT(g_allocations, 0u) << "the counting operator new is not in use";
}

}  // namespace
