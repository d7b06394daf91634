// The layers of the source tree, checked on the files themselves: which
// folder may include which, no Qt where the code must run without it, and
// no cycle of units (a header with its source) anywhere.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = ACHSPROBE_SOURCE_DIR;

struct Include {
    std::string file;     // relative to the root
    std::string target;   // as written between the quotes or brackets
    bool quoted;
};

bool IsSource(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".cpp";
}

std::vector<Include> IncludesBelow(const std::vector<std::string>& folders)
{
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> includes;
    for (const std::string& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            const std::string file = fs::relative(entry.path(), kRoot).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line)) {
                if (std::regex_search(line, match, kInclude)) includes.push_back({file, match[2], match[1] == "\""});
            }
        }
    }
    return includes;
}

const std::vector<std::string> kProductFolders = {"jog", "figures", "platform", "ui", "res", "cli", "app"};

bool Under(const std::string& path, const std::string& folder) { return path.rfind(folder + "/", 0) == 0; }

// The folder a project file belongs to, most specific first.
std::string LayerOf(const std::string& path)
{
    static const std::vector<std::string> kLayers = {
        "jog/wiring", "jog", "figures", "platform/port/win32", "platform/port", "platform/scope/win32",
        "platform/scope", "platform/realtimekit", "platform/realtime", "platform/monitor", "platform/process",
        "platform/framework/qt", "platform/framework/win32", "platform/framework", "res", "ui", "cli", "app"};
    for (const std::string& layer : kLayers) {
        if (Under(path, layer)) return layer;
    }
    return path;
}

TEST(Layering, EachFolderIncludesOnlyTheLayersBelowIt)
{
    // The engine's one need from outside is declared in jog/PortOutput.h,
    // which the port layer defines.
    const std::map<std::string, std::set<std::string>> allowed = {
        {"jog/wiring", {}},
        {"jog", {"jog/wiring"}},
        {"figures", {}},
        {"platform/port", {"jog/wiring", "jog/PortOutput.h"}},
        {"platform/scope", {"platform/port", "jog/wiring"}},
        // Windows' own ways to a port and to a file: beside the shared code, never included by it.
        {"platform/port/win32", {"platform/port", "jog/wiring", "jog/PortOutput.h"}},
        {"platform/scope/win32", {"platform/scope", "platform/port"}},
        // A train's priority stands alone; the monitor shows how the last train ran.
        // A train's observers know the train as the engine's header describes it.
        {"platform/realtime", {"jog/TrainObserver.h"}},
        {"platform/realtimekit", {"platform/realtime"}},
        // A signal that ends the process stops the running train.
        // The rights it starts with take the ports first.
        {"platform/process", {"jog/TrainStop.h", "platform/port"}},
        {"platform/monitor",
         {"platform/scope", "platform/port", "platform/realtime", "jog/wiring", "jog/TrainObserver.h", "figures",
          // its window opens over the framework's active dialog
          "platform/framework", "platform/framework/qt"}},
        {"platform/framework", {"res"}},
        {"platform/framework/qt", {"platform/framework", "res"}},
        {"platform/framework/win32", {"platform/framework", "res"}},
        {"res", {"platform/framework"}},
        {"ui", {"jog", "jog/wiring", "platform/framework", "res", "figures"}},
        // The command line checks its values as the settings' variables are checked.
        {"cli", {"platform/port"}},
        // The program's context wires the layers together and owns what they make; no Qt of its own.
        {"app", {"jog", "jog/wiring", "platform/port", "platform/scope", "platform/framework", "cli",
                 "platform/realtime", "platform/realtimekit", "platform/monitor", "platform/process"}},
    };
    for (const Include& include : IncludesBelow(kProductFolders)) {
        if (!include.quoted) continue;
        const std::string from = LayerOf(include.file);
        const std::string to = LayerOf(include.target);
        if (from == to) continue;
        const auto& mayUse = allowed.at(from);
        const bool ok = mayUse.count(to) || mayUse.count(include.target);
        EXPECT_TRUE(ok) << include.file << " includes " << include.target;
    }
}

