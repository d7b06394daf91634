#pragma once

#include <string>

#include "platform/framework/AfxTypes.h"

// A modal message box owned by the active dialog, with the application's
// name as caption. Returns the id of the button that closed it.
int AfxMessageBox(const char* text, UINT type = 0);

namespace afx {

// Shows the box once the event loop runs again: for reports that arise where
// no box may open, such as inside a pulse train. Without a running
// application the text goes to standard error.
void PostMessageBox(std::string text, UINT type);

}  // namespace afx
