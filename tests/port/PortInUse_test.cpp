// Two programs on one direct address, as two real processes with real locks
// (only the port's registers are faked): the second is told and simulated,
// never left waiting, and the address is free again once the first ends.

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/port/hardware/SystemCalls.h"
#include "platform/port/PortRouter.h"
#include "tests/support/FakeKernel.h"
#include "tests/support/FakeProcTree.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using Strings = std::vector<std::string>;

// Stands for the root below the lock folders, so that the test leaves the system's alone.
std::filesystem::path g_root;

// Takes the fake calls and replaces just the three that the lock file needs; the rest, ioperm
// among them, stay faked, so no real port is touched.
port::SystemCalls RealLocks()
{
    port::SystemCalls calls = fake::Calls();
    // Joined as strings on purpose: the path is absolute, and the path operator / would drop the
    // root in front of it and open the system's own lock file.
    calls.open = [](const char* path, int flags, mode_t mode) {
        return ::open((g_root.string() + path).c_str(), flags, mode);
    };
    calls.close = [](int fd) { return ::close(fd); };
    calls.flock = [](int fd, int operation) { return ::flock(fd, operation); };
    return calls;
}

// The router lives only for this call. A lock it took is gone when the function returns, and the
// caller gets just the choice.
port::Backend Reach(const port::SystemCalls& calls, const FakeProcTree& proc, ReportCapture& reports)
{
    port::CPortRouter router(port::ParsePortSettings("direct", nullptr, nullptr), calls, proc.Root(), reports.Sink());
    return router.Resolve(0x378).backend;
}

// The child takes the address and holds it while the parent tries the same; then the child ends
// and the parent tries again. Two pipes keep the steps in order, so no sleep is needed.
TEST(PortInUse, SecondProcessOnOneDirectAddressIsToldAndSimulatedUntilTheFirstEnds)
{
    const TempFolder root;
    g_root = root.Path();
    // Opening with O_CREAT makes the file but not its folders.
    for (const char* folder : port::kLockFolders) std::filesystem::create_directories(g_root.string() + folder);
    const FakeProcTree noPorts;
    const port::SystemCalls calls = RealLocks();
    fake::ResetKernel();

    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        close(ready[0]);
        // Without this the child would hold a write end itself, and its read below would never see
        // the end of the pipe.
        close(release[1]);
        port::CPortRouter router(port::ParsePortSettings("direct", nullptr, nullptr), calls, noPorts.Root());
        const char backend = router.Resolve(0x378).backend == port::Backend::Direct ? 'D' : 'S';
        char ignored = 0;
        if (write(ready[1], &backend, 1) == 1) (void)!read(release[0], &ignored, 1);  // until the test lets go
        // Skips the destructors, so the child does not remove the folder the parent still uses;
        // its lock ends with the process.
        _exit(0);
    }
    // If the child dies early, the read below then returns 0 instead of waiting for good.
    close(ready[1]);
    close(release[0]);
    char backend = 0;
    ASSERT_EQ(read(ready[0], &backend, 1), 1);
    EXPECT_EQ(backend, 'D') << "the first process writes directly";
    EXPECT_TRUE(std::filesystem::exists(g_root / "run/lock/achsprobe-port-0x378.lock"));

    {
        ReportCapture reports;
        EXPECT_EQ(Reach(calls, noPorts, reports), port::Backend::Simulated);
        EXPECT_EQ(reports.Texts(),
                  Strings{"LPT 1 wird von einem anderen Programm benutzt (belegt, ohne zu warten: flock "
                          "/run/lock/achsprobe-port-0x378.lock, EWOULDBLOCK). Abhilfe: das andere Programm beenden und Achsprobe neu "
                          "starten; welches es ist, zeigt fuser -v /run/lock/achsprobe-port-0x378.lock. LPT 1 wird "
                          "nicht angesteuert, die Ausgabe wird simuliert."});
    }
    EXPECT_EQ(fake::Recorded().calls, Strings{}) << "the lock comes first: no rights asked for";

    close(release[1]);
    int status = 0;
    // Waits until the child is really gone; a try before that could still find the lock held.
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ReportCapture reports;
    EXPECT_EQ(Reach(calls, noPorts, reports), port::Backend::Direct) << "the lock ends with the process that held it";
    EXPECT_EQ(reports.Texts(), Strings{});
    close(ready[0]);
}

}  // namespace
