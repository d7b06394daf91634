#include "platform/scope/OutputFile.h"
#include "platform/scope/OutputFileErrors.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace port {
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

}  // namespace

std::unique_ptr<COutputFile> COutputFile::Create(const std::filesystem::path& path, FileError& error)
{
    // O_NONBLOCK: a named pipe without a reader fails at once (ENXIO) instead of waiting.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        const int openError = errno;
        struct stat status {};
        const bool named = ::stat(path.c_str(), &status) == 0;
        error = named && openError == ENXIO ? WrongKind(path, status.st_mode) : CannotCreate(path, openError);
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

}  // namespace port
