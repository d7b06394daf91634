#include "platform/framework/qt/PlatformChoice.h"

namespace afx::qt {

std::optional<std::string> PreferredPlatform(const EnvironmentLookup& lookup)
{
    const char* chosen = lookup("QT_QPA_PLATFORM");
    if (chosen && *chosen) return std::nullopt;
    // Without an X display the X11 platform would only print its failure
    // before Qt went on to Wayland.
    const char* x11 = lookup("DISPLAY");
    if (!x11 || !*x11) return std::nullopt;
    return "xcb;wayland";
}

}  // namespace afx::qt
