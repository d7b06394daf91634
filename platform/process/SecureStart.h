#pragma once

#include <string>
#include <vector>

#include "platform/port/hardware/SystemCalls.h"
#include "platform/port/PortRouter.h"

namespace process {

// A process started with more rights than its user (AT_SECURE: a set-user-ID
// or set-group-ID file, or one with file capabilities such as
// cap_sys_rawio) must not let that user's environment load code into it or
// point it at files, and must not keep the rights longer than it needs them.
struct SecureStart {
    bool secure = false;               // more rights than the user: what follows was done
    std::vector<std::string> ignored;  // variables removed from the environment
    std::string error;                 // the rights could not be given up: the program must stop
};

// Before the application reads its environment or loads a plugin: when the
// process has more rights than its user, removes the environment that could
// load code or redirect files, takes the rights to LPT 1 and LPT 2 now
// (ioperm, or the ppdev device), and then gives up every right beyond the
// user's. Otherwise does nothing.
SecureStart StartWithTheUsersRights(port::CPortRouter& router, const port::RightsCalls& calls);

// The variables removed, in the order they are checked.
const std::vector<const char*>& UnsafeVariables();

}  // namespace process
