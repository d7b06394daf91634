#include "platform/process/SecureStart.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <linux/capability.h>
#include <sys/auxv.h>
#include <sys/prctl.h>
#include <unistd.h>


namespace process {
namespace {

std::string Failed(const char* call)
{
    return std::string(call) + ": " + std::strerror(errno);
}

// The real IDs everywhere: a set-user-ID root start keeps no root file
// access. Then no capability in any set, none for a program started later,
// and no way for one to gain any.
std::string DropRights(const port::RightsCalls& calls)
{
    const gid_t group = ::getgid();
    const uid_t user = ::getuid();
    if (calls.setresgid(group, group, group) < 0) return Failed("setresgid");
    if (calls.setresuid(user, user, user) < 0) return Failed("setresuid");
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    if (calls.capset(&header, none) < 0) return Failed("capset");
    // Kernels before 4.3 have no ambient set, and so nothing to clear.
    if (calls.prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL) < 0 && errno != EINVAL) return Failed("prctl PR_CAP_AMBIENT");
    if (calls.prctl(PR_SET_NO_NEW_PRIVS, 1) < 0) return Failed("prctl PR_SET_NO_NEW_PRIVS");
    return {};
}

}  // namespace

const std::vector<const char*>& UnsafeVariables()
{
    // Qt's plugin folders and the plugins chosen by name (those would come
    // from the system's folders only, but each is code the user picks), the
    // files Qt reads on the user's word. Qt reads them from the environment
    // itself, so they go from there; the program's own trace setting is a
    // value the context drops.
    static const std::vector<const char*> names = {
        "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_QPA_PLATFORMTHEME", "QT_QPA_GENERIC_PLUGINS",
        "QT_STYLE_OVERRIDE", "QT_IM_MODULE", "QT_QPA_FONTDIR", "QT_LOGGING_CONF",
    };
    return names;
}

SecureStart StartWithTheUsersRights(port::CPortRouter& router, const port::RightsCalls& calls)
{
    SecureStart start;
    start.secure = calls.getauxval(AT_SECURE) != 0;
    if (!start.secure) return start;
    for (const char* name : UnsafeVariables()) {
        if (std::getenv(name)) {
            ::unsetenv(name);
            start.ignored.emplace_back(name);
        }
    }
    // The rights are needed for this, and for nothing after it.
    for (const std::uint16_t address : port::kLogicalAddresses) router.Resolve(address);
    start.error = DropRights(calls);
    return start;
}

}  // namespace process
