#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace port {

// One line of the kernel's list of claimed I/O ranges: "  0378-037a : parport0".
struct IoRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::string name;

    bool Overlaps(std::uint32_t from, std::uint32_t to) const { return first <= to && from <= last; }
    bool Contains(std::uint32_t from, std::uint32_t to) const { return first <= from && to <= last; }
};

// Every well-formed line of the list; the others are skipped.
std::vector<IoRange> ParseIoPorts(std::string_view text);

// The list below the proc root; nullopt when it cannot be read.
std::optional<std::vector<IoRange>> ReadIoPorts(const std::filesystem::path& procRoot);

}  // namespace port
