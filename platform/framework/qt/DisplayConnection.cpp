#include "platform/framework/qt/DisplayConnection.h"

#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace afx::qt {
namespace {

// libxcb's C interface, as far as a connection test needs it.
struct XcbConnection;
using XcbConnect = XcbConnection* (*)(const char* display, int* screen);
using XcbHasError = int (*)(XcbConnection*);
using XcbDisconnect = void (*)(XcbConnection*);

// The whole handshake, cookie and all: a server that is there but refuses this
// user (a stale ssh -X, sudo without XAUTHORITY) fails here as it would in Qt.
bool XServerAccepts(const std::string& display)
{
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) return false;  // Qt's X11 platform could not load either
    const auto connect = reinterpret_cast<XcbConnect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<XcbHasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<XcbDisconnect>(dlsym(xcb, "xcb_disconnect"));
    bool accepted = false;
    if (connect && hasError && disconnect) {
        // libxcb prints the server's refusal itself: the caller says it in its own line.
        const int error = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) dup2(null, STDERR_FILENO);
        XcbConnection* connection = connect(display.c_str(), nullptr);
        if (error >= 0) dup2(error, STDERR_FILENO);
        if (error >= 0) close(error);
        if (null >= 0) close(null);
        accepted = connection && hasError(connection) == 0;
        disconnect(connection);  // also for a connection in error, as libxcb asks
    }
    dlclose(xcb);
    return accepted;
}

// A compositor takes any client that connects: there is no cookie to check.
bool CompositorListens(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool listens = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return listens;
}

}  // namespace

DisplayProbes SystemDisplayProbes() { return {XServerAccepts, CompositorListens}; }

}  // namespace afx::qt
