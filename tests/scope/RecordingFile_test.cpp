// The recorded writes as a VCD file, read back through libsigrok as
// PulseView reads it and through GTKWave's converter: one train, a trace
// appended between trains, and every way the file can fail.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "jog/PortOutput.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/RecordingFile.h"
#include "tests/support/FakeKernel.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FakeProcTree.h"
#include "tests/support/GtkwaveReadBack.h"
#include "tests/support/SigrokReadBack.h"
#include "tests/support/TempFolder.h"

namespace {

// 0x378 is 888 in decimal, the first number of the fake parport entry "888\t1912\n" below. Tests
// that swap the simulated port for the fake kernel's therefore still find their writes under this
// address.
constexpr std::uint16_t kLpt1 = 0x378;
constexpr std::uint16_t kLpt2 = 0x278;

// Each port's signals in the order the file declares them, with the lines they follow.
struct SignalLine {
    const char* name;
    // The bits of the written data byte that the signal follows. D1 and x_step share 0x02, so one
    // write moves both channels. port_lost has 0x00 because no data bit drives it, and a test that
    // masks a value with it gets no edges.
    std::uint8_t mask;
};
// The order is part of the check: tests compare channels by position and also pick them by number,
// x_step at 8, x_dir at 9, z_step at 12 and port_lost at the end. Inserting a signal shifts those
// numbers.
const SignalLine kSignals[] = {
    {"D0", 0x01}, {"D1", 0x02}, {"D2", 0x04}, {"D3", 0x08}, {"D4", 0x10}, {"D5", 0x20}, {"D6", 0x40},
    {"D7", 0x80}, {"x_step", 0x02}, {"x_dir", 0x01}, {"y_step", 0x08}, {"y_dir", 0x04}, {"z_step", 0x20},
    {"z_dir", 0x10}, {"port_lost", 0x00},
};
// 15 at present. A file with two ports holds LPT 1 in channels 0 to 14 and LPT 2 in 15 to 29, so a
// channel's port is index / 15 and its signal index % 15.
constexpr std::size_t kSignalsPerPort = std::size(kSignals);
// From time 0, which holds the lines before the first write, to that write:
// 1 ms, or one unit where the unit is coarser.
constexpr std::uint64_t kFirstWriteNs = 1'000'000;
// Counted in file units: a unit of 1000 ns gives 1000, while a unit of 10 ms would divide to 0 and
// is lifted to 1, so the first write never falls on time 0.
std::uint64_t Lead(std::uint64_t unitNs) { return std::max<std::uint64_t>(1, kFirstWriteNs / unitNs); }

// A file that cannot be opened gives an empty string, not an error, so a search for expected text
// then fails in the calling test.
std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "10us" in nanoseconds; 0 for anything else.
std::uint64_t UnitNs(const std::string& timescale)
{
    // For "10us" this is 2, which splits the text into 10 and "us" and gives 10000. Position 0
    // means no number and npos means no unit (or an empty text); returning here keeps stoull from
    // being called without digits.
    const std::size_t digits = timescale.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos) return 0;
    const std::string unit = timescale.substr(digits);
    // An unknown unit gets factor 0, which makes the whole result 0. Callers must check for 0
    // before they divide by the unit.
    const std::uint64_t factor = unit == "ns" ? 1 : unit == "us" ? 1000 : unit == "ms" ? 1000000 : unit == "s" ? 1000000000 : 0;
    return std::stoull(timescale.substr(0, digits)) * factor;
}

// Writes the current router's record in one go. The stream is a temporary that is flushed and
// closed at the end of the statement, so a reader may open the file as soon as this returns.
void Save(const std::filesystem::path& file)
{
    std::ofstream(file) << scope::RecordingText(port::Router());
}

