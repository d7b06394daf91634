#pragma once

// The program's resources and what the framework makes of them.

#include "platform/framework/AfxTypes.h"
#include "platform/framework/ResourceFile.h"

namespace afx {

// The embedded resource file, read once. A file that cannot be read is a
// broken build: the program says so on the terminal and ends.
const ResourceFile& Resources();

// The icon group `id`, or nullptr when there is none. Loaded once.
HICON LoadIconResource(UINT id);

}  // namespace afx
