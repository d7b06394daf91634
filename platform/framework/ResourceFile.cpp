/*
 * Decodes a 32-bit .res file held in memory into dialogs, strings, icons and version information.
 * Parse makes two passes: the first walks the entries and copies their bytes, the second decodes
 * the known types, so that an icon group can refer to images stored anywhere in the file. The
 * decoders read through CCursor, which turns a read past the end into a sticky failure, and they
 * report the cause in `why`. One bad resource of a decoded type makes the whole parse fail. After
 * that the accessors only look up what Parse stored.
 */
#include "platform/framework/ResourceFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/framework/WinConstants.h"

namespace afx {
namespace {

// Layout of the 32-bit .res format and of the resources inside it.
constexpr std::size_t kDwordAlign = 4;
constexpr std::uint16_t kOrdinalMark = 0xFFFF;         // sz_Or_Ord: an ordinal follows
// One DWORD, two WORDs and two DWORDs: 4 + 2 + 2 + 4 + 4.
constexpr std::size_t kHeaderFixedTail = 16;           // DataVersion .. Characteristics
// Two size DWORDs, then type and name at their shortest, an ordinal of 4 bytes each: 32 in all.
constexpr std::size_t kHeaderMinSize = 8 + 4 + 4 + kHeaderFixedTail;
constexpr std::uint16_t kDialogExVersion = 1;          // DLGTEMPLATEEX: dlgVer, then signature 0xFFFF
constexpr std::uint16_t kStringsPerBlock = 16;
constexpr std::uint16_t kIconGroupType = 1;            // GRPICONDIR.idType of icons (2: cursors)
constexpr std::size_t kIcoHeaderSize = 6 + 16;         // ICONDIR + one ICONDIRENTRY
constexpr std::size_t kDibHeaderSize = 40;             // BITMAPINFOHEADER
// After the size, width and height DWORDs and the planes WORD: 4 + 4 + 4 + 2.
constexpr std::size_t kDibBitCountOffset = 14;
constexpr std::size_t kFixedFileInfoSize = 13 * 4;     // VS_FIXEDFILEINFO
constexpr std::uint16_t kVersionTextValue = 1;         // wType of a node whose value is text
// Bounds the recursion of ReadVersionNode. The usual tree of root, StringFileInfo, table and
// string only reaches depth 3.
constexpr int kVersionMaxDepth = 8;

// Reads little-endian fields from a bounded span. The first read past the
// end marks the cursor as failed; later reads give zeros, so a decoder
// checks Ok() once after each part instead of after every field.
class CCursor {
public:
    explicit CCursor(std::span<const std::uint8_t> data, std::size_t pos = 0) : m_data(data), m_pos(pos)
    {
        // A start beyond the data fails at once, so m_pos never exceeds the size while m_ok holds
        // and the subtraction in Take cannot wrap.
        m_ok = pos <= data.size();
    }

    bool Ok() const { return m_ok; }
    std::size_t Pos() const { return m_pos; }

    std::uint8_t U8() { return Take(1) ? m_data[m_pos - 1] : 0; }
    std::uint16_t U16()
    {
        if (!Take(2)) return 0;
        return static_cast<std::uint16_t>(m_data[m_pos - 2] | m_data[m_pos - 1] << 8);
    }
    std::uint32_t U32()
    {
        // Two statements fix the order of the reads: bytes 78 56 34 12 give the low word 0x5678
        // first, then 0x12345678.
        const std::uint32_t low = U16();
        return low | static_cast<std::uint32_t>(U16()) << 16;
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }

    // Alignment counts from the start of the span, which the .res format
    // keeps DWORD-aligned for every resource.
    void Align(std::size_t n = kDwordAlign) { Take((n - m_pos % n) % n); }

    std::span<const std::uint8_t> Bytes(std::size_t n)
    {
        return Take(n) ? m_data.subspan(m_pos - n, n) : std::span<const std::uint8_t>{};
    }

    // A zero-terminated UTF-16 string.
    std::u16string Text()
    {
        std::u16string text;
        while (m_ok) {
            const std::uint16_t c = U16();
            // A string cut off by the end returns what was read so far and leaves the cursor
            // failed.
            if (!m_ok || c == 0) break;
            text.push_back(static_cast<char16_t>(c));
        }
        return text;
    }

