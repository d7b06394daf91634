/*
 * Turns the kernel's text list of claimed I/O ranges into IoRange values. The text is read whole,
 * cut at newlines, and each line is parsed alone, so a malformed one costs only itself.
 */
#include "platform/port/finding/IoPorts.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/port/PortConstants.h"

namespace port {
namespace {

// Takes bare hex digits that fill the whole view: a stray character, a sign or a value beyond 32
// bits gives nullopt.
std::optional<std::uint32_t> Hex(std::string_view digits)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<IoRange> ParseLine(std::string_view line)
{
    // In "  0378-037a : parport0" start is 2, dash 6 and colon 11, which leaves "0378", "037a" and
    // the name from 14 on. The indentation that marks a nested range is dropped.
    const std::size_t start = line.find_first_not_of(' ');
    const std::size_t dash = line.find('-');
    const std::size_t colon = line.find(" : ");
    if (start == std::string_view::npos || dash == std::string_view::npos || colon == std::string_view::npos
        || !(start < dash && dash < colon)) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> first = Hex(line.substr(start, dash - start));
    const std::optional<std::uint32_t> last = Hex(line.substr(dash + 1, colon - dash - 1));
    if (!first || !last || *last < *first) return std::nullopt;
    return IoRange{*first, *last, std::string(line.substr(colon + 3))};
}

}  // namespace

std::vector<IoRange> ParseIoPorts(std::string_view text)
{
    std::vector<IoRange> ranges;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (const std::optional<IoRange> range = ParseLine(text.substr(0, end))) ranges.push_back(*range);
        // A last line without a newline empties the view, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return ranges;
}

std::optional<std::vector<IoRange>> ReadIoPorts(const std::filesystem::path& procRoot)
{
    std::ifstream in(procRoot / kIoPortsFile);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return ParseIoPorts(text);
}

}  // namespace port