class RecordingFileTest : public ::testing::Test {
protected:
    // Puts a simulated port in place before each test. The tests then reach it through
    // port::Router(), and those that need another port call emplace again, which destroys the old
    // installation before it builds the new one.
    void SetUp() override
    {
        m_router.emplace(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    }

    // A skip here ends only this function: each test returns on IsSkipped() after it.
    void RequireSigrok()
    {
        if (!sigrok::SigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed (apt-get install sigrok-cli)";
    }

    // Declared before the router, so it is destroyed after it.
    TempFolder m_folder;
    std::optional<port::CInstalledRouter> m_router;
};

TEST_F(RecordingFileTest, OneTrainReadsBackWithEveryEdgeOnItsLinesInTheCoarsestUnitThatKeepsThemApart)
{
    RequireSigrok();
    if (IsSkipped()) return;
    CAxisJogger jogger;
    jogger.SelectPort(0);
    // The loop count is the number of busy-loop passes per write, so it sets how far apart the
    // edges lie and with that which unit the file can use.
    jogger.SetLoopCount(100);
    jogger.Jog(JogAxis::Y, JogDirection::Minus);

    const std::filesystem::path file = m_folder.Path() / "train.vcd";
    Save(file);
    const port::CWriteLog& log = port::Router().Record(kLpt1)->Log();
    ASSERT_EQ(log.Total(), 800u);
    // Times relative to the first write, since the file counts from there and not from the clock's
    // own zero. The log is captured by reference, so no write may be added while this is in use.
    const auto ns = [&log](std::size_t write) { return log[write].ns - log[0].ns; };

    // libsigrok is required, GTKWave's converter is optional. Whichever is present must pass the
    // same checks, so a file that suits just one of them is caught.
    std::vector<std::pair<const char*, std::optional<sigrok::ReadBack>>> readers = {{"libsigrok", sigrok::Read(file)}};
    if (gtkwave::Installed()) readers.emplace_back("GTKWave", gtkwave::Read(file));
    for (const auto& [reader, back] : readers) {
        SCOPED_TRACE(reader);
        ASSERT_TRUE(back) << "could not read " << file << ":\n" << Contents(file);
        ASSERT_EQ(back->channels.size(), kSignalsPerPort) << "LPT 2 was not written\n" << back->output;
        const std::uint64_t unit = UnitNs(back->timescale);
        ASSERT_NE(unit, 0u) << back->timescale;
        // Every write of the train moves a line: each has its own stamp, and
        // ten times the unit would join two of them.
        bool coarser = true;
        // Starts at 1 because each write is compared with the one before. With a unit of 1000 ns,
        // writes at 4300 and 5100 ns get stamps 4 and 5 and stay apart; at ten times the unit both
        // become 0, which proves that the coarser unit would lose an edge.
        for (std::size_t write = 1; write < log.Size(); ++write) {
            EXPECT_LT(ns(write - 1) / unit, ns(write) / unit) << "write " << write;
            if (unit < 1000000000 && ns(write - 1) / (unit * 10) == ns(write) / (unit * 10)) coarser = false;
        }
        EXPECT_FALSE(coarser) << "a unit ten times " << back->timescale << " keeps the edges apart too";
        const std::uint64_t lead = Lead(unit);
        // The index runs over both the file's channels and kSignals. The size check above keeps it
        // inside the table.
        for (std::size_t index = 0; index < back->channels.size(); ++index) {
            const SignalLine& signal = kSignals[index];
            const sigrok::Channel& channel = back->channels[index];
            SCOPED_TRACE(channel.name);
            EXPECT_EQ(channel.name, std::string("lpt1_") + signal.name);
            // Stays empty for signals outside bits 0x04 and 0x08: a Y train must leave the X, Z
            // and port_lost channels without a single change.
            std::vector<sigrok::Change> expected;
            // Time 0 holds the simulated port's low lines, the first write 1 ms later.
            if (signal.mask & 0x0C) {
                // One change per write is expected on the direction line as well as the step line.
                // This holds because a Minus train flips both bits with every write; in a Plus
                // train the direction line would stay low and this list would be wrong for it.
                for (std::size_t write = 0; write < log.Size(); ++write) {
                    expected.push_back({lead + ns(write) / unit, (log[write].value & signal.mask) ? '1' : '0'});
                }
            }
            EXPECT_EQ(channel.first, '0');
            // Compared apart from the contents, so that a failure tells missing or extra edges
            // from edges that merely moved.
            EXPECT_EQ(channel.changes.size(), expected.size());
            EXPECT_TRUE(channel.changes == expected) << "edges away from their recorded times";
        }
        // Index 799 is the last of the 800 writes. The dump has to run one unit past it: with a
        // unit of 1000 ns and a last write 8 ms after the first, that is 1000 + 8000 + 1 = 9001.
        EXPECT_EQ(back->lastTime, lead + ns(799) / unit + 1) << "the last edge is inside the dump";
    }
}

// Time 0 holds the lines before the run's first write, so that its first
// rising edge counts: 0 where the program knows them (a simulated port starts
// low), x where it does not (a real port before our first write, a port not
// reached yet). GTKWave keeps the x; libsigrok reads it as 0.
TEST_F(RecordingFileTest, TimeZeroHoldsTheLinesBeforeTheFirstWriteSoTheFirstTrainCountsAllItsSteps)
{
    RequireSigrok();
    if (IsSkipped()) return;
    FakeProcTree proc;
    // 888 is 0x378, so the port found in this tree is the one that kLpt1 names.
    proc.AddParport(0, "888\t1912\n");
    const struct {
        const char* name;
        bool real;   // LPT 1 by ppdev on the fake kernel, else simulated
        bool trace;  // appended while the run goes on, else saved afterwards
        char lpt1, lpt2;  // every line's value at time 0; '-' for a port the file leaves out
    } kCases[] = {
        {"simulated port, saved", false, false, '0', '-'},
        {"simulated port, traced", false, true, '0', 'x'},
        {"real port, saved", true, false, 'x', '-'},
        {"real port, traced", true, true, 'x', 'x'},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The emplace ends the previous case's router before the next one is built, so the write
        // total asserted below counts this case's train alone.
        if (c.real) {
            m_router.emplace(port::ParsePortSettings(nullptr, nullptr, nullptr), fake::Calls(), proc.Root());
            fake::ResetKernel();
        } else {
            m_router.emplace(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
        }
        // Cases of the same kind reuse one name. That works because the previous trace is closed,
        // and its object gone, by the end of each pass; a trace still open would make the next
        // Create fail.
        const std::filesystem::path file = m_folder.Path() / (std::string(c.trace ? "trace" : "saved") + ".vcd");
        scope::FileError error;
        std::unique_ptr<scope::CRecordingFile> trace;
        if (c.trace) {
            // Created before the jog, so the header has to declare both ports without knowing
            // which will be written. That is why the traced cases expect two ports and the saved
            // ones just LPT 1.
            trace = scope::CRecordingFile::Create(file, error);
            ASSERT_TRUE(trace) << error.english;
        }
        CAxisJogger jogger;
        jogger.SelectPort(0);
        jogger.SetLoopCount(10);
        jogger.Jog(JogAxis::X, JogDirection::Plus);
        if (c.trace) {
            // Append and Close return an error that tests as true on failure, so success is the
            // false case.
            ASSERT_FALSE(trace->Append(port::Router()));
            ASSERT_FALSE(trace->Close());
        } else {
            Save(file);
        }
        ASSERT_EQ(port::Router().Record(kLpt1)->Log().Total(), 800u);
        // 800 writes are 400 raised and 400 lowered step lines. The first raise counts only if
        // time 0 shows the line as something other than high; otherwise the result would be 399.
        EXPECT_EQ(sigrok::CountRisingEdges(file, "lpt1_x_step"), 400u) << Contents(file).substr(0, 2000);

        // The file is parsed directly here instead of through libsigrok, which would turn the x
        // that this check looks for into 0.
        std::vector<std::pair<const char*, std::optional<sigrok::ReadBack>>> readers = {
            {"the file", sigrok::ParseVcd(Contents(file))}};
        if (gtkwave::Installed()) readers.emplace_back("GTKWave", gtkwave::Read(file));
        for (const auto& [reader, back] : readers) {
            SCOPED_TRACE(reader);
            ASSERT_TRUE(back) << Contents(file);
            // 15 channels when LPT 2 is left out, 30 when it is declared.
            ASSERT_EQ(back->channels.size(), (c.lpt2 == '-' ? 1 : 2) * kSignalsPerPort) << back->output;
            for (std::size_t index = 0; index < back->channels.size(); ++index) {
                const sigrok::Channel& channel = back->channels[index];
                // True for channels 14 and 29, the port_lost signal of either port. It starts at 0
                // even where the data lines are unknown.
                const bool lost = index % kSignalsPerPort == kSignalsPerPort - 1;
                EXPECT_EQ(channel.first, lost ? '0' : index < kSignalsPerPort ? c.lpt1 : c.lpt2) << channel.name;
            }
        }
    }
}

// The import settings the manual recommends for PulseView, one "+ X" at the
// default loop count each: a downsampled import that joined time 0 and the
// first write would count 399.
TEST_F(RecordingFileTest, OneJogImportedWithEachRecommendedSettingCountsAllItsSteps)
{
    RequireSigrok();
    if (IsSkipped()) return;
    const std::filesystem::path traced = m_folder.Path() / "trace.vcd";
    const std::filesystem::path saved = m_folder.Path() / "saved.vcd";
    scope::FileError error;
    std::unique_ptr<scope::CRecordingFile> trace = scope::CRecordingFile::Create(traced, error);
    ASSERT_TRUE(trace) << error.english;
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(200000);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    ASSERT_FALSE(trace->Append(port::Router()));
    ASSERT_FALSE(trace->Close());
    // Taken from the same record as the trace, so both files describe one train and any difference
    // in the counts comes from the format or the import settings.
    Save(saved);
    // Downsampling to a microsecond keeps edges apart that are further apart.
    const port::CWriteLog& log = port::Router().Record(kLpt1)->Log();
    // All 800 writes must still be held, or the gaps checked below would not cover the whole
    // train.
    ASSERT_EQ(log.Size(), 800u);
    for (std::size_t write = 1; write < log.Size(); ++write) {
        // Two writes 2000 ns apart land on different microseconds wherever they fall, for example
        // 1999 and 3999 on 1 and 3. A machine on which the loop runs faster stops here, not at a
        // misleading edge count later.
        ASSERT_GE(log[write].ns - log[write - 1].ns, 2000u) << "write " << write << ": edges too close for this test";
    }

    const struct {
        const char* name;
        // A reference to one of the two paths above, which therefore have to outlive this table.
        const std::filesystem::path& file;
        const char* options;
    } kCases[] = {
        {"saved, as it is", saved, ""},
        {"saved, compressed", saved, "compress=1000"},
        {"trace, as it is", traced, ""},
        {"trace, downsampled and compressed", traced, "downsample=1000:compress=1000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sigrok::CountRisingEdges(c.file, "lpt1_x_step", c.options), 400u) << Contents(c.file).substr(0, 2000);
    }
}

TEST_F(RecordingFileTest, TraceAppendedBetweenTrainsCountsWhatTheRingDroppedAndStaysReadable)
{
    RequireSigrok();
    if (IsSkipped()) return;
    const std::filesystem::path file = m_folder.Path() / "trace.vcd";
    scope::FileError error;
    std::unique_ptr<scope::CRecordingFile> trace = scope::CRecordingFile::Create(file, error);
    ASSERT_TRUE(trace) << error.english;
    CAxisJogger jogger;
    jogger.SelectPort(1);
    // No waiting between writes, which keeps the 101 trains of this test short.
    jogger.SetLoopCount(0);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    const port::CWriteLog& log = port::Router().Record(kLpt2)->Log();
    // Copied now, because log[0] is the oldest write still held. Once the ring has overflowed it
    // names a later write, and the times computed from it would no longer match the file's origin.
    const std::uint64_t origin = log[0].ns;
    ASSERT_FALSE(trace->Append(port::Router()));
    // More writes than the ring holds before the next look.
    for (int train = 0; train < 100; ++train) jogger.Jog(JogAxis::X, JogDirection::Minus);
    ASSERT_FALSE(trace->Append(port::Router()));
    ASSERT_FALSE(trace->Close());

    // The first train's 800 writes are already in the file, so only the 100 later trains count:
    // 80000 writes less what the ring still holds. The ring must hold fewer than 80000, or this
    // unsigned difference wraps round.
    const std::uint64_t dropped = 100 * 800 - log.Capacity();
    const std::string text = Contents(file);
    EXPECT_NE(text.find("$comment lpt1: no write missing "), std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find("$comment lpt2: " + std::to_string(dropped)
                        + " writes missing, dropped from the record before they were written out "),
              std::string::npos)
        << text.substr(0, 600);

    const std::optional<sigrok::ReadBack> back = sigrok::Read(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->channels.size(), 2 * kSignalsPerPort);
    // Channel 15 + 8 = 23, in the second port's half of the file. The name check below catches a
    // changed signal order.
    const sigrok::Channel& step = back->channels[kSignalsPerPort + 8];
    const sigrok::Channel& direction = back->channels[kSignalsPerPort + 9];
    ASSERT_EQ(step.name, "lpt2_x_step");
    EXPECT_EQ(back->timescale, "1ns") << "a trace's header comes before its writes";
    // Every write of the first train and every write the ring kept is an edge.
    EXPECT_EQ(step.changes.size(), 800 + log.Size());
    // The first train, a Plus one, adds nothing here: it keeps the direction line low, and the
    // unknown value at time 0 is read as 0 too.
    EXPECT_EQ(direction.changes.size(), log.Size());
    // At a unit of 1 ns no division is needed. At() takes a write's number counted from the very
    // first, so Total() - 1 is the newest one even after the ring has dropped others.
    EXPECT_EQ(back->lastTime, kFirstWriteNs + log.At(log.Total() - 1).ns - origin + 1) << "read to the end";
    for (std::size_t index = 0; index < kSignalsPerPort; ++index) {
        EXPECT_TRUE(back->channels[index].changes.empty()) << "lpt1 was never written";
    }
}

TEST_F(RecordingFileTest, PortLostInATrainIsMarkedWhereItsLastWriteReachedIt)
{
    RequireSigrok();
    if (IsSkipped()) return;
    FakeProcTree proc;
    proc.AddParport(0, "888\t1912\n");
    m_router.emplace(port::ParsePortSettings(nullptr, nullptr, nullptr), fake::Calls(), proc.Root());
    // The fake kernel takes 300 writes and then answers EIO, so the port goes away in the middle
    // of the first train.
    fake::ResetKernel({.writeError = EIO, .goodWrites = 300});
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(100);
    jogger.Jog(JogAxis::Z, JogDirection::Plus);
    // Has to run between the two jogs: the second train is recorded in full only because the port
    // is simulated by then.
    port::Router().BetweenTrains();
    jogger.Jog(JogAxis::Z, JogDirection::Plus);  // simulated

    const std::filesystem::path file = m_folder.Path() / "lost.vcd";
    Save(file);
    const std::optional<sigrok::ReadBack> back = sigrok::Read(file);
    ASSERT_TRUE(back) << Contents(file);
    ASSERT_EQ(back->channels.size(), kSignalsPerPort) << "LPT 2 was not written";
    const port::CPortRecord& record = *port::Router().Record(kLpt1);
    // The first train leaves just the writes that reached the port, the second all 800. The ring
    // still holds every one, which the indices 0, 299 and 300 below rely on.
    ASSERT_EQ(record.Log().Total(), 300u + 800u);
    const std::uint64_t origin = record.Log()[0].ns;
    const std::uint64_t unit = UnitNs(back->timescale);
    ASSERT_NE(unit, 0u) << back->timescale;
    // Turns a recorded time into the file's: with a unit of 1000 ns, a write 5000 ns after the
    // first gets 1000 + 5 = 1005.
    const auto at = [origin, unit](std::uint64_t ns) { return Lead(unit) + (ns - origin) / unit; };
    const sigrok::Channel& lost = back->channels[kSignalsPerPort - 1];
    const sigrok::Channel& step = back->channels[12];
    ASSERT_EQ(lost.name, "lpt1_port_lost");
    ASSERT_EQ(step.name, "lpt1_z_step");
    EXPECT_EQ(lost.first, '0');
    // Exactly one change to 1: the mark stays set through the simulated train and is not taken
    // back.
    EXPECT_EQ(lost.changes, (std::vector<sigrok::Change>{{at(record.Lost()->ns), '1'}}));
    EXPECT_GT(lost.changes[0].time, at(record.Log()[299].ns)) << "after the last write that reached the port";
    EXPECT_LT(lost.changes[0].time, at(record.Log()[300].ns)) << "before the first simulated one";
    // Works because 300 is even: the last real write leaves the line low and the first simulated
    // one raises it. With 301 good writes the line would already be high there, and one of the
    // 1101 writes would show no change.
    EXPECT_EQ(step.changes.size(), 300u + 800u) << "from unknown lines, the first write is a change too";
}

TEST_F(RecordingFileTest, TraceOpenedOnWhatCannotTakeItIsToldAtOnceAndNeverWaits)
{
    const std::string missing = (m_folder.Path() / "no-such-folder" / "x.vcd").string();
    const std::string folder = m_folder.Path().string();
    const std::string pipe = (m_folder.Path() / "pipe").string();
    // Opening a pipe for writing normally blocks until somebody reads it, so the test would hang
    // here if Create simply opened it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string pipeEnglish = "open " + pipe + ": a named pipe, not a regular file or a character device";
    const std::string pipeGerman = "„" + pipe + "“ ist eine benannte Pipe, weder eine gewöhnliche Datei noch ein "
                                   "Zeichengerät: dorthin wird nicht geschrieben.";
    struct Case {
        const char* name;
        std::string file;
        std::string english;
        std::string german;
        // Holds the pipe's reading end open during Create. Opening it for writing would then
        // succeed, so this case shows that the refusal goes by the kind of file and not by a
        // failed open.
        bool reader = false;
    };
    // The English text quotes and escapes the line break to stay on one line; the German text
    // carries the name as it is.
    const std::string broken = (m_folder.Path() / "no-such\nfolder" / "x.vcd").string();
    std::vector<Case> cases = {
        {"folder does not exist", missing, "open " + missing + ": No such file or directory",
         "Die Datei „" + missing + "“ lässt sich nicht anlegen (No such file or directory)."},
        {"a line break in the name: quoted on the terminal's one line", broken,
         "open \"" + m_folder.Path().string() + "/no-such\\nfolder/x.vcd\": No such file or directory",
         "Die Datei „" + broken + "“ lässt sich nicht anlegen (No such file or directory)."},
        {"a folder, not a file", folder, "open " + folder + ": Is a directory",
         "Die Datei „" + folder + "“ lässt sich nicht anlegen (Is a directory)."},
        {"a named pipe nobody reads", pipe, pipeEnglish, pipeGerman},
        {"a named pipe with a reader", pipe, pipeEnglish, pipeGerman, true},
    };
    // A device on which text acts is not even opened. /dev/urandom stands
    // for /dev/port here: it is refused by the same rule, and text does it no harm.
    if (std::filesystem::is_character_file("/dev/urandom")) {
        cases.push_back({"a device other than a terminal or null", "/dev/urandom",
                         "open /dev/urandom: a device that text could act on (only a file, a terminal, /dev/null, "
                         "/dev/stdout or /dev/stderr takes a trace); not opened",
                         "„/dev/urandom“ ist ein Gerät, auf das Text wirken kann: dorthin wird nicht aufgezeichnet. "
                         "Eine Aufzeichnung nehmen eine Datei, ein Terminal, /dev/null, /dev/stdout und /dev/stderr "
                         "an. Bitte einen anderen Namen wählen."});
    }
    // Never create a /dev/full of our own.
    if (std::filesystem::is_character_file("/dev/full")) {
        // This device opens without complaint and fails on the first write. Create reports it
        // because it writes the header itself, so a full disk shows before the first train.
        cases.push_back({"disk full", "/dev/full", "write /dev/full: No space left on device",
                         "In die Datei „/dev/full“ lässt sich nicht schreiben (No space left on device)."});
    }
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.name);
        // O_NONBLOCK lets the reading end open at once although no writer exists yet.
        const int reader = failing.reader ? open(failing.file.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        scope::FileError error;
        EXPECT_EQ(scope::CRecordingFile::Create(failing.file, error), nullptr);
        EXPECT_EQ(error.english, failing.english);
        EXPECT_EQ(error.german, failing.german);
        if (reader >= 0) close(reader);
    }
}

// The count of dropped writes at its edge: a ring filled to the brim between
// two looks loses nothing, one write more loses exactly one.
TEST_F(RecordingFileTest, TraceCountsTheRingsDropsFromTheFirst)
{
    const struct {
        std::uint64_t beyond;
        // The note's beginning as it must stand in the header. "1 write" after the colon cannot
        // match a larger count such as 11.
        std::string note;
    } cases[] = {{0, "$comment lpt2: no write missing "}, {1, "$comment lpt2: 1 write"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beyond);
        m_router.emplace(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
        const std::filesystem::path file = m_folder.Path() / "trace.vcd";
        scope::FileError error;
        std::unique_ptr<scope::CRecordingFile> trace = scope::CRecordingFile::Create(file, error);
        ASSERT_TRUE(trace) << error.english;
        // One write is made and appended first, so the trace has caught up before the ring is
        // filled. With capacity N, N more writes push out just this one, which is already in the
        // file; N + 1 also push out one that was never written out.
        WritePortByte(kLpt2, 0x02);
        ASSERT_FALSE(trace->Append(port::Router()));
        const std::uint64_t capacity = port::Router().Record(kLpt2)->Log().Capacity();
        for (std::uint64_t write = 0; write < capacity + c.beyond; ++write) {
            // The first pass repeats the 0x02 from above and moves no line. It still takes a place
            // in the ring, because drops are counted in writes and not in edges.
            WritePortByte(kLpt2, write % 2 ? 0x00 : 0x02);
        }
        ASSERT_FALSE(trace->Append(port::Router()));
        ASSERT_FALSE(trace->Close());
        const std::string text = Contents(file);
        EXPECT_NE(text.find(c.note), std::string::npos) << text.substr(0, 600);
        // Released before the file is removed, since the next pass creates a trace under the same
        // name.
        trace.reset();
        std::filesystem::remove(file);
    }
}

TEST_F(RecordingFileTest, TraceCutShortByAFullDiskSaysSoInItsHeader)
{
    const std::filesystem::path file = m_folder.Path() / "trace.vcd";
    scope::FileError error;
    std::unique_ptr<scope::CRecordingFile> trace = scope::CRecordingFile::Create(file, error);
    ASSERT_TRUE(trace) << error.english;
    // The header carries this warning from the start, so a run that dies before Close leaves a
    // file that does not claim to be complete.
    EXPECT_NE(Contents(file).find("$comment lpt1: not closed by the run (yet); its last writes may be missing "),
              std::string::npos);
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    jogger.Jog(JogAxis::X, JogDirection::Plus);
    {
        // Leaves room for 1000 more bytes, far less than 800 writes take, so Append breaks off
        // partway. The limit ends with this block and does not touch what follows.
        const FileSizeLimit disk(std::filesystem::file_size(file) + 1000);
        error = trace->Append(port::Router());
    }
    EXPECT_EQ(error.english, "write " + file.string() + ": File too large");
    // Read without a Close in between, so the note below must have been put into the header by the
    // failing Append itself.
    const std::string text = Contents(file);
    EXPECT_EQ(text.find("no write missing"), std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find("$comment lpt1: cut short by a failed write to this file; the writes after its end are "
                        "missing "),
              std::string::npos)
        << text.substr(0, 600);
}

// Another program that empties the trace (or a save onto it, as there was)
// must not leave a hole of zero bytes before the next train.
TEST_F(RecordingFileTest, TraceAppendsAtTheEndWhereverAnotherWriterLeftIt)
{
    const std::filesystem::path file = m_folder.Path() / "trace.vcd";
    scope::FileError error;
    std::unique_ptr<scope::CRecordingFile> trace = scope::CRecordingFile::Create(file, error);
    ASSERT_TRUE(trace) << error.english;
    WritePortByte(kLpt1, 0x02);
    ASSERT_FALSE(trace->Append(port::Router()));
    // Cuts the file to nothing while the trace still has it open. A writer that kept its old
    // offset would now write beyond the end, and the gap would read back as zero bytes.
    std::filesystem::resize_file(file, 0);
    WritePortByte(kLpt1, 0x00);
    ASSERT_FALSE(trace->Append(port::Router()));
    ASSERT_FALSE(trace->Close());
    const std::string text = Contents(file);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    // Must stop the test, because front() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    // '#' begins a VCD time stamp. The header went with the truncation, and neither Append nor
    // Close may put a piece of it back in front of the changes.
    EXPECT_EQ(text.front(), '#') << "the second train's change, at the start: " << text;
}

// A second run on the same trace, in this process or another, is refused
// before it empties the file: the first run's record stays whole and ends
// complete.
TEST_F(RecordingFileTest, SecondWriterOfATraceIsRefusedAndTheFirstRecordStaysWhole)
{
    const std::filesystem::path file = m_folder.Path() / "trace.vcd";
    scope::FileError error;
    std::unique_ptr<scope::CRecordingFile> first = scope::CRecordingFile::Create(file, error);
    ASSERT_TRUE(first) << error.english;
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    jogger.Jog(JogAxis::Y, JogDirection::Minus);
    ASSERT_FALSE(first->Append(port::Router()));
    // Compared again after both refusals, to show that neither of them truncated the file or added
    // to it.
    const std::string before = Contents(file);

    const std::string english = "flock " + file.string() + ": Resource temporarily unavailable: another program "
                                "writes this file (a second Achsprobe?); it is left as it is";
    const std::string german = "Die Datei „" + file.string() + "“ wird gerade von einem anderen Programm geschrieben "
                               "(etwa einem zweiten Achsprobe) und bleibt unverändert. Bitte einen anderen Namen wählen.";
    // A flock belongs to the opened file, not to the process, so a second open in the same process
    // is refused as well.
    EXPECT_EQ(scope::CRecordingFile::Create(file, error), nullptr);
    EXPECT_EQ(error.english, english);
    EXPECT_EQ(error.german, german);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        scope::FileError theirs;
        const bool refused = !scope::CRecordingFile::Create(file, theirs) && theirs.english == english;
        // _exit skips the destructors, so the child does not clean up the fixture it inherited.
        // Its end does not free the lock either, because the parent still holds the same open
        // file.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process was let in";
    EXPECT_EQ(Contents(file), before);

    jogger.Jog(JogAxis::Y, JogDirection::Plus);
    ASSERT_FALSE(first->Append(port::Router()));
    ASSERT_FALSE(first->Close());
    const std::string text = Contents(file);
    EXPECT_NE(text.find("$comment lpt1: no write missing "), std::string::npos) << text.substr(0, 600);
    EXPECT_EQ(text.find("$enddefinitions", text.find("$enddefinitions") + 1), std::string::npos)
        << "one header: no second run wrote here";
    // Closed, the file is free for the next run.
    EXPECT_TRUE(scope::CRecordingFile::Create(file, error)) << error.english;
}

// In a folder like /tmp, where everyone may write, a link that another user
// planted is not followed onto a file of ours, whether it stands for the
// file or for a folder on the way, and however the path reaches it; the
// user's own links are. Whatever fs.protected_symlinks says.
TEST_F(RecordingFileTest, TraceFollowsNoLinkThatAnotherUserPlantedInASharedFolder)
{
    // Handing a link to user 65534 needs root, so here the user's own links are those of user 0.
    if (geteuid() != 0) GTEST_SKIP() << "making a link of another user takes root";
    namespace fs = std::filesystem;
    const fs::path shared = m_folder.Path() / "shared";
    const fs::path mine = m_folder.Path() / "mine";
    const fs::path victims = m_folder.Path() / "victims";
    const fs::path victim = victims / "passwd";
    const struct {
        const char* name;
        fs::path trace;                         // the path given
        // Created in the order listed. One link may point to another, as "hop" does to "etcdir".
        std::vector<std::pair<fs::path, fs::path>> links;  // link, target; the first is the case's own
        uid_t linkOwner;
        fs::path foreign;                       // the link refused; empty: followed to victim
    } kCases[] = {
        {"another user's link to the file", shared / "trace.vcd", {{shared / "trace.vcd", victim}}, 65534,
         shared / "trace.vcd"},
        {"the user's own link to the file", shared / "trace.vcd", {{shared / "trace.vcd", victim}}, 0, {}},
        {"another user's link to a folder on the way", shared / "etcdir" / "passwd", {{shared / "etcdir", victims}},
         65534, shared / "etcdir"},
        {"the user's own link to a folder on the way", shared / "etcdir" / "passwd", {{shared / "etcdir", victims}}, 0,
         {}},
        {"another user's relative link to a folder", shared / "up" / "victims" / "passwd", {{shared / "up", ".."}},
         65534, shared / "up"},
        {"a link of the user's own folder to another user's link", mine / "hop" / "passwd",
         {{shared / "etcdir", victims}, {mine / "hop", shared / "etcdir"}}, 65534, shared / "etcdir"},
        {"a link of the user's own to another user's link to the file", mine / "trace.vcd",
         {{shared / "trace.vcd", victim}, {mine / "trace.vcd", "../shared/trace.vcd"}}, 65534, shared / "trace.vcd"},
    };
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.name);
        for (const fs::path& folder : {shared, mine, victims}) {
            // Every case starts from empty folders, so no link or victim text of an earlier case
            // is left.
            fs::remove_all(folder);
            fs::create_directory(folder);
        }
        // A separate chmod, because the mode given at creation is cut by the umask. 01777 is the
        // sticky, world-writable mode of /tmp.
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        std::ofstream(victim) << "keep";
        for (const auto& [link, target] : item.links) {
            fs::create_symlink(target, link);
            // Only links directly in the shared folder get the case's owner. "mine/hop" stays with
            // root, so the refusal in that case must come from the second link on the way.
            const uid_t owner = link.parent_path() == shared ? item.linkOwner : 0;
            // lchown changes the link itself; chown would follow it and hand over the victim
            // instead.
            ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
        }
        scope::FileError error;
        std::unique_ptr<scope::CRecordingFile> trace = scope::CRecordingFile::Create(item.trace, error);
        EXPECT_EQ(trace != nullptr, item.foreign.empty()) << error.english;
        if (item.foreign.empty()) {
            // The header arrived in the link's target, so the user's own link was really followed
            // and not replaced by a new file.
            EXPECT_NE(Contents(victim).find("$enddefinitions"), std::string::npos);
            continue;
        }
        // The refusal must come before the target is emptied, not just before the first write.
        EXPECT_EQ(Contents(victim), "keep");
        // Names the link that was refused, not the path given: for "mine/hop/passwd" the message
        // speaks of "shared/etcdir".
        EXPECT_EQ(error.english, "open " + item.foreign.string() + ": a symbolic link of another user in "
                                     + shared.string() + ", a folder that everyone may write to; not followed");
        EXPECT_EQ(error.german, "„" + item.foreign.string() + "“ ist ein symbolischer Link eines anderen Benutzers "
                                    "in „" + shared.string() + "“, einem Ordner, in den jeder schreiben darf: Ihm wird "
                                    "nicht gefolgt, dorthin wird nicht geschrieben. Bitte einen anderen Namen wählen.");
    }
}

// The walk that checks every link still reaches what the kernel would:
// a terminal or pipe behind /dev/stdout, a relative path, a folder's "..",
// and it says what is wrong with a path as the kernel says it.
TEST_F(RecordingFileTest, TraceReachesWhatEveryPathNamesAndTellsWhyNot)
{
    namespace fs = std::filesystem;
    const fs::path sub = m_folder.Path() / "sub";
    fs::create_directory(sub);
    fs::create_symlink("sub", m_folder.Path() / "own");
    const fs::path plain = m_folder.Path() / "plain";
    std::ofstream(plain) << "x";
    struct Back {
        // Remembers the working folder before it is changed below. The destructor restores it even
        // when an ASSERT leaves the test early, so later tests do not start in a folder that has
        // been removed.
        fs::path to = fs::current_path();
        ~Back() { fs::current_path(to); }
    } back;
    fs::current_path(m_folder.Path());
    const struct {
        const char* name;
        fs::path path;
        std::string english;  // empty: made
    } kCases[] = {
        {"relative, through the user's own link", "own/a.vcd", ""},
        {"with .. and .", "sub/../sub/./b.vcd", ""},
        {"a file on the way", "plain/c.vcd", "open plain/c.vcd: Not a directory"},
        {"a missing folder", "none/d.vcd", "open none/d.vcd: No such file or directory"},
        {"a folder", "sub/", "open sub/: Is a directory"},
        {"/dev/null", "/dev/null", ""},
    };
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.name);
        scope::FileError error;
        // The trace lives only until the end of this statement, so each file is closed again
        // before the next case.
        const bool made = scope::CRecordingFile::Create(item.path, error) != nullptr;
        EXPECT_EQ(made, item.english.empty()) << error.english;
        EXPECT_EQ(error.english, item.english);
    }
    // /dev/stdout leads through proc's links, which name no path, to the descriptor's file.
    const fs::path out = m_folder.Path() / "out.vcd";
    // A child process gets its stdout replaced, so the test program's own output stays where it
    // was.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Status 2 means the setup failed, 1 that the trace was refused or has no header; the
        // parent prints the status to tell them apart.
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(2);
        // The descriptor keeps the file alive, but proc's link now shows a path that no longer
        // exists. Resolving its text as a path would fail; the kernel's own way through the
        // descriptor works.
        fs::remove(out);  // a file without a name, as a shell's redirect can leave
        scope::FileError error;
        const auto trace = scope::CRecordingFile::Create("/dev/stdout", error);
        // Opened anew because descriptor 1 is write-only.
        const int fd2 = open(("/proc/self/fd/" + std::to_string(STDOUT_FILENO)).c_str(), O_RDONLY);
        char head[64] = {};
        // Reads at most 63 bytes into the zeroed array, so the text stays terminated. The file
        // must begin with '$', as the header's keywords do.
        const bool header = fd2 >= 0 && pread(fd2, head, sizeof head - 1, 0) > 0 && std::string(head).find('$') == 0;
        _exit(trace && header ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
