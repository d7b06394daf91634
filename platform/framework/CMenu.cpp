/*
 * Keeps a popup menu as a plain list of entries addressed by position, with every lookup
 * bounds-checked.
 */
#include "platform/framework/CMenu.h"

#include "platform/framework/WinConstants.h"

BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text)
{
    if (flags & MF_SEPARATOR) {
        // A separator drops the id and text passed in, so GetMenuItemID gives 0 for it and
        // GetMenuString an empty string.
        m_items.push_back({flags, 0, {}});
        return TRUE;
    }
    if (!text) return FALSE;
    m_items.push_back({flags, id, text});
    return TRUE;
}

UINT CMenu::GetMenuItemID(int position) const
{
    if (position < 0 || position >= GetMenuItemCount()) return static_cast<UINT>(-1);
    return m_items[position].id;
}

std::string CMenu::GetMenuString(int position) const
{
    if (position < 0 || position >= GetMenuItemCount()) return {};
    return m_items[position].text;
}

BOOL CMenu::IsSeparator(int position) const
{
    return position >= 0 && position < GetMenuItemCount() && (m_items[position].flags & MF_SEPARATOR);
}
