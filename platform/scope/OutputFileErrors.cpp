#include "platform/scope/OutputFileErrors.h"

#include <cstring>

#include "platform/port/PortTexts.h"

namespace port {

std::string DisplayPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

FileError CannotCreate(const std::filesystem::path& path, int error)
{
    return {"open " + DisplayPath(path) + ": " + std::strerror(error),
            texts::CannotCreateFile(DisplayPath(path), std::strerror(error))};
}

FileError CannotWrite(const char* call, const std::filesystem::path& path, int error)
{
    return {std::string(call) + " " + DisplayPath(path) + ": " + std::strerror(error),
            texts::CannotWriteFile(DisplayPath(path), std::strerror(error))};
}

FileError InUse(const std::filesystem::path& path, int error)
{
    return {"flock " + DisplayPath(path) + ": " + std::strerror(error)
                + ": another program writes this file (a second Achsprobe?); it is left as it is",
            texts::FileInUse(DisplayPath(path))};
}

FileError ForeignLink(const std::filesystem::path& path)
{
    const std::string folder = path.has_parent_path() ? DisplayPath(path.parent_path()) : ".";
    return {"open " + DisplayPath(path) + ": a symbolic link of another user in " + folder
                + ", a folder that everyone may write to; not followed",
            texts::ForeignLink(DisplayPath(path), folder)};
}

FileError NotAFile(const std::filesystem::path& path, const char* english, const char* german)
{
    return {"open " + DisplayPath(path) + ": " + english + ", not a regular file or a character device",
            texts::NotAFile(DisplayPath(path), german)};
}

}  // namespace port
