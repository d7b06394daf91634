# Writes the bytes of a compiled resource file as a C++ source that defines
# afx::EmbeddedResources(). Run with -DINPUT=<.res> -DOUTPUT=<.cpp> -P.

file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")

file(WRITE ${OUTPUT}
"// Generated from ${INPUT} by EmbedResources.cmake: do not edit.
#include \"platform/framework/ResourceFile.h\"

namespace {
alignas(4) const std::uint8_t kResourceFile[] = {
    ${bytes}
};
}  // namespace

std::span<const std::uint8_t> afx::EmbeddedResources()
{
    return kResourceFile;
}
")