// The port layer in levels, lowest first; a file includes its own level and
// those below. A file's level is that of the longest path it starts with:
// the root holds what every level speaks (the settings and the names of the
// ports, the constants, the reporter, the descriptions) and, on top, the
// router. Windows' ways to a port stand where Linux's choice does.
const std::vector<std::vector<std::string>> kPortLevels = {
    {"platform/port/"},
    {"platform/port/finding/"},
    {"platform/port/hardware/", "platform/port/record/"},
    {"platform/port/choice/", "platform/port/win32/"},
    {"platform/port/PortRouter.", "platform/port/PortOutput.", "platform/port/PortTexts."},
};

// The level of a file of the port layer; -1 for one outside it.
int PortLevelOf(const std::string& path)
{
    int level = -1;
    std::size_t matched = 0;
    for (std::size_t index = 0; index < kPortLevels.size(); ++index) {
        for (const std::string& prefix : kPortLevels[index]) {
            if (path.rfind(prefix, 0) == 0 && prefix.size() > matched) {
                level = static_cast<int>(index);
                matched = prefix.size();
            }
        }
    }
    return level;
}

bool IncludesDown(const std::string& file, const std::string& target)
{
    return PortLevelOf(target) <= PortLevelOf(file);
}

TEST(Layering, ThePortLevelsAreReadFromThePaths)
{
    const struct {
        const char* file;
        const char* target;
        bool down;
    } kCases[] = {
        {"platform/port/hardware/PpdevPort.cpp", "platform/port/finding/KernelParports.h", true},
        {"platform/port/hardware/PpdevPort.cpp", "platform/port/choice/KernelParports.h", false},
        {"platform/port/choice/PortOpener.cpp", "platform/port/PortRouter.h", false},
        {"platform/port/PortRouter.h", "platform/port/choice/PortSlot.h", true},
        {"platform/port/PortSettings.h", "platform/port/PortTexts.h", false},
        {"platform/port/finding/DirectIoPolicy.cpp", "platform/port/PortSettings.h", true},
        {"platform/port/win32/WindowsPorts.h", "platform/port/PortRouter.h", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.target);
        EXPECT_EQ(IncludesDown(c.file, c.target), c.down);
    }
}

TEST(Layering, ThePortLayerIncludesOnlyItsOwnLevelAndThoseBelow)
{
    for (const Include& include : IncludesBelow({"platform/port"})) {
        if (!include.quoted || PortLevelOf(include.target) < 0) continue;
        EXPECT_TRUE(IncludesDown(include.file, include.target)) << include.file << " includes " << include.target;
    }
}

// The first named namespace a source opens ("port::win32"); "" when none.
std::string FirstNamespace(std::istream& in)
{
    static const std::regex kOpening(R"(^namespace ([A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*) \{)");
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_search(line, match, kOpening)) return match[1];
    }
    return {};
}

bool InsideNamespace(const std::string& opened, const std::string& name)
{
    return opened == name || opened.rfind(name + "::", 0) == 0;
}

TEST(Layering, TheNamespaceCheckReadsEveryName)
{
    const struct {
        const char* text;
        const char* opened;
        bool inPort;
    } kCases[] = {
        {"namespace win32 {\n", "win32", false},
        {"namespace port::win32 {\n", "port::win32", true},
        {"namespace {\n}\nnamespace port2 {\n", "port2", false},
        {"namespace fs = std::filesystem;\nnamespace port {\n", "port", true},
        {"int x;\n", "", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        const std::string opened = FirstNamespace(in);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(InsideNamespace(opened, "port"), c.inPort);
    }
}

// Names follow folders: the first namespace a file opens is its folder's,
// or one inside it. Files of the framework's classes and of the engine keep
// the global names their callers know.
TEST(Layering, EachFolderDeclaresItsNamesInItsOwnNamespace)
{
    const std::vector<std::pair<std::string, std::string>> kNamespaces = {
        {"platform/port", "port"},        {"platform/scope", "scope"},           {"platform/monitor", "monitor"},
        {"platform/realtime", "realtime"}, {"platform/realtimekit", "realtime"}, {"platform/process", "process"},
        {"platform/framework", "afx"},    {"app", "app"},                         {"cli", "cli"},
        {"figures", "figures"}};
    for (const auto& [folder, name] : kNamespaces) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            std::ifstream in(entry.path());
            const std::string opened = FirstNamespace(in);
            if (opened.empty()) continue;
            EXPECT_TRUE(InsideNamespace(opened, name))
                << fs::relative(entry.path(), kRoot).generic_string() << " opens namespace " << opened;
        }
    }
}

