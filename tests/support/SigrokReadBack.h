#pragma once

// Reads a VCD file as PulseView would, through libsigrok's own reader in
// sigrok-cli, and hands back what it saw.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sigrok {

struct Change {
    std::uint64_t time;  // in the file's time unit
    char value;          // '0' or '1'
    bool operator==(const Change&) const = default;
};

struct Channel {
    std::string name;
    char first = '?';               // the value at the first time stamp
    std::vector<Change> changes;    // every change after it
};

struct ReadBack {
    std::vector<Channel> channels;  // in the order the file declares them
    std::uint64_t lastTime = 0;     // where the reader ended the dump
    std::string timescale;          // its time unit, without blanks: "10us"
    std::string output;             // sigrok-cli's words, for a failure message
};

// Empty when sigrok-cli is not installed.
std::optional<std::string> SigrokCli();

// nullopt when sigrok-cli could not read the file.
std::optional<ReadBack> Read(const std::filesystem::path& file);

// The rising edges of one signal as sigrok's counter decoder counts them,
// imported with the VCD reader's options ("downsample=1000:compress=1000");
// nullopt when sigrok-cli could not read the file.
std::optional<std::uint64_t> CountRisingEdges(const std::filesystem::path& file, const std::string& signal,
                                              const std::string& importOptions = "");

// What a reader wrote back as VCD: the declarations, then time stamps and
// value changes.
ReadBack ParseVcd(std::string text);

// Runs a shell command and hands back its output; status is pclose's.
std::string Run(const std::string& command, int& status);

}  // namespace sigrok
