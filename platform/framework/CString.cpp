#include "platform/framework/CString.h"

#include <QString>

#include "platform/framework/Resources.h"

BOOL CString::LoadString(UINT id)
{
    std::optional<std::u16string> text = afx::Resources().String(static_cast<std::uint16_t>(id));
    if (!text) {
        m_text.clear();
        return FALSE;
    }
    m_text = QString::fromStdU16String(*text).toStdString();
    return TRUE;
}
