#include "platform/framework/Resources.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/framework/QtIcon.h"

namespace afx {

const ResourceFile& Resources()
{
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
    static std::map<UINT, std::unique_ptr<Icon>> loaded;
    auto it = loaded.find(id);
    if (it == loaded.end()) {
        std::unique_ptr<Icon> icon;
        for (const IconImage& image : Resources().IconGroup(static_cast<std::uint16_t>(id))) {
            QImage decoded = QImage::fromData(image.icoFile.data(), static_cast<int>(image.icoFile.size()), "ICO");
            if (decoded.isNull()) continue;
            if (!icon) icon = std::make_unique<Icon>();
            icon->icon.addPixmap(QPixmap::fromImage(decoded));
        }
        it = loaded.emplace(id, std::move(icon)).first;
    }
    return it->second.get();
}

}  // namespace afx
