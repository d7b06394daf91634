#pragma once

// UTF-8, in which the framework's text travels, and UTF-16, in which the
// resources and the field reader are written.

#include <string>
#include <string_view>

namespace afx {

// An unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
// A byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace afx
