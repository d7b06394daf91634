// The boxes' caption is the program file's own name, however it was
// started: the package's lower-case command is a link to it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace {

// Runs the command through the shell and returns its standard output, newline included. If the
// pipe can't be opened the result is empty, which never equals an expected name, since that ends
// in a newline.
std::string Output(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    pclose(pipe);
    return output;
}

TEST(AppName, IsTheProgramFilesNameWhicheverLinkStartedIt)
{
    const TempFolder folder;
    const std::filesystem::path program = ACHSPROBE_NAME_PROBE;
    std::filesystem::create_symlink(program, folder.Path() / "nameprobe");
    // The relative target resolves in the link's own folder, so second leads to nameprobe and then
    // to the program.
    std::filesystem::create_symlink("nameprobe", folder.Path() / "second");
    const std::string expected = program.stem().string() + "\n";
    const struct {
        const char* name;
        // The last case needs the shell: its PATH holds just the temporary folder, and the program
        // is started by a bare name.
        std::string command;
    } kCases[] = {
        {"the file itself", program.string()},
        {"a link by its path", (folder.Path() / "nameprobe").string()},
        {"a link to a link", (folder.Path() / "second").string()},
        {"a link found on PATH", "PATH=" + folder.Path().string() + " nameprobe"},
    };
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(Output(item.command), expected);
    }
}

}  // namespace
