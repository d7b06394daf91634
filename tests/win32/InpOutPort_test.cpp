// The ports on Windows, against a fake inpout32.dll behind the library seam:
// the real library is not available to the tests.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "platform/port/PortReporter.h"
#include "platform/port/PortRouter.h"
#include "platform/port/win32/WindowsPorts.h"

namespace {

// Windows system error codes: the fake reports the first when the library cannot be loaded, the
// second when it is there but a function is not.
constexpr unsigned long kModuleNotFound = 126;
constexpr unsigned long kProcedureNotFound = 127;

// The three flags set how the fake behaves, the rest records what was done to it. The default is a
// working library with an open driver, so a case names only the flag it turns off, and assigning
// {} resets both settings and counts.
struct FakeLibrary {
    bool present = true;
    bool hasOut32 = true;
    bool driverOpen = true;
    int loads = 0;
    int unloads = 0;
    std::vector<std::pair<short, short>> writes{};
};

// Global because the fake's functions take no context argument and the lambdas below capture
// nothing, so they have no other way to reach the state.
FakeLibrary g_library;
int g_module;  // its address is the fake module handle

// The function is handed out through a cast to a general pointer type, so the compiler cannot
// check it against the caller: signature and __stdcall must stay as the port code expects them.
void __stdcall FakeOut32(short address, short value)
{
    g_library.writes.emplace_back(address, value);
}

int __stdcall FakeIsInpOutDriverOpen()
{
    return g_library.driverOpen;
}

// In order: load, look up a function, unload, and fetch the last error. A failed load returns null
// and is not counted, so loads is the number of handles given out and can be compared with
// unloads.
const port::LibraryCalls kFakeCalls{
    []() -> void* {
        if (!g_library.present) return nullptr;
        ++g_library.loads;
        return &g_module;
    },
    [](void* library, const char* name) -> port::LibraryFunction {
        EXPECT_EQ(library, &g_module);
        if (std::string_view(name) == "Out32" && g_library.hasOut32) {
            return reinterpret_cast<port::LibraryFunction>(FakeOut32);
        }
        if (std::string_view(name) == "IsInpOutDriverOpen") {
            return reinterpret_cast<port::LibraryFunction>(FakeIsInpOutDriverOpen);
        }
        return nullptr;
    },
    [](void* library) {
        EXPECT_EQ(library, &g_module);
        ++g_library.unloads;
    },
    [] { return g_library.present ? kProcedureNotFound : kModuleNotFound; },
};

// Each test installs a router with StartOver and then reaches it through port::Router(), as the
// jogger's writes do. What the user would be told collects in m_reports.
class WindowsPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake outlives the single test, so its counts and flags would otherwise carry over
        // into the next one.
        g_library = {};
    }
    // The router goes while the fixture is still whole, since its report callback holds this.
    void TearDown() override { m_router.reset(); }

    // emplace destroys the previous router before it builds the next, so two are never installed
    // at once. With null for mode and lpt1, LPT 1 is driven directly at 0x378.
    void StartOver(const char* mode, const char* lpt1, const port::LibraryCalls& calls = kFakeCalls)
    {
        m_router.emplace(port::ParsePortSettings(mode, lpt1, nullptr), port::InpOutPortAccess(calls),
                         [this](const std::string& text) { m_reports.push_back(text); });
    }

    // One jog of X on LPT 1, quickly.
    static void JogLpt1()
    {
        // The jogger is given neither router nor library; its writes go to whichever router is
        // installed, so StartOver must have run before.
        CAxisJogger jogger;
        jogger.SelectPort(0);
        jogger.SetLoopCount(1);
        jogger.Jog(JogAxis::X, JogDirection::Plus);
    }

    // Declared before m_router and so destroyed after it: the router's callback appends here.
    std::vector<std::string> m_reports;
    std::optional<port::CInstalledRouter> m_router;
};

