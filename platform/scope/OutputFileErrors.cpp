/*
 * Turns a path and the reason it was refused or failed into a FileError, whose English half is one
 * line for the terminal and whose German half is a sentence for the user. The functions in texts
 * build the German from finished strings; those below them take the path, pass it through
 * TerminalPath for the English and DisplayPath for the German, and join both halves. No state is
 * kept and no file is touched. Each FileError built here has a non-empty English half, which is
 * what its bool conversion tests.
 */
#include "platform/scope/OutputFileErrors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/port/PortSettings.h"

namespace scope {

namespace texts {

std::string CannotCreateFile(const std::string& path, const std::string& reason)
{
    return "Die Datei „" + path + "“ lässt sich nicht anlegen (" + reason + ").";
}

std::string CannotWriteFile(const std::string& path, const std::string& reason)
{
    return "In die Datei „" + path + "“ lässt sich nicht schreiben (" + reason + ").";
}

std::string NotAFile(const std::string& path, const std::string& kind)
{
    return "„" + path + "“ ist " + kind + ", weder eine gewöhnliche Datei noch ein Zeichengerät: dorthin wird nicht "
        "geschrieben.";
}

std::string FileInUse(const std::string& path)
{
    return "Die Datei „" + path + "“ wird gerade von einem anderen Programm geschrieben (etwa einem zweiten "
        "Achsprobe) und bleibt unverändert. Bitte einen anderen Namen wählen.";
}

std::string HarmfulDevice(const std::string& path)
{
    return "„" + path + "“ ist ein Gerät, auf das Text wirken kann: dorthin wird nicht aufgezeichnet. Eine "
        "Aufzeichnung nehmen eine Datei, ein Terminal, /dev/null, /dev/stdout und /dev/stderr an. Bitte einen anderen "
        "Namen wählen.";
}

std::string ForeignLink(const std::string& path, const std::string& folder)
{
    return "„" + path + "“ ist ein symbolischer Link eines anderen Benutzers in „" + folder
        + "“, einem Ordner, in den jeder schreiben darf: Ihm wird nicht gefolgt, dorthin wird nicht geschrieben. "
          "Bitte einen anderen Namen wählen.";
}

std::string IsTheTrace(const std::string& path)
{
    return "„" + path + "“ ist die Datei, in die dieser Lauf aufzeichnet (" + port::kTraceVariable
        + "), und wird nicht überschrieben. Bitte einen anderen Namen wählen.";
}

std::string SaveNotToAFile(const std::string& path)
{
    return "„" + path + "“ ist keine gewöhnliche Datei, dorthin wird keine Aufzeichnung gespeichert. Bitte einen "
           "anderen Namen wählen.";
}

std::string TraceStopped(const std::string& fileProblem, const std::string& setting)
{
    // fileProblem is a whole sentence with its own full stop, so the next one follows after a
    // space.
    return "Aufzeichnung (" + setting + "): " + fileProblem
        + " Die Schreibzugriffe werden weiter ausgegeben, aber nicht mehr in die Datei aufgezeichnet.";
}

}  // namespace texts

std::string DisplayPath(const std::filesystem::path& path)
{
    // u8string yields char8_t units, which do not convert to std::string by themselves; they are
    // copied one by one, so the bytes stay the same.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string TerminalPath(const std::filesystem::path& path)
{
    const std::string text = DisplayPath(path);
    // Bytes from 0x80 up count as plain, which keeps the UTF-8 of an umlaut readable. Without the
    // cast, a signed char would make them negative and thus smaller than 0x20.
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    // A name with a quote or backslash but no control character also leaves here, unquoted and
    // unescaped.
    if (plain) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '"' || c == '\\') {
            // Within the quotes a backslash is doubled, so that a name holding a backslash and an
            // n differs from one holding a line break.
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            // Room for the backslash, the x, two hex digits and the closing null: byte 0x1b
            // becomes \x1b.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

FileError CannotCreate(const std::filesystem::path& path, int error)
{
    // error is a copy of errno taken by the caller, so nothing called while the strings are built
    // can change it.
    return {"open " + TerminalPath(path) + ": " + std::strerror(error),
            texts::CannotCreateFile(DisplayPath(path), std::strerror(error))};
}

FileError CannotWrite(const char* call, const std::filesystem::path& path, int error)
{
    return {std::string(call) + " " + TerminalPath(path) + ": " + std::strerror(error),
            texts::CannotWriteFile(DisplayPath(path), std::strerror(error))};
}

FileError InUse(const std::filesystem::path& path, int error)
{
    return {"flock " + TerminalPath(path) + ": " + std::strerror(error)
                + ": another program writes this file (a second Achsprobe?); it is left as it is",
            texts::FileInUse(DisplayPath(path))};
}

FileError ForeignLink(const std::filesystem::path& path)
{
    // A bare name such as "trace.vcd" has no parent path and lies in the current folder, told as
    // "."; "/tmp/x" gives "/tmp".
    const std::string folder = path.has_parent_path() ? DisplayPath(path.parent_path()) : ".";
    return {"open " + TerminalPath(path) + ": a symbolic link of another user in " + TerminalPath(folder)
                + ", a folder that everyone may write to; not followed",
            texts::ForeignLink(DisplayPath(path), folder)};
}

FileError HarmfulDevice(const std::filesystem::path& path)
{
    // No strerror text here: the refusal is the program's own decision, not a failed call.
    return {"open " + TerminalPath(path) + ": a device that text could act on (only a file, a terminal, /dev/null, "
                                          "/dev/stdout or /dev/stderr takes a trace); not opened",
            texts::HarmfulDevice(DisplayPath(path))};
}

FileError NotAFile(const std::filesystem::path& path, const char* english, const char* german)
{
    // The qualifier texts:: below matters, since this function has the same name as the one that
    // builds the German.
    return {"open " + TerminalPath(path) + ": " + english + ", not a regular file or a character device",
            texts::NotAFile(DisplayPath(path), german)};
}

}  // namespace scope
