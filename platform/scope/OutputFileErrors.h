#pragma once

// What a trace or recording file that failed tells, in English for the
// terminal and German for the user; the same words on every system.

#include <filesystem>
#include <string>

#include "platform/scope/FileError.h"

namespace port {

// The path as the user typed it: UTF-8 on every system.
std::string DisplayPath(const std::filesystem::path& path);

FileError CannotCreate(const std::filesystem::path& path, int error);
// A write, seek or close (`call`) that failed with `error`.
FileError CannotWrite(const char* call, const std::filesystem::path& path, int error);
// Another program holds the file's lock: it writes there, and the file is left as it is.
FileError InUse(const std::filesystem::path& path, int error);
// A symbolic link of another user in a folder that everyone may write to.
FileError ForeignLink(const std::filesystem::path& path);
// Neither a regular file nor a character device: `english` and `german` say what it is.
FileError NotAFile(const std::filesystem::path& path, const char* english, const char* german);

}  // namespace port
