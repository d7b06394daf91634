#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace afx {

// Reads a field's text as an unsigned 32-bit number, as data exchange does:
// blanks and tabs around an optional plus sign and decimal digits; no minus
// sign; a value read as 0 counts only when it was written with the digit 0
// first ("+0" does not); above 4294967295 it is 4294967295. nullopt means
// the text is refused.
std::optional<std::uint32_t> ParseUnsignedText(std::u16string_view text);

}  // namespace afx
