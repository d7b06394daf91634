// A start with more rights than the user (set-user-ID, file capabilities),
// through the fake kernel: the port rights are taken first, every other
// right is given up after, and the environment that could load code is
// ignored. An ordinary start does none of it.

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/port/PortRouter.h"
#include "platform/process/SecureStart.h"
#include "tests/support/FakeKernel.h"
#include "tests/support/FakeProcTree.h"
#include "tests/support/ReportCapture.h"

namespace {

using Strings = std::vector<std::string>;

// The calls that end a secure start, in the order they must be logged. Tests append them to the
// port calls and compare the whole list, so a missing, extra or moved call fails.
const Strings kDropped = {"setresgid to the real ID", "setresuid to the real ID", "capset to none",
                          "prctl PR_CAP_AMBIENT_CLEAR_ALL", "prctl PR_SET_NO_NEW_PRIVS"};

// Gives each test a router in auto mode over two kernel ports: 888 is 0x378 (LPT 1) and 632 is
// 0x278 (LPT 2). The fake kernel is not reset here; each test does that with its own script before
// the start.
class SecureStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_proc.AddParport(0, "888\t1912\n");
        m_proc.AddParport(1, "632\t1656\n");
        m_router.emplace(port::ParsePortSettings("auto", nullptr, nullptr), fake::Calls(), m_proc.Root(), m_reports.Sink());
        setenv("QT_PLUGIN_PATH", "/home/someone/plugins", 1);
        setenv("QT_QPA_PLATFORMTHEME", "evil", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void TearDown() override
    {
        // An ordinary start leaves both variables set, and the environment belongs to the whole
        // process, so they are removed here for the tests that follow.
        for (const char* name : {"QT_PLUGIN_PATH", "QT_QPA_PLATFORMTHEME"}) unsetenv(name);
    }

    FakeProcTree m_proc;
    ReportCapture m_reports;
    // Declared last and so destroyed first, before the proc tree and the report sink it was built
    // with. An optional lets SetUp fill the tree first and lets a test install another router.
    std::optional<port::CInstalledRouter> m_router;
};

TEST_F(SecureStartTest, PortRightsAreTakenFirstThenEveryOtherRightIsGivenUp)
{
    fake::ResetKernel({.secure = true});
    const process::SecureStart start = process::StartWithTheUsersRights(port::Router(), fake::Rights());

    EXPECT_TRUE(start.secure);
    EXPECT_EQ(start.error, "");
    Strings expected = fake::PpdevOpened("/dev/parport0");  // LPT 1, the kernel's port
    const Strings lpt2 = fake::PpdevOpened("/dev/parport1");
    expected.insert(expected.end(), lpt2.begin(), lpt2.end());
    expected.insert(expected.end(), kDropped.begin(), kDropped.end());
    // Comparing the whole log proves the order: a port opened after the first right was dropped
    // would stand in the wrong place even if it opened.
    EXPECT_EQ(fake::Recorded().calls, expected);
    EXPECT_EQ(port::Router().Describe(0x378).backend, port::Backend::Ppdev);
    EXPECT_EQ(port::Router().Describe(0x278).backend, port::Backend::Ppdev);

    // The names must be reported and the variables must be gone as well; either check alone would
    // miss half of it.
    EXPECT_EQ(start.ignored, (Strings{"QT_PLUGIN_PATH", "QT_QPA_PLATFORMTHEME"}));
    for (const char* name : {"QT_PLUGIN_PATH", "QT_QPA_PLATFORMTHEME"}) {
        EXPECT_EQ(std::getenv(name), nullptr) << name;
    }
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen") << "a platform by name, from the system's folder";
}

// Where the kernel has no parallel port at all (the drivers not loaded).
TEST_F(SecureStartTest, DirectRightsAreTakenBeforeTheRestIsGivenUp)
{
    const FakeProcTree noPorts;
    m_router.emplace(port::ParsePortSettings("auto", nullptr, nullptr), fake::Calls(), noPorts.Root(), m_reports.Sink());
    // Reset after the router is replaced, so the log compared below begins with the secure start
    // itself.
    fake::ResetKernel({.secure = true});
    const process::SecureStart start = process::StartWithTheUsersRights(port::Router(), fake::Rights());

    EXPECT_EQ(start.error, "");
    // With no port listed by the kernel, auto falls back to direct access for both addresses.
    Strings expected = fake::DirectOpened("0x378");
    const Strings lpt2 = fake::DirectOpened("0x278");
    expected.insert(expected.end(), lpt2.begin(), lpt2.end());
    expected.insert(expected.end(), kDropped.begin(), kDropped.end());
    EXPECT_EQ(fake::Recorded().calls, expected);
    EXPECT_EQ(port::Router().Describe(0x278).backend, port::Backend::Direct);
}

TEST_F(SecureStartTest, RightsThatCannotBeGivenUpStopTheProgram)
{
    fake::ResetKernel({.secure = true, .capsetError = EPERM});
    const process::SecureStart start = process::StartWithTheUsersRights(port::Router(), fake::Rights());
    // The error names the failing call and adds the system's text for its errno. It is only
    // returned, so ending the program is left to the caller.
    EXPECT_EQ(start.error, "capset: Operation not permitted");
}

// The default script reports no extra rights. The empty log covers the ports too: nothing is
// opened early, and the plugin path stays in force.
TEST_F(SecureStartTest, AnOrdinaryStartChangesNothing)
{
    fake::ResetKernel();
    const process::SecureStart start = process::StartWithTheUsersRights(port::Router(), fake::Rights());
    EXPECT_FALSE(start.secure);
    EXPECT_EQ(fake::Recorded().calls, Strings{}) << "ports are reached at their first write, as before";
    EXPECT_STREQ(std::getenv("QT_PLUGIN_PATH"), "/home/someone/plugins");
}

}  // namespace