TEST_F(WindowsPort, AJogReachesTheBaseThroughOut32AndIsRecorded)
{
    struct Case {
        const char* mode;
        const char* lpt1;
        // short, as Out32 takes it: 0xd010 is 53264, beyond the range of short, and arrives as
        // -12272. The cast in the table makes both sides of the comparison wrap alike.
        short base;
    };
    for (const Case& c : {Case{nullptr, nullptr, 0x378}, Case{"direct", "0xd010", static_cast<short>(0xd010)}}) {
        SCOPED_TRACE(c.lpt1 ? c.lpt1 : "default");
        g_library = {};
        StartOver(c.mode, c.lpt1);
        JogLpt1();

        // The record is found under 0x378 even when the writes go to 0xd010: that address names
        // LPT 1 to the program, while the setting decides where the output lands.
        const port::CPortRecord* record = port::Router().Record(0x378);
        ASSERT_NE(record, nullptr);
        // Two writes for each step, one per edge. The sizes are asserted, not just expected,
        // because the loop below indexes both lists together.
        ASSERT_EQ(g_library.writes.size(), 2u * CAxisJogger::kStepsPerJog);
        ASSERT_EQ(record->Log().Total(), g_library.writes.size());
        for (std::size_t index = 0; index < g_library.writes.size(); ++index) {
            EXPECT_EQ(g_library.writes[index].first, c.base);
            EXPECT_EQ(g_library.writes[index].second, record->Log()[index].value);
        }
        EXPECT_EQ(record->Decoder().Position(JogAxis::X), CAxisJogger::kStepsPerJog);
        EXPECT_EQ(port::Router().Describe(0x378).backend, port::Backend::Direct);
        // One load serves all the writes of the jog.
        EXPECT_EQ(g_library.loads, 1);
    }
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(WindowsPort, AnAddressThatIsNoLptIsRefused)
{
    StartOver(nullptr, nullptr);
    // The write is neither passed to Out32 nor simulated; it leads to a single report.
    port::Router().Write(0x3bc, 0xff);
    EXPECT_EQ(port::Router().Describe(0x3bc).backend, port::Backend::Refused);
    EXPECT_TRUE(g_library.writes.empty());
    ASSERT_EQ(m_reports.size(), 1u);
}

// Each way LPT 1 ends up simulated: what the user is told (nothing for an
// empty entry), and whether the library was tried.
TEST_F(WindowsPort, WithoutLibraryOrDriverThePortIsToldAndSimulated)
{
    struct Case {
        const char* name;
        const char* mode;
        const char* lpt1;
        FakeLibrary library;
        // Fragments that must all occur in the one report; an empty list means that there must be
        // no report.
        std::vector<std::string> told;
        bool libraryTried;
    };
    const std::string missing = port::WindowsErrorText(kModuleNotFound);
    const std::string library = port::kInpOutLibrary;
    const std::vector<Case> cases = {
        {"library missing", nullptr, nullptr, {.present = false},
         {library + " lässt sich nicht laden (" + missing + ")", std::string("die ") + port::kInpOutWidth + "-Bibliothek",
          "neben Achsprobe.exe legen",
          "als Administrator starten", "die Ausgabe wird simuliert"}, true},
        {"another library", nullptr, nullptr, {.hasOut32 = false},
         {"keine Funktion Out32", "neben Achsprobe.exe legen", "die Ausgabe wird simuliert"}, true},
        {"driver not open", nullptr, nullptr, {.driverOpen = false},
         {"Der Treiber von " + library + " läuft nicht", "einmal als Administrator starten",
          "die Ausgabe wird simuliert"}, true},
        {"simulation asked", "sim", nullptr, {}, {}, false},
        {"ppdev", "ppdev", nullptr, {}, {"ppdev gibt es nur unter Linux", "ACHSPROBE_PORT"}, false},
        {"device path", nullptr, "/dev/parport1", {},
         {"kein Gerät „/dev/parport1“", "in ACHSPROBE_LPT1 die E/A-Adresse"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake must be set before StartOver and the jog, which may already try the library.
        // The reports are cleared too, as they would add up over the cases.
        g_library = c.library;
        m_reports.clear();
        StartOver(c.mode, c.lpt1);
        JogLpt1();

        const port::PortDescription description = port::Router().Describe(0x378);
        EXPECT_EQ(description.backend, port::Backend::Simulated);
        EXPECT_FALSE(description.reason.empty());
        const port::CPortRecord* simulated = port::Router().Simulated(0x378);
        ASSERT_NE(simulated, nullptr);
        // The simulated port decodes the full jog, so falling back loses no steps.
        EXPECT_EQ(simulated->Decoder().Position(JogAxis::X), CAxisJogger::kStepsPerJog);
        EXPECT_TRUE(g_library.writes.empty());
        // The fake counts successful loads only, so a missing library is taken as tried; its
        // report, checked below, carries the load error.
        EXPECT_EQ(g_library.loads > 0 || !c.library.present, c.libraryTried);
        // A library that loads but cannot be used is given back: without Out32 there is one load
        // and one unload, with "sim" none of either.
        EXPECT_EQ(g_library.unloads, g_library.loads);

        ASSERT_EQ(m_reports.size(), c.told.empty() ? 0u : 1u);
        for (const std::string& part : c.told) {
            EXPECT_NE(m_reports[0].find(part), std::string::npos) << m_reports[0] << "\nlacks: " << part;
        }
    }
}

// The system's text stands in brackets in a German sentence: it follows
// German words and its number, and brings no full stop of its own.
TEST(WindowsErrorText, LeadsWithGermanWordsAndItsNumberWithoutAFullStop)
{
    const std::string text = port::WindowsErrorText(kModuleNotFound);
    // rfind from position 0 can match only at the start, which makes this a prefix test. The
    // prefix is 12 characters long, hence the 12 in the next check.
    EXPECT_EQ(text.rfind("Fehler 126: ", 0), 0u) << text;
    EXPECT_GT(text.size(), 12u) << "the system's own text is missing";
    EXPECT_NE(text.back(), '.') << text;
    // A code for which the system has no text yields the number alone, without a colon, and
    // printed as unsigned although its top bit is set.
    EXPECT_EQ(port::WindowsErrorText(0xE000FFFFul), "Fehler 3758161919");
}

// The real calls: no inpout32.dll lies beside the test.
TEST_F(WindowsPort, TheRealCallsFindNoLibraryBesideTheTest)
{
    StartOver(nullptr, nullptr, port::WindowsLibraryCalls());
    // Resolve is enough to try the library, fall back and report; no write is needed.
    EXPECT_EQ(port::Router().Resolve(0x378).backend, port::Backend::Simulated);
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_NE(m_reports[0].find(port::WindowsErrorText(kModuleNotFound)), std::string::npos) << m_reports[0];
}

}  // namespace
