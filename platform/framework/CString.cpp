/*
 * Fills a string from the program's string table, converting UTF-16 to UTF-8 and clearing it when
 * the lookup fails.
 */
#include "platform/framework/CString.h"

#include "platform/framework/Resources.h"
#include "platform/framework/TextCodec.h"

BOOL CString::LoadString(UINT id)
{
    std::optional<std::u16string> text = afx::Resources().String(static_cast<std::uint16_t>(id));
    if (!text) {
        m_text.clear();
        return FALSE;
    }
    m_text = afx::Utf8FromUtf16(*text);
    return TRUE;
}
