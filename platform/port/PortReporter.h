#pragma once

#include <functional>
#include <string>

namespace port {

// Receives what the port layer has to tell the user, in German. Each router
// holds its own. It is called from inside WritePortByte, possibly in the
// middle of a pulse train, so it must return at once (queue the text, show
// it later).
using Reporter = std::function<void(const std::string& germanText)>;

// Where a router without a reporter of its own tells: stderr.
void PrintReport(const std::string& germanText);

}  // namespace port
