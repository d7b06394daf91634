#pragma once

#include <functional>
#include <string>

namespace port {

// Receives what the port layer has to tell the user, in German. It is called
// from inside WritePortByte, possibly in the middle of a pulse train, so it
// must return at once (queue the text, show it later).
using Reporter = std::function<void(const std::string& germanText)>;

// An empty reporter restores the default, which prints to stderr.
void SetReporter(Reporter reporter);

// Hands a text to the installed reporter.
void Report(const std::string& germanText);

}  // namespace port
