#pragma once

#include <functional>
#include <string>

#include "platform/framework/AfxTypes.h"

namespace afx {

// An entry of the framework's own part of every system menu, before
// "Schließen". The id must be a system command (0xF000 or above, low four
// bits zero); choosing the entry runs `action` through the default
// processing of WM_SYSCOMMAND.
void AddFrameworkSysCommand(UINT id, std::string text, std::function<void()> action);

}  // namespace afx
