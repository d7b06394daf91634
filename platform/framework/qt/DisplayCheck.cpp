#include "platform/framework/qt/DisplayCheck.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace afx::qt {
namespace {

bool IsSet(const char* value) { return value && *value; }

enum class Server { None, X11, Wayland };

// Qt's X11 and Wayland platforms need a display server; the others (offscreen,
// minimal, vnc, linuxfb, eglfs, ...) draw without one.
Server ServerOf(std::string_view platform)
{
    platform = platform.substr(0, platform.find(':'));  // "xcb:dpi=96": the name before its arguments
    if (platform == "xcb") return Server::X11;
    if (platform.starts_with("wayland")) return Server::Wayland;
    return Server::None;
}

// The servers Qt may try, in a list such as "wayland;xcb" (tried in order);
// none when one of them needs no server. Without a choice Qt picks X11 or
// Wayland by the session.
std::optional<std::vector<Server>> ServersTried(const char* chosen)
{
    if (!IsSet(chosen)) return std::vector<Server>{Server::X11, Server::Wayland};
    std::vector<Server> servers;
    std::string_view rest = chosen;
    while (true) {
        const std::size_t end = rest.find(';');
        const std::string_view platform = rest.substr(0, end);
        const Server server = platform.empty() ? Server::X11 : ServerOf(platform);
        if (server == Server::None) return std::nullopt;
        servers.push_back(server);
        if (end == std::string_view::npos) return servers;
        rest = rest.substr(end + 1);
    }
}

// Why that server cannot be reached; nothing when it can.
std::optional<std::string> Unreachable(Server server, const EnvironmentLookup& lookup, const DisplayProbes& probes,
                                       bool chosen)
{
    if (server == Server::X11) {
        const char* display = lookup("DISPLAY");
        if (!IsSet(display)) {
            if (!chosen) return "";
            return std::string("QT_QPA_PLATFORM=") + lookup("QT_QPA_PLATFORM") + " needs DISPLAY, which is unset";
        }
        if (probes.xServerAccepts(display)) return std::nullopt;
        return std::string("no X server at DISPLAY=") + display
            + " lets it connect (none runs there, or XAUTHORITY does not hold its cookie)";
    }
    // A socket handed over cannot be tried without using it up: Qt gets it.
    if (IsSet(lookup("WAYLAND_SOCKET"))) return std::nullopt;
    const char* name = lookup("WAYLAND_DISPLAY");
    if (!IsSet(name)) {
        if (!chosen) return "";
        return std::string("QT_QPA_PLATFORM=") + lookup("QT_QPA_PLATFORM") + " needs WAYLAND_DISPLAY, which is unset";
    }
    std::string path = name;
    if (path.front() != '/') {
        const char* runtime = lookup("XDG_RUNTIME_DIR");
        if (!IsSet(runtime)) {
            return std::string("WAYLAND_DISPLAY=") + name + " names a socket in XDG_RUNTIME_DIR, which is unset";
        }
        path = std::string(runtime) + "/" + name;
    }
    if (probes.compositorListens(path)) return std::nullopt;
    return "no Wayland compositor listens at " + path + " (WAYLAND_DISPLAY=" + name + ")";
}

std::string Advice(const std::string& program)
{
    return ": start it on a desktop, or under a virtual X server: xvfb-run -a " + program + " (Debian package xvfb)\n";
}

}  // namespace

std::optional<std::string> MissingDisplay(const std::string& program, const EnvironmentLookup& lookup,
                                          const DisplayProbes& probes)
{
    const char* chosen = lookup("QT_QPA_PLATFORM");
    const auto servers = ServersTried(chosen);
    if (!servers) return std::nullopt;
    if (!IsSet(lookup("DISPLAY")) && !IsSet(lookup("WAYLAND_DISPLAY")) && !IsSet(lookup("WAYLAND_SOCKET"))) {
        const std::string named = IsSet(chosen) ? std::string("QT_QPA_PLATFORM=") + chosen + ", and " : "";
        return "Achsprobe: there is no display to open the window on (" + named
            + "DISPLAY and WAYLAND_DISPLAY are unset)" + Advice(program);
    }
    // Qt aborts only when every server it may try fails: say why for each.
    std::string reasons;
    std::vector<Server> tried;
    for (const Server server : *servers) {
        if (std::find(tried.begin(), tried.end(), server) != tried.end()) continue;
        tried.push_back(server);
        const auto reason = Unreachable(server, lookup, probes, IsSet(chosen));
        if (!reason) return std::nullopt;
        if (reason->empty()) continue;
        reasons += (reasons.empty() ? "" : "; ") + *reason;
    }
    return "Achsprobe: cannot open a window: " + reasons + Advice(program);
}

}  // namespace afx::qt