    // sz_Or_Ord: 0xFFFF and an ordinal, or a zero-terminated string.
    ResId TextOrOrdinal()
    {
        ResId id;
        // Peeking leaves a string's first character in place for Text. With fewer than two bytes
        // left the peek gives 0, and Text then records the failure.
        if (PeekU16() == kOrdinalMark) {
            U16();
            id.ordinal = U16();
        } else {
            id.name = Text();
        }
        return id;
    }

private:
    std::uint16_t PeekU16() const
    {
        if (!m_ok || m_data.size() - m_pos < 2) return 0;
        return static_cast<std::uint16_t>(m_data[m_pos] | m_data[m_pos + 1] << 8);
    }
    bool Take(std::size_t n)
    {
        // Comparing with the bytes left avoids m_pos + n, which could overflow for a large n.
        if (!m_ok || n > m_data.size() - m_pos) {
            m_ok = false;
            return false;
        }
        m_pos += n;
        return true;
    }

    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

constexpr std::size_t AlignUp(std::size_t n)
{
    return (n + kDwordAlign - 1) & ~(kDwordAlign - 1);
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

std::string Describe(const ResId& id)
{
    return id.ordinal ? std::to_string(*id.ordinal) : '"' + Narrow(id.name) + '"';
}

std::u16string TextUntilZero(std::span<const std::uint8_t> bytes)
{
    // Clearing the lowest bit drops an odd last byte. A value without a terminator still gives its
    // text, since Text keeps what it read and the cursor's state is ignored here.
    CCursor cursor(bytes.first(bytes.size() & ~std::size_t{1}));
    return cursor.Text();
}

// The resource compiler stores the predefined classes as ordinals when it
// knows them by name; a name that slipped through is mapped the same way.
void NormalizeClass(ResId& windowClass)
{
    static constexpr std::array<std::pair<std::u16string_view, std::uint16_t>, 6> kPredefined{{
        {u"button", CLASS_ORD_BUTTON},   {u"edit", CLASS_ORD_EDIT},
        {u"static", CLASS_ORD_STATIC},   {u"listbox", CLASS_ORD_LISTBOX},
        {u"scrollbar", CLASS_ORD_SCROLLBAR}, {u"combobox", CLASS_ORD_COMBOBOX},
    }};
    if (windowClass.ordinal) return;
    std::u16string lower = windowClass.name;
    // Only ASCII letters are folded, in a copy, so a class that matches nothing keeps its original
    // spelling.
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    for (const auto& [name, ordinal] : kPredefined) {
        if (lower == name) {
            windowClass = ResId{ordinal, {}};
            return;
        }
    }
}

std::optional<DialogItem> DecodeDialogItem(CCursor& in, bool extended)
{
    DialogItem item;
    // Items start on a DWORD boundary, while the strings and creation data before them can end
    // anywhere.
    in.Align();
    // The extended format puts a help id first and swaps the two style fields.
    if (extended) {
        item.helpId = in.U32();
        item.exStyle = in.U32();
        item.style = in.U32();
    } else {
        item.style = in.U32();
        item.exStyle = in.U32();
    }
    item.x = in.I16();
    item.y = in.I16();
    item.cx = in.I16();
    item.cy = in.I16();
    // Classic templates hold a WORD id: 0xFFFF is the -1 of static texts.
    item.id = extended ? static_cast<std::int32_t>(in.U32()) : in.I16();
    item.windowClass = in.TextOrOrdinal();
    NormalizeClass(item.windowClass);
    item.title = in.TextOrOrdinal();
    const std::span<const std::uint8_t> creation = in.Bytes(in.U16());
    item.creationData.assign(creation.begin(), creation.end());
    if (!in.Ok()) return std::nullopt;
    return item;
}

std::optional<DialogTemplate> DecodeDialog(std::span<const std::uint8_t> data, std::string& why)
{
    DialogTemplate dialog;
    CCursor in(data);
    const std::uint16_t version = in.U16();
    // An extended template opens with the WORDs 1 and 0xFFFF where a classic one has its style.
    // The probe consumes bytes, so the cursor is restarted before the real decoding.
    dialog.extended = version == kDialogExVersion && in.U16() == kOrdinalMark;
    in = CCursor(data);
    if (dialog.extended) {
        in.U32();
        dialog.helpId = in.U32();
        dialog.exStyle = in.U32();
        dialog.style = in.U32();
    } else {
        dialog.style = in.U32();
        dialog.exStyle = in.U32();
    }
    const std::uint16_t count = in.U16();
    dialog.x = in.I16();
    dialog.y = in.I16();
    dialog.cx = in.I16();
    dialog.cy = in.I16();
    dialog.menu = in.TextOrOrdinal();
    dialog.windowClass = in.TextOrOrdinal();
    dialog.title = in.Text();
    // The font fields exist only under this style bit; reading them without it would consume the
    // first item.
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = in.U16();
        if (dialog.extended) {
            dialog.weight = in.U16();
            dialog.italic = in.U8() != 0;
            dialog.charset = in.U8();
        }
        dialog.typeface = in.Text();
    }
    // Checked before the items, so that a short header is not reported as a broken first item.
    if (!in.Ok()) {
        why = "the header runs past the end";
        return std::nullopt;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        std::optional<DialogItem> item = DecodeDialogItem(in, dialog.extended);
        if (!item) {
            why = "item " + std::to_string(i + 1) + " of " + std::to_string(count) + " runs past the end";
            return std::nullopt;
        }
        dialog.items.push_back(std::move(*item));
    }
    return dialog;
}

// The strings carry a length WORD and no terminator, and an unused id has length 0. The bytes 02
// 00 48 00 69 00 give "Hi".
std::optional<std::array<std::u16string, kStringsPerBlock>> DecodeStringBlock(std::span<const std::uint8_t> data,
                                                                               std::string& why)
{
    std::array<std::u16string, kStringsPerBlock> strings;
    CCursor in(data);
    for (std::u16string& text : strings) {
        const std::uint16_t length = in.U16();
        // A failed read gives an empty span, so the loop below sees whole pairs of bytes or
        // nothing.
        const std::span<const std::uint8_t> chars = in.Bytes(std::size_t{length} * 2);
        for (std::size_t i = 0; i < chars.size(); i += 2)
            text.push_back(static_cast<char16_t>(chars[i] | chars[i + 1] << 8));
    }
    if (!in.Ok()) {
        why = "the block holds fewer than 16 counted strings";
        return std::nullopt;
    }
    return strings;
}

struct VersionNode {
    std::u16string key;
    std::uint16_t type = 0;
    // A view into the resource's bytes, which have to outlive the node.
    std::span<const std::uint8_t> value;
    std::vector<VersionNode> children;
    std::size_t length = 0;
};

// One node of the version block (wLength, wValueLength, wType, key, value,
// children); `offset` counts from the start of the resource.
std::optional<VersionNode> ReadVersionNode(std::span<const std::uint8_t> data, std::size_t offset, int depth,
                                           std::string& why)
{
    CCursor head(data, offset);
    VersionNode node;
    node.length = head.U16();
    const std::uint16_t valueLength = head.U16();
    node.type = head.U16();
    // Ok() comes first because the subtraction needs an offset inside the data. The three WORDs of
    // the header take 6 bytes, so a smaller length is invalid; accepting 0 would also keep the
    // loop over the children from advancing.
    if (!head.Ok() || node.length < 6 || node.length > data.size() - offset) {
        why = "a block at offset " + std::to_string(offset) + " runs past the end";
        return std::nullopt;
    }
    if (depth > kVersionMaxDepth) {
        why = "the blocks nest too deep";
        return std::nullopt;
    }
    const std::size_t end = offset + node.length;
    // The span ends with this block but still starts at the resource, so the key cannot run into a
    // sibling and alignment keeps counting from the resource's start.
    CCursor in(data.first(end), head.Pos());
    node.key = in.Text();
    if (!in.Ok()) {
        why = "the key of a block at offset " + std::to_string(offset) + " runs past its end";
        return std::nullopt;
    }
    // Text values count WORDs, others bytes. Writers differ on whether a
    // text's count includes its terminator, and an empty text may have no
    // room at all, so for text the count is only a limit.
    const std::size_t valueStart = AlignUp(in.Pos());
    // Alignment can carry valueStart past the end of the block, and the unsigned difference would
    // then wrap.
    const std::size_t room = valueStart <= end ? end - valueStart : 0;
    std::size_t valueBytes = valueLength;
    // A text count of 5 means 10 bytes; with only 8 left in the block the value is cut to 8.
    if (node.type == kVersionTextValue) valueBytes = std::min(valueBytes * 2, room);
    if (valueBytes > room) {
        why = "the value of \"" + Narrow(node.key) + "\" runs past the end of its block";
        return std::nullopt;
    }
    // With no bytes to take, valueStart may lie beyond the data, where subspan must not be called.
    if (valueBytes > 0) node.value = data.subspan(valueStart, valueBytes);
    std::size_t next = AlignUp(valueStart + valueBytes);
    while (next < end) {
        // Handing on only the data up to this block's end keeps a child inside its parent.
        std::optional<VersionNode> child = ReadVersionNode(data.first(end), next, depth + 1, why);
        if (!child) return std::nullopt;
        next = AlignUp(next + child->length);
        node.children.push_back(std::move(*child));
    }
    return node;
}

std::optional<VersionInfo> DecodeVersion(std::span<const std::uint8_t> data, std::string& why)
{
    std::optional<VersionNode> root = ReadVersionNode(data, 0, 0, why);
    if (!root) return std::nullopt;
    // The size test covers the 44 bytes read below, so the cursor needs no further check.
    if (root->key != u"VS_VERSION_INFO" || root->value.size() < kFixedFileInfoSize) {
        why = "it does not start with a VS_VERSION_INFO block holding the fixed file info";
        return std::nullopt;
    }
    CCursor fixed(root->value);
    if (fixed.U32() != VS_FFI_SIGNATURE) {
        why = "the fixed file info has the wrong signature";
        return std::nullopt;
    }
    fixed.U32();  // structure version
    VersionInfo info;
    // A version is two DWORDs, the high one first: 0x00010002 and 0x00030004 give 1, 2, 3, 4. The
    // pointers lead into info, so the loop fills it directly.
    for (std::uint16_t* version : {info.fileVersion, info.productVersion}) {
        const std::uint32_t high = fixed.U32();
        const std::uint32_t low = fixed.U32();
        version[0] = static_cast<std::uint16_t>(high >> 16);
        version[1] = static_cast<std::uint16_t>(high);
        version[2] = static_cast<std::uint16_t>(low >> 16);
        version[3] = static_cast<std::uint16_t>(low);
    }
    info.fileFlagsMask = fixed.U32();
    info.fileFlags = fixed.U32();
    info.fileOs = fixed.U32();
    info.fileType = fixed.U32();
    info.fileSubtype = fixed.U32();

    for (const VersionNode& block : root->children) {
        // Only the first table of a block is read, and once its key is stored later StringFileInfo
        // blocks are passed over.
        if (block.key == u"StringFileInfo" && !block.children.empty() && info.stringTableKey.empty()) {
            const VersionNode& table = block.children.front();
            info.stringTableKey = table.key;
            for (const VersionNode& entry : table.children) info.strings[entry.key] = TextUntilZero(entry.value);
        } else if (block.key == u"VarFileInfo") {
            for (const VersionNode& var : block.children) {
                if (var.key != u"Translation") continue;
                CCursor values(var.value);
                for (std::size_t i = 0; i < var.value.size() / 4; ++i) info.translations.push_back(values.U32());
            }
        }
    }
    return info;
}

// One entry of a group: GRPICONDIRENTRY, 14 bytes.
struct GroupEntry {
    // A width or height of 0 stands for 256, which does not fit a byte; MakeIconImage resolves it.
    std::uint8_t width = 0, height = 0, colorCount = 0;
    std::uint16_t planes = 0, bitCount = 0;
    std::uint16_t iconId = 0;
};

std::optional<std::vector<GroupEntry>> DecodeIconGroup(std::span<const std::uint8_t> data, std::string& why)
{
    CCursor in(data);
    in.U16();  // reserved
    const std::uint16_t type = in.U16();
    const std::uint16_t count = in.U16();
    if (!in.Ok() || type != kIconGroupType) {
        why = "it is not an icon group";
        return std::nullopt;
    }
    std::vector<GroupEntry> entries;
    // Stopping at the first failed read keeps a count of up to 65535 from filling the list with
    // zero entries.
    for (std::uint16_t i = 0; i < count && in.Ok(); ++i) {
        GroupEntry entry;
        entry.width = in.U8();
        entry.height = in.U8();
        entry.colorCount = in.U8();
        in.U8();  // reserved
        entry.planes = in.U16();
        entry.bitCount = in.U16();
        in.U32();  // size of the image: the RT_ICON resource itself is what counts
        entry.iconId = in.U16();
        entries.push_back(entry);
    }
    if (!in.Ok()) {
        why = "its " + std::to_string(count) + " entries run past the end";
        return std::nullopt;
    }
    return entries;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU16(out, static_cast<std::uint16_t>(value));
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

// Wraps the bare image in an .ico file of its own: a 6-byte header, one 16-byte directory entry,
// then the image bytes unchanged.
IconImage MakeIconImage(const GroupEntry& entry, std::span<const std::uint8_t> image)
{
    IconImage icon;
    icon.width = entry.width == 0 ? 256 : entry.width;
    icon.height = entry.height == 0 ? 256 : entry.height;
    icon.colorCount = entry.colorCount;
    icon.bitCount = entry.bitCount;
    // Some compilers leave the group's bit count 0: the bitmap header has it.
    if (icon.bitCount == 0 && image.size() >= kDibHeaderSize) {
        CCursor dib(image, kDibBitCountOffset);
        icon.bitCount = dib.U16();
    }
    std::vector<std::uint8_t>& ico = icon.icoFile;
    ico.reserve(kIcoHeaderSize + image.size());
    PutU16(ico, 0);
    PutU16(ico, kIconGroupType);
    PutU16(ico, 1);
    // The directory keeps the raw bytes, 0 for 256, not the resolved sizes in icon.
    ico.push_back(entry.width);
    ico.push_back(entry.height);
    ico.push_back(entry.colorCount);
    ico.push_back(0);
    PutU16(ico, entry.planes);
    PutU16(ico, static_cast<std::uint16_t>(icon.bitCount));
    PutU32(ico, static_cast<std::uint32_t>(image.size()));
    PutU32(ico, static_cast<std::uint32_t>(kIcoHeaderSize));
    ico.insert(ico.end(), image.begin(), image.end());
    return icon;
}

}  // namespace

// Returns nothing on the first error and, if error is given, puts the reason there; on success
// error is left untouched.
std::optional<ResourceFile> ResourceFile::Parse(std::span<const std::uint8_t> data, std::string* error)
{
    auto fail = [error](const std::string& why) -> std::optional<ResourceFile> {
        if (error) *error = "ResourceFile::Parse: " + why;
        return std::nullopt;
    };
    if (data.empty()) return fail("the file is empty");
    ResourceFile file;
    std::size_t offset = 0;
    while (offset < data.size()) {
        const std::string where = "entry at offset " + std::to_string(offset) + ": ";
        CCursor in(data, offset);
        const std::uint32_t dataSize = in.U32();
        const std::uint32_t headerSize = in.U32();
        if (!in.Ok()) return fail(where + "the header is cut off");
        if (headerSize < kHeaderMinSize || headerSize % kDwordAlign != 0)
            return fail(where + "header size " + std::to_string(headerSize) + " is not a valid size");
        // This has to precede the data size check, whose subtraction relies on a header that fits.
        if (headerSize > data.size() - offset) return fail(where + "the header runs past the end of the file");
        if (dataSize > data.size() - offset - headerSize)
            return fail(where + "data size " + std::to_string(dataSize) + " runs past the end of the file");
        // Type and name vary in length, so they are read from the front in a span that stops
        // before the fixed fields, and those are found from the header's end. With a header of 32
        // bytes the type is at 8, the name at 12 and the fixed part at 16.
        CCursor header(data.first(offset + headerSize - kHeaderFixedTail), in.Pos());
        Entry entry;
        entry.type = header.TextOrOrdinal();
        entry.name = header.TextOrOrdinal();
        if (!header.Ok()) return fail(where + "the type and name run past the header");
        CCursor tail(data, offset + headerSize - kHeaderFixedTail);
        tail.U32();  // data version
        tail.U16();  // memory flags
        entry.language = tail.U16();
        const std::span<const std::uint8_t> body = data.subspan(offset + headerSize, dataSize);
        entry.data.assign(body.begin(), body.end());
        if (offset == 0 && !(dataSize == 0 && entry.type.ordinal == 0))
            return fail("not a 32-bit resource file: it does not start with an empty entry");
        // Empty entries of type 0 carry no resource, so they are dropped wherever they occur.
        if (!(entry.type.ordinal == 0 && dataSize == 0)) file.m_entries.push_back(std::move(entry));
        // The padding after the last resource may be missing.
        offset += headerSize + AlignUp(dataSize);
    }

    for (const Entry& entry : file.m_entries) {
        if (!entry.type.ordinal) continue;
        std::string why;
        const std::string what = Describe(entry.name) + ": ";
        // A resource known by name is still decoded and checked, but the maps are keyed by number,
        // so it is not stored in them.
        const std::optional<std::uint16_t> id = entry.name.ordinal;
        switch (*entry.type.ordinal) {
        case RT_DIALOG: {
            std::optional<DialogTemplate> dialog = DecodeDialog(entry.data, why);
            if (!dialog) return fail("dialog " + what + why);
            if (id) file.m_dialogs.emplace(*id, std::move(*dialog));
            break;
        }
        case RT_STRING: {
            auto block = DecodeStringBlock(entry.data, why);
            if (!block) return fail("string block " + what + why);
            if (id) file.m_stringBlocks.emplace(*id, std::vector<std::u16string>(block->begin(), block->end()));
            break;
        }
        case RT_VERSION: {
            std::optional<VersionInfo> version = DecodeVersion(entry.data, why);
            if (!version) return fail("version block " + what + why);
            // The first version block wins, though later ones must still decode.
            if (!file.m_version) file.m_version = std::move(version);
            break;
        }
        case RT_GROUP_ICON: {
            const std::optional<std::vector<GroupEntry>> group = DecodeIconGroup(entry.data, why);
            if (!group) return fail("icon group " + what + why);
            std::vector<IconImage> images;
            for (const GroupEntry& image : *group) {
                const Entry* icon = file.Find(RT_ICON, image.iconId);
                if (!icon) return fail("icon group " + what + "icon " + std::to_string(image.iconId) + " is missing");
                images.push_back(MakeIconImage(image, icon->data));
            }
            if (id) file.m_iconGroups.emplace(*id, std::move(images));
            break;
        }
        default:
            break;
        }
    }
    return file;
}

const ResourceFile::Entry* ResourceFile::Find(std::uint16_t type, std::uint16_t id) const
{
    for (const Entry& entry : m_entries) {
        // An empty optional equals no number, so entries with a named type or name never match.
        if (entry.type.ordinal == type && entry.name.ordinal == id) return &entry;
    }
    return nullptr;
}

std::optional<DialogTemplate> ResourceFile::Dialog(std::uint16_t id) const
{
    const auto it = m_dialogs.find(id);
    return it == m_dialogs.end() ? std::nullopt : std::optional(it->second);
}

// Like the platform's loader, which gives 0 for both, an empty string and a
// missing one are the same.
std::optional<std::u16string> ResourceFile::String(std::uint16_t id) const
{
    // Blocks count from 1 and hold 16 ids each: id 100 is in block 100 / 16 + 1 = 7, at index 100
    // % 16 = 4.
    const auto it = m_stringBlocks.find(static_cast<std::uint16_t>(id / kStringsPerBlock + 1));
    if (it == m_stringBlocks.end() || it->second[id % kStringsPerBlock].empty()) return std::nullopt;
    return it->second[id % kStringsPerBlock];
}

std::vector<IconImage> ResourceFile::IconGroup(std::uint16_t id) const
{
    const auto it = m_iconGroups.find(id);
    return it == m_iconGroups.end() ? std::vector<IconImage>{} : it->second;
}

std::optional<VersionInfo> ResourceFile::Version() const { return m_version; }

std::uint16_t ResourceFile::LanguageOf(std::uint16_t type, std::uint16_t id) const
{
    const Entry* entry = Find(type, id);
    // The result 0 can mean a missing resource or one stored with language 0.
    return entry ? entry->language : 0;
}

}  // namespace afx
