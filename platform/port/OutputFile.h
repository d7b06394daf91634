#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/port/FileError.h"

namespace port {

// A file written through the kernel's calls directly, so that a full disk
// is told by the write that meets it, not by a buffer flushed later.
class COutputFile {
public:
    // Creates the file, or empties it.
    static std::unique_ptr<COutputFile> Create(const std::filesystem::path& path, FileError& error);

    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    FileError Append(std::string_view text);
    // Replaces text written before, `offset` bytes from the start.
    FileError Overwrite(std::uint64_t offset, std::string_view text);
    // The last word a file system has: some only say at close that a write failed.
    FileError Close();

private:
    COutputFile(int fd, std::filesystem::path path);
    FileError Failed(const char* call, int error) const;

    int m_nFd;
    std::filesystem::path m_path;
};

}  // namespace port
