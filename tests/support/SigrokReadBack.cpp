/*
 * Runs sigrok-cli through the shell and turns what it prints into channels, changes or an edge
 * count. Read and CountRisingEdges both look the program up first, run it on the file and give
 * nullopt if it is absent or ends with an error. Read passes the text on to ParseVcd, which needs
 * no program and can be used on any VCD text.
 */
#include "tests/support/SigrokReadBack.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

namespace sigrok {

std::string Run(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        // No process was started, so there is nothing for pclose to wait for; -1 counts as failure
        // for the callers, which accept only 0.
        status = -1;
        return output;
    }
    char buffer[65536];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    status = pclose(pipe);
    return output;
}

std::optional<std::string> SigrokCli()
{
    int status = 0;
    // The shell prints the path with a line end, which would split the later commands in two if it
    // stayed.
    std::string path = Run("command -v sigrok-cli 2>/dev/null", status);
    while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
    if (status != 0 || path.empty()) return std::nullopt;
    return path;
}

std::optional<ReadBack> Read(const std::filesystem::path& file)
{
    const std::optional<std::string> cli = SigrokCli();
    if (!cli) return std::nullopt;
    // Its VCD output lists only the changes: "#time" followed by value-identifier pairs.
    int status = 0;
    // The quotes keep a path with blanks in one piece.
    std::string output = Run(*cli + " -I vcd -i '" + file.string() + "' -O vcd 2>&1", status);
    if (status != 0) return std::nullopt;
    return ParseVcd(std::move(output));
}

std::optional<std::uint64_t> CountRisingEdges(const std::filesystem::path& file, const std::string& signal,
                                              const std::string& importOptions)
{
    const std::optional<std::string> cli = SigrokCli();
    if (!cli) return std::nullopt;
    // One line per edge, "counter-1: 17"; none at all for no edge.
    int status = 0;
    const std::string input = importOptions.empty() ? "vcd" : "vcd:" + importOptions;
    const std::string output = Run(*cli + " -I " + input + " -i '" + file.string() + "' -P counter:data=" + signal
                                       + ":data_edge=rising -A counter 2>&1",
                                   status);
    if (status != 0) return std::nullopt;
    // The decoder counts on from line to line, so the last line holds the total: after the last ":
    // " of "counter-1: 17" stands 17.
    const std::size_t last = output.rfind(": ");
    if (last == std::string::npos) return 0;
    return std::stoull(output.substr(last + 2));
}

ReadBack ParseVcd(std::string text)
{
    ReadBack back;
    back.output = std::move(text);
    std::istringstream lines(back.output);
    // Maps a VCD identifier to an index, not to a pointer, because channels move in memory as the
    // vector grows.
    std::map<std::string, std::size_t> byId;
    std::string line;
    while (std::getline(lines, line) && line.rfind("$enddefinitions", 0) != 0) {
        std::istringstream words(line);
        std::string keyword, type, width, id, name;
        if (line.find("$timescale") != std::string::npos) {
            // On one line, or over three.
            std::string word;
            // 10 is the length of "$timescale". What follows on the line is joined without blanks,
            // so "10 us $end" gives "10us".
            std::istringstream unit(line.substr(line.find("$timescale") + 10));
            while (unit >> word && word != "$end") back.timescale += word;
            // Nothing on the keyword's own line: the unit stands on the lines up to "$end".
            while (back.timescale.empty() && std::getline(lines, line) && line.find("$end") == std::string::npos) {
                std::istringstream next(line);
                while (next >> word) back.timescale += word;
            }
            continue;
        }
        // "$var wire 1 ! STEP $end" gives the identifier "!" and the name "STEP"; lines with fewer
        // than five words or another keyword are passed over.
        if (words >> keyword >> type >> width >> id >> name && keyword == "$var") {
            byId[id] = back.channels.size();
            back.channels.push_back({name, '?', {}});
        }
    }
    bool initial = false;  // under the first time stamp
    bool stamped = false;
    std::string word;
    while (lines >> word) {
        if (word[0] == '#') {
            // True only for the first stamp. With "#0 1! #10 0!" the 1 becomes the channel's first
            // value and the 0 a change at time 10.
            initial = !stamped;
            stamped = true;
            back.lastTime = std::stoull(word.substr(1));
            continue;
        }
        // A one-bit value and its identifier form one word, "1!". Words whose rest is no declared
        // identifier, such as "$dumpvars", are skipped.
        const auto channel = byId.find(word.substr(1));
        if (channel == byId.end()) continue;
        Channel& target = back.channels[channel->second];
        if (initial) {
            target.first = word[0];
        } else {
            target.changes.push_back({back.lastTime, word[0]});
        }
    }
    return back;
}

}  // namespace sigrok
