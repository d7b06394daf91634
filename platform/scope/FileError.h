#pragma once

#include <string>

namespace port {

// A file the port layer could not create or write: what the terminal is
// told, and what the user is told. Both empty on success.
struct FileError {
    std::string english;  // "open /tmp/x/trace.vcd: No such file or directory"
    std::string german;   // "Die Datei „/tmp/x/trace.vcd“ lässt sich nicht anlegen (...)."

    explicit operator bool() const { return !english.empty(); }
};

}  // namespace port
