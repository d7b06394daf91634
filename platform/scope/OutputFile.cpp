#include "platform/scope/OutputFile.h"
#include "platform/scope/OutputFileErrors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <string_view>
#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>


namespace scope {
namespace {

constexpr mode_t kFileMode = 0644;

// Where a write that waits learns of an end signal (GiveUpWaitingOn).
int g_giveUpFd = -1;
int (*g_signalCount)() = nullptr;

int SignalCount() { return g_signalCount ? g_signalCount() : 0; }

// Waits until fd takes more; EINTR once an end signal came after `since`,
// the count when the write began.
int WaitToWrite(int fd, int since)
{
    for (;;) {
        if (SignalCount() > since) return EINTR;
        pollfd fds[2] = {{fd, POLLOUT, 0}, {g_giveUpFd, POLLIN, 0}};
        const int ready = ::poll(fds, g_giveUpFd >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR) return errno;
        // A device that failed says why at the next write.
        if (ready > 0 && fds[0].revents != 0) return 0;
        if (ready > 0 && fds[1].revents != 0) {
            // The signals it tells of are counted: an old one is passed over.
            char bytes[64];
            while (::read(g_giveUpFd, bytes, sizeof bytes) > 0) {
            }
        }
    }
}

// Writes all of it, resuming after a partial write or a signal; a device that
// takes no more for now is waited for as wait says.
template <class WriteSome, class Wait>
int WriteAll(std::string_view text, WriteSome&& writeSome, Wait&& wait)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = writeSome(text.data() + done, text.size() - done, done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const int error = wait()) return error;
            continue;
        }
        if (written < 0) return errno;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// What a file that is neither regular nor a character device is, in English and German.
FileError WrongKind(const std::filesystem::path& path, mode_t mode)
{
    const char* english = S_ISFIFO(mode) ? "a named pipe" : S_ISSOCK(mode) ? "a socket" : S_ISDIR(mode) ? "a folder"
                        : S_ISBLK(mode) ? "a block device" : "no file";
    const char* german = S_ISFIFO(mode) ? "eine benannte Pipe" : S_ISSOCK(mode) ? "ein Socket"
                       : S_ISDIR(mode) ? "ein Ordner" : S_ISBLK(mode) ? "ein Blockgerät" : "keine Datei";
    return NotAFile(path, english, german);
}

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

// Why OpenWithoutForeignLink refused a path it could have opened.
struct Refusal {
    std::filesystem::path foreignLink;  // another user's link in a shared folder
    bool device = false;                // a device that text could harm
};

// Text is harmless on a terminal and on null, zero and full. Any other
// character device may act on what it is given: /dev/port writes it to the
// I/O ports, from the interrupt and DMA controllers up to the reset register.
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

// Opens path one name at a time and follows each symbolic link met itself,
// as the kernel's protected-symlinks rule would whatever the system sets: in
// a folder that everyone may write to and only owners may delete from, only
// a link of the user's own or of the folder's owner, whether it names a
// folder on the way or the file at the end. Another user could plant one
// there that points at a file of ours. What is checked is what is followed:
// each link is read through the descriptor it was checked by. Links of proc
// (/dev/stdout's /proc/self/fd/1) name no path and lie in no shared folder:
// the kernel follows those. A device that text could harm is not opened.
int OpenWithoutForeignLink(const std::filesystem::path& path, int flags, Refusal& refusal)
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
            const int fd = ::openat(folder.Get(), name.c_str(), flags | O_NOFOLLOW, kFileMode);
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
            if (last) return ::openat(folder.Get(), name.c_str(), flags, kFileMode);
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
    return ::openat(folder.Get(), ".", flags, kFileMode);
}

}  // namespace

