#pragma once

#include <functional>
#include <string>

// A request to the help viewer: which file, which command, which topic.
namespace afx {

struct HelpRequest {
    std::string file;
    unsigned command = 0;
    unsigned long context = 0;
    bool operator==(const HelpRequest&) const = default;
};

// Starts the viewer for a request; false when it cannot be started.
using HelpViewer = std::function<bool(const HelpRequest&)>;

// The viewer the framework uses: by default the backend's (on Qt the
// desktop's opener for the file, started without a shell). Tests put their
// own in its place; an empty one restores the default.
void SetHelpViewer(HelpViewer viewer);
bool ShowHelp(const HelpRequest& request);

}  // namespace afx
