#include "platform/scope/OutputFile.h"
#include "platform/scope/OutputFileErrors.h"
#include "platform/scope/PathWalk.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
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

}  // namespace

std::unique_ptr<COutputFile> COutputFile::Create(const std::filesystem::path& path, FileError& error)
{
    // O_NONBLOCK: a named pipe without a reader fails at once (ENXIO) instead of waiting.
    OpenRefusal refusal;
    const int fd = OpenWithoutForeignLink(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                          kFileMode, refusal);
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
