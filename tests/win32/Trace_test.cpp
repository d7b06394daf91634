// The trace file on Windows: the C runtime's files and Win32's, not POSIX's.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "jog/AxisJogger.h"
#include "platform/port/PortReporter.h"
#include "platform/port/PortRouter.h"
#include "platform/port/win32/WindowsPorts.h"
#include "platform/scope/Trace.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text without the time stamps that end each train (two in a row): the
// trace marks its end after every append, the whole recording only once.
std::string WithoutTrainEnds(const std::string& text)
{
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start) + 1;
        const bool stamp = text[start] == '#';
        if (!(stamp && end < text.size() && text[end] == '#')) kept.append(text, start, end - start);
        start = end;
    }
    return kept;
}

class WindowsTrace : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("achsprobe-trace-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(m_folder);
        m_router.emplace(port::ParsePortSettings("sim", nullptr, nullptr),
                         port::InpOutPortAccess(port::WindowsLibraryCalls()),
                         [this](const std::string& text) { m_reports.push_back(text); });
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    static void Jog(JogAxis axis, JogDirection direction)
    {
        CAxisJogger jogger;
        jogger.SelectPort(0);
        jogger.SetLoopCount(1);
        jogger.Jog(axis, direction);
    }

    fs::path m_folder;
    std::vector<std::string> m_reports;
    std::optional<port::CInstalledRouter> m_router;
};

TEST_F(WindowsTrace, KeepsEveryWriteAndEndsComplete)
{
    const fs::path file = m_folder / "trace.vcd";
    {
        scope::CTrace trace(file, port::Router());
        ASSERT_TRUE(trace.Active());
        Jog(JogAxis::X, JogDirection::Plus);
        trace.Append();
        EXPECT_NE(ReadAll(file).find("lpt1: not closed by the run (yet)"), std::string::npos);
        Jog(JogAxis::Y, JogDirection::Minus);
        // The same file, however Windows lets it be named.
        std::string shouted = file.string();
        for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(trace.WritesTo(shouted));
        EXPECT_FALSE(trace.WritesTo(m_folder / "other.vcd"));
    }
    // Closed: the notes were written over in place, no line feed was
    // turned into CR LF, and every write is there.
    const std::string traced = WithoutTrainEnds(ReadAll(file));
    // A trace keeps both ports at 1 ns, as its header comes before any edge.
    scope::CRecordingText whole;
    const std::string writes = whole.TakeWrites(port::Router());
    const std::string recorded = WithoutTrainEnds(whole.Header(scope::CRecordingText::Ending::Complete) + writes);
    EXPECT_EQ(traced.size(), recorded.size());
    EXPECT_TRUE(traced == recorded);  // too long to print
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(WindowsTrace, ACharacterDeviceIsWrittenAndAFolderRefused)
{
    {
        scope::CTrace trace("NUL", port::Router());
        EXPECT_TRUE(trace.Active());
        Jog(JogAxis::Z, JogDirection::Plus);
        trace.Append();
        EXPECT_TRUE(trace.Active());
    }
    EXPECT_TRUE(m_reports.empty());

    scope::CTrace trace(m_folder, port::Router());
    EXPECT_FALSE(trace.Active());
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_NE(m_reports[0].find("ACHSPROBE_TRACE"), std::string::npos) << m_reports[0];
}

}  // namespace
