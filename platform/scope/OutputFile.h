#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/scope/OutputFileErrors.h"

namespace scope {

// A file written through the kernel's calls directly, so that a full disk
// is told by the write that meets it, not by a buffer flushed later.
class COutputFile {
public:
    // Creates a regular file, or empties it; a terminal or /dev/null (also as
    // /dev/stdout or /dev/stderr) is written as it is. Any other device is
    // refused by name, since text may act on it, and so is anything else;
    // nothing waits for a reader: a named pipe would hold the program until
    // someone reads it.
    static std::unique_ptr<COutputFile> Create(const std::filesystem::path& path, FileError& error);

    ~COutputFile() { Close(); }
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // At the end of the file, wherever another writer has left it.
    FileError Append(std::string_view text);
    // Replaces text written before, `offset` bytes from the start; only in a
    // regular file, and only where the file still holds text.
    FileError Overwrite(std::uint64_t offset, std::string_view text);
    // The last word a file system has: some only say at close that a write failed.
    FileError Close();

    // Whether path names this very file (the same inode).
    bool Is(const std::filesystem::path& path) const;

private:
    COutputFile(int fd, std::filesystem::path path, bool regular)
        : m_nFd(fd)
        , m_path(std::move(path))
        , m_bRegular(regular)
    {
    }
    FileError Failed(const char* call, int error) const { return CannotWrite(call, m_path, error); }

    int m_nFd;
    std::filesystem::path m_path;
    bool m_bRegular;
};

// A write that waits for a device (a terminal that nobody reads) gives up
// with EINTR once an end signal comes while it waits: fd turns readable with
// each signal, and signalCount says how many came (process/EndSignals.h).
// Until this is called, such a write waits as long as the device takes.
void GiveUpWaitingOn(int fd, int (*signalCount)());

// The lock of a file that a new one is about to replace by a rename, held
// until the object goes, so that no trace begins there meanwhile. A rename
// ignores the lock: a trace another program writes there would go on into a
// file without a name. So a file whose lock is held elsewhere is refused
// (nullptr, error set). Nothing is held where path names no regular file.
class CReplaceLock {
public:
    static std::unique_ptr<CReplaceLock> Take(const std::filesystem::path& path, FileError& error);

    ~CReplaceLock();
    CReplaceLock(const CReplaceLock&) = delete;
    CReplaceLock& operator=(const CReplaceLock&) = delete;

private:
    explicit CReplaceLock(int fd) : m_nFd(fd) {}

    int m_nFd;
};

}  // namespace scope
