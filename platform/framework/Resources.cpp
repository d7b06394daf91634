/*
 * Parses the embedded resources on first use and caches the icons built from them. Icons live in
 * AppState beside the backend that made them, so a change of backend empties the cache before the
 * next lookup.
 */
#include "platform/framework/Resources.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/framework/AppState.h"
#include "platform/framework/Backend.h"

namespace afx {

const ResourceFile& Resources()
{
    // The initializer runs once, on the first call; later calls return the same parsed object.
    static const ResourceFile file = [] {
        std::string error;
        std::optional<ResourceFile> parsed = ResourceFile::Parse(EmbeddedResources(), &error);
        if (!parsed) {
            std::fprintf(stderr, "Achsprobe: the embedded resources cannot be read (%s).\n", error.c_str());
            std::exit(EXIT_FAILURE);
        }
        return std::move(*parsed);
    }();
    return file;
}

HICON LoadIconResource(UINT id)
{
    AppState& state = AppState::Get();
    Backend* backend = state.backend;
    if (!backend) return nullptr;
    if (state.iconsMadeBy != backend) {
        state.icons.clear();
        state.iconsMadeBy = backend;
    }
    std::map<UINT, HICON>& loaded = state.icons;
    auto it = loaded.find(id);
    if (it == loaded.end()) {
        // Whatever CreateIcon returns is stored, even for an empty group, so each id is looked up
        // once per backend.
        const std::vector<IconImage> images = Resources().IconGroup(static_cast<std::uint16_t>(id));
        it = loaded.emplace(id, backend->CreateIcon(images)).first;
    }
    return it->second;
}

}  // namespace afx
