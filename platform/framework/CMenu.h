#pragma once

#include <string>
#include <vector>

#include "platform/framework/AfxTypes.h"

// A menu as a list of entries. The backend builds the popup from it each
// time it opens, so appended entries show at once.
class CMenu {
public:
    BOOL AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);

    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // 0 for a separator, as the platform reports it; -1 past the end.
    UINT GetMenuItemID(int position) const;
    std::string GetMenuString(int position) const;
    BOOL IsSeparator(int position) const;

private:
    struct Item {
        UINT flags;
        UINT id;
        std::string text;
    };
    std::vector<Item> m_items;
};
