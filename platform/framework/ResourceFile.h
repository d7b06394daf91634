#pragma once

// Reads the compiled resource file (.res, 32-bit format) that the build
// embeds: dialog templates, the string table, icons and the version block,
// as the platform's resource loader would find them.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace afx {

// A resource type or name: an ordinal, or a string.
struct ResId {
    std::optional<std::uint16_t> ordinal;
    std::u16string name;
    bool operator==(const ResId&) const = default;
};

struct DialogItem {
    std::uint32_t helpId = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;   // dialog units
    std::int32_t id = 0;                        // -1 for static texts (0xFFFF)
    ResId windowClass;                          // 0x0080 button, 0x0081 edit, 0x0082 static, 0x0085 combo box ...
                                                // (a predefined class given by name, "Static", comes as its ordinal)
    ResId title;                                // text, or an ordinal (an icon's resource id)
    std::vector<std::uint8_t> creationData;
};

struct DialogTemplate {
    bool extended = false;
    std::uint32_t helpId = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    ResId menu;
    ResId windowClass;
    std::u16string title;
    // Present when the style has DS_SETFONT.
    std::uint16_t pointSize = 0;
    std::uint16_t weight = 0;
    bool italic = false;
    std::uint8_t charset = 0;
    std::u16string typeface;
    std::vector<DialogItem> items;
};

// One image of an icon group, as a complete single-image .ico file, so that
// any image reader can decode it.
struct IconImage {
    int width = 0;
    int height = 0;
    int colorCount = 0;       // 16 for a 4-bit image, 0 for 256 or more
    int bitCount = 0;
    std::vector<std::uint8_t> icoFile;
};

struct VersionInfo {
    std::uint16_t fileVersion[4] = {};
    std::uint16_t productVersion[4] = {};
    std::uint32_t fileFlagsMask = 0, fileFlags = 0, fileOs = 0, fileType = 0, fileSubtype = 0;
    std::u16string stringTableKey;                   // "040704B0"
    std::map<std::u16string, std::u16string> strings;  // key -> value, empty values included
    std::vector<std::uint32_t> translations;         // each LOWORD language | HIWORD code page
};

class ResourceFile {
public:
    // Parses the whole file. A malformed file gives std::nullopt and a
    // reason in *error (English, for the terminal). Every dialog, string
    // block, icon group and version block is decoded here once and kept, so
    // that the accessors below only come back empty when a resource is absent.
    static std::optional<ResourceFile> Parse(std::span<const std::uint8_t> data, std::string* error = nullptr);

    std::optional<DialogTemplate> Dialog(std::uint16_t id) const;
    std::optional<std::u16string> String(std::uint16_t id) const;   // from the string table blocks
    std::vector<IconImage> IconGroup(std::uint16_t id) const;        // empty when absent
    std::optional<VersionInfo> Version() const;
    std::uint16_t LanguageOf(std::uint16_t type, std::uint16_t id) const;  // 0 when absent

private:
    struct Entry {
        ResId type;
        ResId name;
        std::uint16_t language = 0;
        std::vector<std::uint8_t> data;
    };
    const Entry* Find(std::uint16_t type, std::uint16_t id) const;
    std::vector<Entry> m_entries;
    // Decoded, by ordinal name; the first of equal names counts, as in Find.
    std::map<std::uint16_t, DialogTemplate> m_dialogs;
    std::map<std::uint16_t, std::vector<std::u16string>> m_stringBlocks;
    std::map<std::uint16_t, std::vector<IconImage>> m_iconGroups;
    std::optional<VersionInfo> m_version;
};

// The resource file that the build embeds in the program.
std::span<const std::uint8_t> EmbeddedResources();

}  // namespace afx
