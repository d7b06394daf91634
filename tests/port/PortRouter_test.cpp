// What the router does after the choice: refusals, failures in the middle of
// a train, releasing devices, ports reached by two addresses.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "jog/PortOutput.h"
#include "platform/port/PortRouter.h"
#include "tests/support/FakeKernel.h"
#include "tests/support/FakeProcTree.h"
#include "tests/support/ReportCapture.h"

namespace {

using Strings = std::vector<std::string>;

// The expected calls of a port that was opened and let go again: the claim is given back before
// the device is closed.
Strings Released(Strings calls)
{
    calls.insert(calls.end(), {"ioctl PPRELEASE", "close"});
    return calls;
}

// Holds one router over a fake tree and a fake kernel. The router is declared last and so
// destroyed first, while the tree and the sink it was given still exist. A test adds its ports to
// the tree before it calls StartOver.
class PortRouterTest : public ::testing::Test {
protected:
    // LPT 2 is not set by any test here, so it stays at 0x278.
    void StartOver(const char* mode, const char* lpt1, const fake::KernelScript& script = {})
    {
        // A router from an earlier call is destroyed by emplace before the new one is built.
        m_router.emplace(port::ParsePortSettings(mode, lpt1, nullptr), fake::Calls(), m_proc.Root(), m_reports.Sink());
        // Comes last, so the recording holds only what the test itself causes.
        fake::ResetKernel(script);
    }

    FakeProcTree m_proc;
    ReportCapture m_reports;
    std::optional<port::CInstalledRouter> m_router;
};

// The engine holds address 0 until a port is chosen.
TEST_F(PortRouterTest, UnknownAddressIsToldOnceAndNeverWritten)
{
    StartOver("direct", nullptr);
    CAxisJogger jogger;
    jogger.SetLoopCount(0);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    WritePortByte(0x3BC, 0x02);  // the old monochrome-card port: not ours

    // The jog writes a whole train to 0x0, yet one text is expected for it: each unknown address
    // is told once, not once per write.
    EXPECT_EQ(m_reports.Texts(), (Strings{
        "An der Adresse 0x0 ist keine Parallelschnittstelle bekannt, dorthin wird nichts geschrieben.",
        "An der Adresse 0x3bc ist keine Parallelschnittstelle bekannt, dorthin wird nichts geschrieben.",
    }));
    EXPECT_EQ(fake::Recorded().calls, Strings{});
    EXPECT_TRUE(fake::Recorded().outbWrites.empty());
    EXPECT_EQ(port::Router().Describe(0).backend, port::Backend::Refused);
    // A refused address is not a simulated one, so it has no record to show.
    EXPECT_EQ(port::Router().Simulated(0), nullptr);
}

// A train here is 400 steps of two writes each, 800 in all. The plus train gets through and leaves
// X at 400. The minus train gets 300 writes through, which is 150 steps back to 250, and then
// fails. The next train after BetweenTrains is simulated in full: 250 + 400 = 650, and 1100 + 800
// = 1900 writes.
TEST_F(PortRouterTest, WriteFailureInATrainRecordsWhatReachedThePortAndSimulatesTheNextTrains)
{
    m_proc.AddParport(0, "888\t1912\n");
    // 1100 good writes are the 800 of the first train and 300 of the second.
    StartOver(nullptr, nullptr, {.writeError = EIO, .goodWrites = 1100});
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    // Ends the first train; the report below counts just the 300 writes of the second, not all
    // 1100.
    port::Router().BetweenTrains();
    const std::uint64_t simulatedBefore = port::Router().SimulatedCount();
    jogger.Jog(JogAxis::X, JogDirection::Minus);

    // The minus train's 301st write, its 151st pulse, failed.
    ASSERT_EQ(fake::Recorded().dataWrites.size(), 1100u);
    EXPECT_EQ(m_reports.Texts(), Strings{
        "LPT 1: Das Schreiben auf die Parallelschnittstelle ist fehlgeschlagen (Ein-/Ausgabefehler: ioctl "
        "PPWDATA /dev/parport0, EIO). Von der laufenden Fahrt haben 150 Schritte (300 Schreibzugriffe) die Schnittstelle "
        "erreicht, der Rest nicht. Abhilfe: Karte und Kabel prüfen und Achsprobe neu starten. LPT 1 wird ab jetzt "
        "nicht mehr angesteuert, die weiteren Fahrten werden simuliert."});
    EXPECT_EQ(port::Router().Describe(0x378).reason,
              "Ein-/Ausgabefehler: ioctl PPWDATA /dev/parport0, EIO – nach 150 Schritten der Fahrt aufgegeben");
    // The device is let go at once; nothing more will reach it.
    EXPECT_EQ(fake::Recorded().calls, Released(fake::PpdevOpened("/dev/parport0")));
    EXPECT_EQ(port::Router().SimulatedCount(), simulatedBefore + 1) << "the monitor learns of the fallback";

    // The record ends where the hardware stopped, with the writes that reached it.
    const port::CPortRecord* record = port::Router().Record(0x378);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, port::Router().Simulated(0x378));
    EXPECT_EQ(record->Log().Total(), 1100u);
    EXPECT_EQ(record->Decoder().Position(JogAxis::X), 400 - 150);
    // Must hold before the next line reads through it.
    ASSERT_TRUE(record->Lost());
    // Counted over the whole record, unlike the report, which counts the running train only.
    EXPECT_EQ(record->Lost()->writes, 1100u);

