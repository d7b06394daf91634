#include "platform/scope/OutputFile.h"
#include "platform/scope/OutputFileErrors.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>


namespace scope {
namespace {

constexpr mode_t kFileMode = 0644;

// Writes all of it, resuming after a partial write or a signal.
template <class WriteSome>
int WriteAll(std::string_view text, WriteSome&& writeSome)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = writeSome(text.data() + done, text.size() - done, done);
        if (written < 0 && errno == EINTR) continue;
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

// Opens path, following a symbolic link at its end only as the kernel's
// protected-symlinks rule would, whatever the system sets: in a folder that
// everyone may write to and only owners may delete from (sticky, like /tmp),
// only a link of the user's own or of the folder's owner. Another user could
// plant one there that points at a file of ours. foreign tells that refusal.
int OpenWithoutForeignLink(const std::filesystem::path& path, int flags, bool& foreign)
{
    foreign = false;
    const std::filesystem::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return ::open(path.c_str(), flags, kFileMode);
    const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
    const int folder = ::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // The open of the whole path then tells what is wrong with the folder.
    if (folder < 0) return ::open(path.c_str(), flags, kFileMode);
    struct stat owner {};
    const bool shared = ::fstat(folder, &owner) == 0 && (owner.st_mode & S_ISVTX) && (owner.st_mode & S_IWOTH);
    int fd = ::openat(folder, name.c_str(), flags | (shared ? O_NOFOLLOW : 0), kFileMode);
    int openError = errno;
    // A link met with O_NOFOLLOW fails with ELOOP, or with O_CREAT on some kernels EACCES.
    struct stat link {};
    if (fd < 0 && shared && (openError == ELOOP || openError == EACCES)
        && ::fstatat(folder, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
        // Only its owner or the folder's can replace the link: what is checked here is what is opened.
        foreign = link.st_uid != ::geteuid() && link.st_uid != owner.st_uid;
        if (!foreign) fd = ::openat(folder, name.c_str(), flags, kFileMode);
        openError = errno;
    }
    ::close(folder);
    errno = openError;
    return fd;
}

}  // namespace

std::unique_ptr<COutputFile> COutputFile::Create(const std::filesystem::path& path, FileError& error)
{
    // O_NONBLOCK: a named pipe without a reader fails at once (ENXIO) instead of waiting.
    bool foreign = false;
    const int fd = OpenWithoutForeignLink(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, foreign);
    if (fd < 0) {
        const int openError = errno;
        struct stat status {};
        const bool named = ::stat(path.c_str(), &status) == 0;
        error = foreign ? ForeignLink(path)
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
    // Writes may wait for the device again: a trace on a terminal loses nothing.
    if (!failure && ::fcntl(fd, F_SETFL, O_APPEND) < 0) failure = errno;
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
    const int error = WriteAll(text, [this](const char* data, std::size_t size, std::size_t) {
        return ::write(m_nFd, data, size);
    });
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
    const int error = WriteAll(text, [this, offset](const char* data, std::size_t size, std::size_t done) {
        return ::pwrite(m_nFd, data, size, static_cast<off_t>(offset + done));
    });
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

bool COutputFile::Is(const std::filesystem::path& path) const
{
    struct stat mine {};
    struct stat theirs {};
    return m_nFd >= 0 && ::fstat(m_nFd, &mine) == 0 && ::stat(path.c_str(), &theirs) == 0
        && mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

}  // namespace scope
