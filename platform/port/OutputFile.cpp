/*
 * Writes text straight to a file descriptor and returns each failure in two wordings, a technical
 * line and one for the user. An object exists only once Create has opened the file. Append and
 * Overwrite share one loop that finishes partial writes. Close reports its error, while the
 * destructor closes silently what is still open.
 */
#include "platform/port/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/port/PortTexts.h"

namespace port {
namespace {

constexpr mode_t kFileMode = 0644;

// Writes all of it, resuming after a partial write or a signal.
template <class WriteSome>
int WriteAll(std::string_view text, WriteSome&& writeSome)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // If 6 of 10 bytes were written, the next call gets the other 4, with done at 6.
        const ssize_t written = writeSome(text.data() + done, text.size() - done, done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

std::unique_ptr<COutputFile> COutputFile::Create(const std::filesystem::path& path, FileError& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        // Kept at once, as building the strings may change errno.
        const int openError = errno;
        error = {"open " + path.string() + ": " + std::strerror(openError),
                 texts::CannotCreateFile(path.string(), std::strerror(openError))};
        return nullptr;
    }
    return std::unique_ptr<COutputFile>(new COutputFile(fd, path));
}

COutputFile::COutputFile(int fd, std::filesystem::path path)
    : m_nFd(fd)
    , m_path(std::move(path))
{
}

COutputFile::~COutputFile()
{
    if (m_nFd >= 0) ::close(m_nFd);
}

FileError COutputFile::Failed(const char* call, int error) const
{
    return {std::string(call) + " " + m_path.string() + ": " + std::strerror(error),
            texts::CannotWriteFile(m_path.string(), std::strerror(error))};
}

FileError COutputFile::Append(std::string_view text)
{
    const int error = WriteAll(text, [this](const char* data, std::size_t size, std::size_t) {
        return ::write(m_nFd, data, size);
    });
    return error ? Failed("write", error) : FileError{};
}

FileError COutputFile::Overwrite(std::uint64_t offset, std::string_view text)
{
    const int error = WriteAll(text, [this, offset](const char* data, std::size_t size, std::size_t done) {
        // Unlike write, pwrite leaves the file position alone, so a later Append goes on where the
        // last one ended.
        return ::pwrite(m_nFd, data, size, static_cast<off_t>(offset + done));
    });
    return error ? Failed("pwrite", error) : FileError{};
}

FileError COutputFile::Close()
{
    if (m_nFd < 0) return {};
    const int fd = m_nFd;
    // Cleared before the close, so that neither a second Close nor the destructor closes a number
    // the system may have given out again.
    m_nFd = -1;
    // Linux releases the descriptor even when close fails: no second try.
    return ::close(fd) < 0 ? Failed("close", errno) : FileError{};
}

}  // namespace port
