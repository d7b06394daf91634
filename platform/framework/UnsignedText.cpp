/*
 * Scans the text once from left to right: blanks, sign, digits, blanks. Anything left over refuses
 * the whole text, while a number too large is clamped.
 */
#include "platform/framework/UnsignedText.h"

#include <limits>

namespace afx {
namespace {
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

std::optional<std::uint32_t> ParseUnsignedText(std::u16string_view text)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos == text.size() || text[pos] == u'-') return std::nullopt;
    const char16_t first = text[pos];
    if (text[pos] == u'+') ++pos;

    std::uint64_t value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + static_cast<std::uint64_t>(text[pos] - u'0');
        if (value > kMax) value = kMax + 1;   // stays above the limit without overflowing
        ++pos;
    }
    // A zero here can also mean that no digit was read, so the first non-blank character decides:
    // "007" gives 7, "0" gives 0, "+" and "abc" are refused.
    if (value == 0 && first != u'0') return std::nullopt;

    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos != text.size()) return std::nullopt;
    return static_cast<std::uint32_t>(value > kMax ? kMax : value);
}

}  // namespace afx
