// The loop-count field's text, as UTF-16 code units from pairs of bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/framework/UnsignedText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    for (std::size_t index = 0; index + 1 < size; index += 2) {
        text.push_back(static_cast<char16_t>(data[index] | (data[index + 1] << 8)));
    }
    const auto value = afx::ParseUnsignedText(text);
    // A number is read only from text that holds a digit.
    if (value && text.find_first_of(u"0123456789") == std::u16string::npos) std::abort();
    return 0;
}
