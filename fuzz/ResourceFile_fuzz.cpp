// The .res reader on any bytes: a file that is not the one the build made
// must be refused, never read out of bounds.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/framework/ResourceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = afx::ResourceFile::Parse(std::span(data, size));
    if (!file) return 0;
    // The program asks for these; any id may be absent.
    for (std::uint16_t id = 0; id < 256; ++id) {
        (void)file->Dialog(id);
        (void)file->String(id);
        (void)file->IconGroup(id);
        (void)file->LanguageOf(5, id);
    }
    (void)file->Version();
    return 0;
}
