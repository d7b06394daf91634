#pragma once

#include <optional>
#include <string>

#include "platform/framework/qt/DisplayCheck.h"

namespace afx::qt {

// The Qt platform the program asks for when the user has named none: the X11
// one first wherever an X server is there, Xwayland included, since Wayland
// lets a program neither place its windows nor keep the keyboard where it
// is; Wayland's own platform is the fallback. Nothing: Qt's own choice stands.
std::optional<std::string> PreferredPlatform(const EnvironmentLookup& lookup);

}  // namespace afx::qt
