#pragma once

// What a trace or recording file that failed tells, in English for the
// terminal and German for the user; the same words on every system.

#include <filesystem>
#include <string>

namespace scope {

// A file the program could not create or write: what the terminal is
// told, and what the user is told. Both empty on success.
struct FileError {
    std::string english;  // "open /tmp/x/trace.vcd: No such file or directory"
    std::string german;   // "Die Datei „/tmp/x/trace.vcd“ lässt sich nicht anlegen (...)."

    explicit operator bool() const { return !english.empty(); }
};

// The path as the user typed it: UTF-8 on every system.
std::string DisplayPath(const std::filesystem::path& path);
// The same for a terminal's line: a name with a line break or another control
// character is quoted, with each such character escaped ("a\nb"), so that
// the line stays one line.
std::string TerminalPath(const std::filesystem::path& path);

FileError CannotCreate(const std::filesystem::path& path, int error);
// A write, seek or close (`call`) that failed with `error`.
FileError CannotWrite(const char* call, const std::filesystem::path& path, int error);
// Another program holds the file's lock: it writes there, and the file is left as it is.
FileError InUse(const std::filesystem::path& path, int error);
// A symbolic link of another user in a folder that everyone may write to.
FileError ForeignLink(const std::filesystem::path& path);
// A device that text could harm (/dev/port): not opened.
FileError HarmfulDevice(const std::filesystem::path& path);
// Neither a regular file nor a character device: `english` and `german` say what it is.
FileError NotAFile(const std::filesystem::path& path, const char* english, const char* german);

// The German half of those words, and what else is told of these files.
namespace texts {

// A file that cannot be made or written; reason is strerror's text.
std::string CannotCreateFile(const std::string& path, const std::string& reason);
std::string CannotWriteFile(const std::string& path, const std::string& reason);

// A path that names what is no file to write: kind is "eine benannte Pipe", ...
std::string NotAFile(const std::string& path, const std::string& kind);
// Another program writes the file (it holds its lock); it is left as it is.
std::string FileInUse(const std::string& path);
// A device on which text could act: not written.
std::string HarmfulDevice(const std::string& path);
// A symbolic link of another user in a folder that everyone may write to: not followed.
std::string ForeignLink(const std::string& path, const std::string& folder);
// A recording is not saved onto the trace that this run writes.
std::string IsTheTrace(const std::string& path);
// A recording is saved only to a regular file.
std::string SaveNotToAFile(const std::string& path);

// The trace file failed (what CannotCreateFile or CannotWriteFile said);
// setting is how the user asked for the trace ("--trace").
std::string TraceStopped(const std::string& fileProblem, const std::string& setting);

}  // namespace texts

}  // namespace scope
