#include "platform/scope/PathWalk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace scope {
namespace {

// A descriptor that closes itself.
class CFd {
public:
    explicit CFd(int fd = -1) : m_nFd(fd) {}
    ~CFd() { Reset(); }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_nFd; }
    void Reset(int fd = -1)
    {
        if (m_nFd >= 0) ::close(m_nFd);
        m_nFd = fd;
    }
    int Release() { return std::exchange(m_nFd, -1); }

private:
    int m_nFd;
};

// As the kernel counts them before it gives up with ELOOP.
constexpr int kMostLinks = 40;

// The names of a path, "." left out: "a//b/./c" is a, b, c.
std::deque<std::string> Names(const std::string& text)
{
    std::deque<std::string> names;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t to = std::min(text.find('/', from), text.size());
        std::string name = text.substr(from, to - from);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        from = to + 1;
    }
    return names;
}

// Sticky and writable by all, like /tmp: anyone may plant a name there, and only its owner may take it away.
bool IsShared(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

int Fail(int error)
{
    errno = error;
    return -1;
}

// Whether the name in folder is a device that must not be opened: its open
// alone may act (a watchdog arms itself), so it is looked at first. follow:
// as the kernel would, for proc's links.
bool HarmfulDeviceAt(int folder, const std::string& name, bool follow)
{
    const int node = ::openat(folder, name.c_str(), O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (node < 0) return false;
    struct stat status {};
    const bool harmful = ::fstat(node, &status) == 0 && S_ISCHR(status.st_mode) && !HarmlessDevice(status.st_rdev);
    ::close(node);
    return harmful;
}

}  // namespace

bool HarmlessDevice(dev_t device)
{
    constexpr unsigned kMemory = 1;  // the mem class: null 3, zero 5, full 7
    const unsigned number = major(device);
    const unsigned minorNumber = minor(device);
    if (number == kMemory) return minorNumber == 3 || minorNumber == 5 || minorNumber == 7;
    // The consoles and serial lines, /dev/tty, and the pseudo-terminals, which sysfs does not list.
    constexpr unsigned kTerminals = 4;
    constexpr unsigned kOwnTerminal = 5;
    constexpr unsigned kFirstPty = 136;
    constexpr unsigned kLastPty = 143;
    if (number == kTerminals || number == kOwnTerminal || (number >= kFirstPty && number <= kLastPty)) return true;
    char file[64];
    std::snprintf(file, sizeof file, "/sys/dev/char/%u:%u/subsystem", number, minorNumber);
    char target[PATH_MAX];
    const ssize_t size = ::readlink(file, target, sizeof target);
    const std::string_view kind(target, size > 0 ? static_cast<std::size_t>(size) : 0);
    return kind.size() >= 4 && kind.substr(kind.size() - 4) == "/tty";
}


int OpenWithoutForeignLink(const std::filesystem::path& path, int flags, mode_t mode, OpenRefusal& refusal)
{
    const std::string text = path.string();
    if (text.empty()) return Fail(ENOENT);
    std::deque<std::string> names = Names(text);
    bool wantsFolder = text.back() == '/';
    CFd folder(::open(text.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::filesystem::path walked = text.front() == '/' ? "/" : "";
    int links = 0;
    while (folder.Get() >= 0 && !names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty() && !wantsFolder;
        if (last) {
            if (HarmfulDeviceAt(folder.Get(), name, false)) {
                refusal.device = true;
                return Fail(EPERM);
            }
            const int fd = ::openat(folder.Get(), name.c_str(), flags | O_NOFOLLOW, mode);
            // A link met with O_NOFOLLOW fails with ELOOP, or with O_CREAT on some kernels EACCES.
            if (fd >= 0 || (errno != ELOOP && errno != EACCES)) return fd;
        }
        const int openError = errno;
        CFd next(::openat(folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (next.Get() < 0 || ::fstat(next.Get(), &status) < 0) return last ? Fail(openError) : -1;
        if (!S_ISLNK(status.st_mode)) {
            if (last) return Fail(openError);
            if (!S_ISDIR(status.st_mode)) return Fail(ENOTDIR);
            if (name == "..") {
                // walked is the folder reached, links taken: its parent is the one "..." leads to.
                const bool up = !walked.has_filename() || walked.filename() == "..";
                walked = up ? walked / ".." : walked.parent_path();
            } else {
                walked /= name;
            }
            folder.Reset(next.Release());
            continue;
        }
        struct statfs system {};
        if (::fstatfs(next.Get(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC) {
            if (last && HarmfulDeviceAt(folder.Get(), name, true)) {
                refusal.device = true;
                return Fail(EPERM);
            }
            if (last) return ::openat(folder.Get(), name.c_str(), flags, mode);
            folder.Reset(::openat(folder.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            walked /= name;
            continue;
        }
        struct stat owner {};
        if (::fstat(folder.Get(), &owner) < 0) return -1;
        if (IsShared(owner) && status.st_uid != ::geteuid() && status.st_uid != owner.st_uid) {
            refusal.foreignLink = walked / name;
            return Fail(EACCES);
        }
        if (++links > kMostLinks) return Fail(ELOOP);
        char target[PATH_MAX];
        const ssize_t size = ::readlinkat(next.Get(), "", target, sizeof target);
        if (size < 0) return -1;
        if (size == 0 || static_cast<std::size_t>(size) == sizeof target) return Fail(ENAMETOOLONG);
        const std::string to(target, static_cast<std::size_t>(size));
        if (names.empty() && to.back() == '/') wantsFolder = true;
        std::deque<std::string> spliced = Names(to);
        names.insert(names.begin(), spliced.begin(), spliced.end());
        if (to.front() == '/') {
            folder.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            walked = "/";
        }
    }
    if (folder.Get() < 0) return -1;
    // The path names a folder: what opening it for writing says of it.
    return ::openat(folder.Get(), ".", flags, mode);
}

}  // namespace scope