std::unique_ptr<COutputFile> COutputFile::Create(const std::filesystem::path& path, FileError& error)
{
    // O_NONBLOCK: a named pipe without a reader fails at once (ENXIO) instead of waiting.
    Refusal refusal;
    const int fd = OpenWithoutForeignLink(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                          refusal);
    if (fd < 0) {
        const int openError = errno;
        struct stat status {};
        const bool named = ::stat(path.c_str(), &status) == 0;
        error = !refusal.foreignLink.empty() ? ForeignLink(refusal.foreignLink)
              : refusal.device ? HarmfulDevice(path)
              : named && openError == ENXIO ? WrongKind(path, status.st_mode) : CannotCreate(path, openError);
        return nullptr;
    }
    struct stat status {};
    int failure = ::fstat(fd, &status) < 0 ? errno : 0;
    if (!failure && !S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode)) {
        ::close(fd);
        error = WrongKind(path, status.st_mode);
        return nullptr;
    }
    // What was opened is what counts, should the name have changed since it was looked at.
    if (!failure && S_ISCHR(status.st_mode) && !HarmlessDevice(status.st_rdev)) {
        ::close(fd);
        error = HarmfulDevice(path);
        return nullptr;
    }
    const bool regular = !failure && S_ISREG(status.st_mode);
    // One writer at a time, and the lock before the file is emptied: a second
    // run on the same file leaves the first one's record whole. A device may
    // take any number of writers.
    if (!failure && regular && ::flock(fd, LOCK_EX | LOCK_NB) < 0) {
        const int lockError = errno;
        ::close(fd);
        error = lockError == EWOULDBLOCK ? InUse(path, lockError) : CannotWrite("flock", path, lockError);
        return nullptr;
    }
    if (!failure && regular && ::ftruncate(fd, 0) < 0) failure = errno;
    // A device stays non-blocking: a write that waits for it (a terminal that
    // nobody reads) loses nothing, yet gives up when the run is being ended.
    if (!failure && ::fcntl(fd, F_SETFL, O_APPEND | (regular ? 0 : O_NONBLOCK)) < 0) failure = errno;
    if (failure) {
        ::close(fd);
        error = CannotCreate(path, failure);
        return nullptr;
    }
    return std::unique_ptr<COutputFile>(new COutputFile(fd, path, regular));
}

COutputFile::COutputFile(int fd, std::filesystem::path path, bool regular)
    : m_nFd(fd)
    , m_path(std::move(path))
    , m_bRegular(regular)
{
}

COutputFile::~COutputFile()
{
    if (m_nFd >= 0) ::close(m_nFd);
}

FileError COutputFile::Failed(const char* call, int error) const { return CannotWrite(call, m_path, error); }

FileError COutputFile::Append(std::string_view text)
{
    const int since = SignalCount();
    const int error = WriteAll(
        text, [this](const char* data, std::size_t size, std::size_t) { return ::write(m_nFd, data, size); },
        [this, since] { return WaitToWrite(m_nFd, since); });
    return error ? Failed("write", error) : FileError{};
}

FileError COutputFile::Overwrite(std::uint64_t offset, std::string_view text)
{
    struct stat status {};
    if (!m_bRegular || ::fstat(m_nFd, &status) < 0
        || static_cast<std::uint64_t>(status.st_size) < offset + text.size()) {
        return {};
    }
    // Linux appends every pwrite to a file opened for appending, whatever the offset.
    if (::fcntl(m_nFd, F_SETFL, 0) < 0) return Failed("fcntl", errno);
    // A regular file never has to be waited for.
    const int error = WriteAll(
        text,
        [this, offset](const char* data, std::size_t size, std::size_t done) {
            return ::pwrite(m_nFd, data, size, static_cast<off_t>(offset + done));
        },
        [] { return EAGAIN; });
    if (::fcntl(m_nFd, F_SETFL, O_APPEND) < 0 && !error) return Failed("fcntl", errno);
    return error ? Failed("pwrite", error) : FileError{};
}

FileError COutputFile::Close()
{
    if (m_nFd < 0) return {};
    const int fd = m_nFd;
    m_nFd = -1;
    // Linux releases the descriptor even when close fails: no second try.
    return ::close(fd) < 0 ? Failed("close", errno) : FileError{};
}

void GiveUpWaitingOn(int fd, int (*signalCount)())
{
    g_giveUpFd = fd;
    g_signalCount = signalCount;
}

std::unique_ptr<CReplaceLock> CReplaceLock::Take(const std::filesystem::path& path, FileError& error)
{
    // O_NONBLOCK: no wait for a reader, should the name turn into a named pipe.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) < 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) < 0) {
        const int lockError = errno;
        ::close(fd);
        // Any other failure of the lock leaves the rename as safe as it ever was.
        if (lockError == EWOULDBLOCK) {
            error = InUse(path, lockError);
            return nullptr;
        }
        fd = -1;
    }
    return std::unique_ptr<CReplaceLock>(new CReplaceLock(fd));
}

CReplaceLock::~CReplaceLock()
{
    if (m_nFd >= 0) ::close(m_nFd);
}

bool COutputFile::Is(const std::filesystem::path& path) const
{
    struct stat mine {};
    struct stat theirs {};
    return m_nFd >= 0 && ::fstat(m_nFd, &mine) == 0 && ::stat(path.c_str(), &theirs) == 0
        && mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

}  // namespace scope
