// COutputFile on Windows: the C runtime's descriptors, as on Linux, and the
// Win32 calls where the runtime has no word for what is needed.

#include "platform/scope/OutputFile.h"
#include "platform/scope/OutputFileErrors.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>


namespace scope {
namespace {

FileError WrongKind(const std::filesystem::path& path, unsigned short mode)
{
    const bool pipe = (mode & _S_IFMT) == _S_IFIFO;
    return NotAFile(path, pipe ? "a named pipe" : "no file", pipe ? "eine benannte Pipe" : "keine Datei");
}

// The same file: its volume and its index on it.
bool SameFile(HANDLE mine, HANDLE theirs)
{
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return GetFileInformationByHandle(mine, &a) && GetFileInformationByHandle(theirs, &b)
        && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh
        && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

std::unique_ptr<COutputFile> COutputFile::Create(const std::filesystem::path& path, FileError& error)
{
    // Binary: the runtime would write every line feed as CR LF.
    const int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        error = CannotCreate(path, errno);
        return nullptr;
    }
    struct _stat64 status {};
    int failure = ::_fstat64(fd, &status) < 0 ? errno : 0;
    const unsigned short kind = status.st_mode & _S_IFMT;
    if (!failure && kind != _S_IFREG && kind != _S_IFCHR) {
        ::_close(fd);
        error = WrongKind(path, status.st_mode);
        return nullptr;
    }
    const bool regular = !failure && kind == _S_IFREG;
    if (!failure && regular) failure = ::_chsize_s(fd, 0);
    if (failure) {
        ::_close(fd);
        error = CannotCreate(path, failure);
        return nullptr;
    }
    return std::unique_ptr<COutputFile>(new COutputFile(fd, path, regular));
}

FileError COutputFile::Append(std::string_view text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(text.size() - done, 1u << 30));
        const int written = ::_write(m_nFd, text.data() + done, piece);
        if (written < 0) return Failed("write", errno);
        done += static_cast<std::size_t>(written);
    }
    return {};
}

FileError COutputFile::Overwrite(std::uint64_t offset, std::string_view text)
{
    struct _stat64 status {};
    if (!m_bRegular || ::_fstat64(m_nFd, &status) < 0
        || static_cast<std::uint64_t>(status.st_size) < offset + text.size()) {
        return {};
    }
    // At the offset, past the runtime, which would append: the next Append
    // still goes to the end.
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(m_nFd));
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, &at) || written != text.size()) {
        const DWORD error = GetLastError();
        return Failed("WriteFile", error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO);
    }
    return {};
}

FileError COutputFile::Close()
{
    if (m_nFd < 0) return {};
    const int fd = m_nFd;
    m_nFd = -1;
    return ::_close(fd) < 0 ? Failed("close", errno) : FileError{};
}

bool COutputFile::Is(const std::filesystem::path& path) const
{
    if (m_nFd < 0) return false;
    const HANDLE theirs = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (theirs == INVALID_HANDLE_VALUE) return false;
    const bool same = SameFile(reinterpret_cast<HANDLE>(::_get_osfhandle(m_nFd)), theirs);
    CloseHandle(theirs);
    return same;
}

// Windows does not rename over a file that a trace holds open: nothing to hold.
std::unique_ptr<CReplaceLock> CReplaceLock::Take(const std::filesystem::path&, FileError&)
{
    return std::unique_ptr<CReplaceLock>(new CReplaceLock(-1));
}

CReplaceLock::~CReplaceLock() = default;

}  // namespace scope