    // Rest of the train dropped until it is over; the next train is simulated in full.
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    // No BetweenTrains came after the failure, so this jog still belongs to the broken train and
    // must add nothing.
    EXPECT_EQ(record->Log().Total(), 1100u);
    port::Router().BetweenTrains();
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    EXPECT_EQ(record->Log().Total(), 1900u);
    EXPECT_EQ(record->Decoder().Position(JogAxis::X), 650);
    EXPECT_EQ(m_reports.Texts().size(), 1u);
    EXPECT_EQ(fake::Recorded().dataWrites.size(), 1100u);
}

// The program learns at start how LPT 1 is reached, before any train.
TEST_F(PortRouterTest, ResolvingOpensThePortAndRecordsWithoutWriting)
{
    m_proc.AddParport(0, "888\t1912\n");
    StartOver(nullptr, nullptr);
    const std::uint64_t changesBefore = port::Router().Changes();

    // The first call opens the port; the second finds it resolved. The single opening sequence
    // expected below proves that it is not opened again.
    EXPECT_EQ(port::Router().Resolve(0x378).backend, port::Backend::Ppdev);
    EXPECT_EQ(port::Router().Resolve(0x378).device, "/dev/parport0") << "resolved once, described after";
    EXPECT_EQ(fake::Recorded().calls, fake::PpdevOpened("/dev/parport0"));
    EXPECT_TRUE(fake::Recorded().dataWrites.empty());
    EXPECT_GT(port::Router().Changes(), changesBefore);
    ASSERT_NE(port::Router().Record(0x378), nullptr);
    EXPECT_EQ(port::Router().Record(0x378)->Log().Total(), 0u);

    WritePortByte(0x378, 0x08);
    EXPECT_EQ(fake::Recorded().dataWrites, std::vector<std::uint8_t>{0x08});
    EXPECT_EQ(port::Router().Simulated(0x378), nullptr) << "hardware";
    EXPECT_EQ(port::Router().Record(0x378)->Decoder().Position(JogAxis::Y), 1) << "recorded all the same";
}

TEST_F(PortRouterTest, DeviceIsReleasedWhenTheRouterLetsGo)
{
    m_proc.AddParport(0, "888\t1912\n");
    StartOver("ppdev", nullptr);
    WritePortByte(0x378, 0x20);
    // Destroys the router, which must give back the claim and close the device on its own.
    m_router.reset();
    EXPECT_EQ(fake::Recorded().calls, Released(fake::PpdevOpened("/dev/parport0")));
}

// 0x378 stands for 0xd010 here, so both addresses must end at one device: a single opening, and
// the three bytes in the order written. Opened twice, the second claim would compete with the
// program's own first one.
TEST_F(PortRouterTest, LptAndTheBaseThatStandsForItShareOnePort)
{
    m_proc.AddParport(1, "53264\t53272\n");
    StartOver(nullptr, "0xd010");
    WritePortByte(0x378, 0x02);
    WritePortByte(0xd010, 0x00);
    WritePortByte(0x378, 0x03);
    EXPECT_EQ(fake::Recorded().calls, fake::PpdevOpened("/dev/parport1"));
    EXPECT_EQ(fake::Recorded().dataWrites, (std::vector<std::uint8_t>{0x02, 0x00, 0x03}));
    EXPECT_EQ(port::Router().Describe(0xd010).device, "/dev/parport1");
}

TEST_F(PortRouterTest, MalformedSettingIsPrintedAndSimulatesOnlyItsPort)
{
    // Must start before StartOver, because the message is printed while the settings are parsed.
    testing::internal::CaptureStderr();
    StartOver("direct", "0x37g");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Achsprobe: ACHSPROBE_LPT1=\"0x37g\" is neither a ppdev device (/dev/parport1) nor an I/O "
                       "base (0xd010 or 53264); LPT 1 (0x378) is simulated.\n");

    // The first write is simulated without a call, so the only calls expected are those that open
    // 0x278. The sink stays empty as well, since the bad value was already printed.
    WritePortByte(0x378, 0x08);
    WritePortByte(0x278, 0x08);
    EXPECT_EQ(port::Router().Describe(0x378).backend, port::Backend::Simulated);
    EXPECT_EQ(port::Router().Describe(0x378).reason, "ACHSPROBE_LPT1 hat einen ungültigen Wert");
    EXPECT_EQ(port::Router().Describe(0x278).backend, port::Backend::Direct);
    EXPECT_EQ(fake::Recorded().calls, fake::DirectOpened("0x278"));
    EXPECT_EQ(m_reports.Texts(), Strings{});
}

// Before any router is installed, and once the last one is gone, a write
// reaches no port and says so, once; in a child, where nothing was told yet.
TEST(NoRouter, AWriteWithNoRouterInstalledIsToldOnceAndWritesNothing)
{
    // Checks made inside the child would not reach the parent's result, so they are folded into
    // the exit code: 0 only if no record, call or port write exists. The pattern must match
    // everything the child prints, from start to end, so three writes to two addresses may give
    // one line only.
    EXPECT_EXIT(
        {
            fake::ResetKernel();
            WritePortByte(0x378, 0x0C);
            WritePortByte(0x378, 0x00);
            WritePortByte(0x278, 0x01);
            const bool nothing = port::Router().Record(0x378) == nullptr && port::Router().Record(0x278) == nullptr
                && fake::Recorded().calls.empty() && fake::Recorded().outbWrites.empty();
            std::exit(nothing ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^Achsprobe: a port write came before any port router was installed; nothing is written\\.\n$");
}

}  // namespace
