#include <gtest/gtest.h>

#include "platform/framework/UnsignedText.h"

namespace {

// The dialog tests cover the common texts through the field; these are the
// edges of the reading itself.
TEST(ParseUnsignedText, EdgesOfTheReading)
{
    struct Case {
        std::u16string_view text;
        std::optional<std::uint32_t> read;
    };
    const Case cases[] = {
        {u"4294967295", 4294967295u},
        {u"4294967296", 4294967295u},                     // above the range: the largest
        {u"184467440737095516160000", 4294967295u},       // far above, no overflow
        {u"00", 0u},
        {u"\t\t0\t ", 0u},
        {u"+", std::nullopt},
        {u"+ 5", std::nullopt},
        {u"++5", std::nullopt},
        {u"0x10", std::nullopt},
        {u"5\n", std::nullopt},
        {u"٣", std::nullopt},                              // digits of other scripts are text
        // Long texts are read whole, not cut after some characters.
        {u"0000000000000000000000000000000000001234", 1234u},
        {u"                                       42", 42u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(afx::ParseUnsignedText(c.text), c.read);
    }
}

}  // namespace
