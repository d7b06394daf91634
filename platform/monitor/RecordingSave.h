#pragma once

#include <filesystem>

#include "platform/scope/OutputFileErrors.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/Trace.h"

namespace monitor {

// Saves every write the records of LPT 1 and LPT 2 still hold as a VCD file.
// It is written beside the target and replaces it only once complete, so a
// failed save leaves the old file as it was. Never onto the trace that this
// run writes (trace may be null), nor onto what is no regular file.
scope::FileError SaveRecording(const std::filesystem::path& path, const port::CPortRouter& router,
                              const scope::CTrace* trace);

}  // namespace monitor
