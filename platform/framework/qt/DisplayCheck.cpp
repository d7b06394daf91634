#include "platform/framework/qt/DisplayCheck.h"

#include <string_view>

namespace afx::qt {
namespace {

bool IsSet(const EnvironmentLookup& lookup, const char* name)
{
    const char* value = lookup(name);
    return value && *value;
}

// Qt's X11 and Wayland platforms need a display server; the others (offscreen,
// minimal, vnc, linuxfb, eglfs, ...) draw without one.
bool NeedsDisplay(std::string_view platform)
{
    platform = platform.substr(0, platform.find(':'));  // "xcb:dpi=96": the name before its arguments
    return platform == "xcb" || platform.starts_with("wayland");
}

}  // namespace

std::optional<std::string> MissingDisplay(const std::string& program, const EnvironmentLookup& lookup)
{
    if (IsSet(lookup, "DISPLAY") || IsSet(lookup, "WAYLAND_DISPLAY") || IsSet(lookup, "WAYLAND_SOCKET")) {
        return std::nullopt;
    }
    const char* chosen = lookup("QT_QPA_PLATFORM");
    std::string named;
    if (chosen && *chosen) {
        // A list such as "wayland;xcb" is tried in order: one without a display is enough.
        std::string_view rest = chosen;
        bool needs = true;
        while (needs && !rest.empty()) {
            const std::size_t end = rest.find(';');
            const std::string_view platform = rest.substr(0, end);
            needs = platform.empty() || NeedsDisplay(platform);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        if (!needs) return std::nullopt;
        named = std::string("QT_QPA_PLATFORM=") + chosen + ", and ";
    }
    return "Achsprobe: there is no display to open the window on (" + named
        + "DISPLAY and WAYLAND_DISPLAY are unset): start it on a desktop, or under a virtual X server: xvfb-run -a "
        + program + " (Debian package xvfb)\n";
}

}  // namespace afx::qt
