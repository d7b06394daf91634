#pragma once

#include "platform/framework/CWnd.h"

// A combo box control, bound to its window by data exchange.
class CComboBox : public CWnd {
public:
    // Inserts without sorting; returns the index, or CB_ERR.
    int InsertString(int index, const char* text);
    int SetCurSel(int index);
    // The entry the field shows; -1 when its text is no entry of the list.
    int GetCurSel() const;
    int GetCount() const;
};