TEST(Layering, QtStaysOutOfTheEngineTheDialogsAndTheHardwareLayers)
{
    for (const Include& include :
         IncludesBelow({"jog", "figures", "ui", "platform/port", "platform/scope", "platform/realtime", "app"})) {
        EXPECT_FALSE(include.target.rfind("Q", 0) == 0 || include.target.rfind("qt", 0) == 0)
            << include.file << " includes " << include.target;
    }
}

// The code both systems build stays free of Windows; what needs it has a
// win32 folder of its own.
TEST(Layering, WindowsHeadersStayInTheWin32Folders)
{
    for (const Include& include : IncludesBelow(kProductFolders)) {
        if (include.target != "windows.h" && include.target != "io.h") continue;
        EXPECT_NE(include.file.find("/win32/"), std::string::npos) << include.file << " includes " << include.target;
    }
}

// A header and its source are one unit ("platform/port/PortTexts"): a unit
// whose source includes another's header depends on it as much as through
// its header, and a cycle of units is a knot however its files are laid.
std::string UnitOf(const std::string& file) { return file.substr(0, file.rfind('.')); }

// A cycle of units ("a/A -> a/B -> a/A"), or "" when there is none; each
// pair is a file and the project file it includes.
std::string UnitCycle(const std::vector<std::pair<std::string, std::string>>& includes)
{
    std::map<std::string, std::set<std::string>> graph;
    for (const auto& [file, target] : includes) {
        if (UnitOf(file) != UnitOf(target)) graph[UnitOf(file)].insert(UnitOf(target));
    }
    std::map<std::string, int> state;   // 1: on the path, 2: done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    const std::function<bool(const std::string&)> visit = [&](const std::string& unit) {
        state[unit] = 1;
        path.push_back(unit);
        for (const std::string& next : graph[unit]) {
            if (state[next] == 1) {
                cycle.assign(std::find(path.begin(), path.end(), next), path.end());
                cycle.push_back(next);
                return true;
            }
            if (state[next] == 0 && visit(next)) return true;
        }
        path.pop_back();
        state[unit] = 2;
        return false;
    };
    for (const auto& [unit, targets] : graph) {
        if (state[unit] == 0 && visit(unit)) break;
    }
    std::string shown;
    for (const std::string& unit : cycle) shown += (shown.empty() ? "" : " -> ") + unit;
    return shown;
}

TEST(Layering, TheCycleCheckSeesKnotsOfUnits)
{
    using Includes = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* name;
        Includes includes;
        std::string cycle;
    } kCases[] = {
        {"each source its own header", {{"a/A.cpp", "a/A.h"}, {"a/B.cpp", "a/B.h"}, {"a/B.h", "a/A.h"}}, ""},
        {"two sources each the other's header", {{"a/A.cpp", "a/B.h"}, {"a/B.cpp", "a/A.h"}}, "a/A -> a/B -> a/A"},
        {"three units round, no file cycle",
         {{"f/State.cpp", "f/App.h"}, {"f/App.cpp", "f/Res.h"}, {"f/Res.cpp", "f/State.h"}},
         "f/App -> f/Res -> f/State -> f/App"},
        {"headers in a ring", {{"a/A.h", "a/B.h"}, {"a/B.h", "a/A.h"}}, "a/A -> a/B -> a/A"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnitCycle(c.includes), c.cycle);
    }
}

TEST(Layering, NoUnitIncludesItselfThroughOthers)
{
    std::vector<std::pair<std::string, std::string>> includes;
    for (const Include& include : IncludesBelow(kProductFolders)) {
        if (include.quoted && fs::exists(kRoot / include.target)) includes.emplace_back(include.file, include.target);
    }
    EXPECT_EQ(UnitCycle(includes), "");
}

}  // namespace
