/*
 * Tests the resource parser from two sides. The resources embedded in the program are parsed once
 * and compared field by field with the dialogs, string, version data and icons they should hold.
 * Small files put together byte by byte then probe alignment and malformed input, where Parse must
 * refuse and give a reason. Bytes, Header and ResFile build those files, and the last test feeds
 * in the embedded file cut at each shorter length.
 */
#include "platform/framework/ResourceFile.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/framework/WinConstants.h"
#include "res/resource.h"

namespace {

using afx::DialogItem;
using afx::DialogTemplate;
using afx::ResId;
using afx::ResourceFile;

// Left out of the styles in the ExpectedItem tables and added back by ExpectItems; the hand-made
// templates write it as the whole style of their items.
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr std::uint16_t kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

// The ordinal is an optional, so a text id has none at all, which is different from ordinal 0.
ResId Text(std::u16string text) { return ResId{std::nullopt, std::move(text)}; }
ResId Ordinal(std::uint16_t ordinal) { return ResId{ordinal, {}}; }

// Parses on the first call and shares the result between tests. If parsing fails, the test that
// called first reports the error, and an empty file is handed out so that later lookups fail in
// their own tests instead of reading an optional without a value.
const ResourceFile& Embedded()
{
    static const ResourceFile file = [] {
        std::string error;
        std::optional<ResourceFile> parsed = ResourceFile::Parse(afx::EmbeddedResources(), &error);
        if (!parsed) ADD_FAILURE() << error;
        return parsed.value_or(ResourceFile{});
    }();
    return file;
}

// One row of a dialog table, filled in by position, so the order of the fields matters. Extended
// style, help id and creation data have no column because ExpectItems demands zero or empty for
// them.
struct ExpectedItem {
    std::int32_t id;
    std::uint16_t windowClass;
    ResId title;
    std::int16_t x, y, cx, cy;
    std::uint32_t style;  // without WS_CHILD | WS_VISIBLE, which every item has
};

void ExpectItems(const DialogTemplate& dialog, const std::vector<ExpectedItem>& expected)
{
    // Must come before the loop, which indexes dialog.items by the expected count. A failed
    // assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(dialog.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DialogItem& item = dialog.items[i];
        const ExpectedItem& want = expected[i];
        SCOPED_TRACE("item " + std::to_string(i + 1) + ", id " + std::to_string(want.id));
        EXPECT_EQ(item.id, want.id);
        EXPECT_EQ(item.windowClass, Ordinal(want.windowClass));
        EXPECT_EQ(item.title, want.title);
        EXPECT_EQ(item.x, want.x);
        EXPECT_EQ(item.y, want.y);
        EXPECT_EQ(item.cx, want.cx);
        EXPECT_EQ(item.cy, want.cy);
        EXPECT_EQ(item.style, kChild | want.style);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.helpId, 0u);
        EXPECT_TRUE(item.creationData.empty());
    }
}

TEST(EmbeddedResources, JogDialogIsTheExtendedTemplate102)
{
    const std::optional<DialogTemplate> dialog = Embedded().Dialog(IDD_JOG_DIALOG);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->extended);
    EXPECT_EQ(dialog->title, u"Achsprobe");
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, 107);
    EXPECT_EQ(dialog->cy, 157);
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->typeface, u"MS Sans Serif");
    EXPECT_EQ(dialog->weight, 0);
    EXPECT_FALSE(dialog->italic);
    EXPECT_EQ(dialog->charset, 1);
    // No minimize or maximize box and no centring style: the framework centres it.
    EXPECT_EQ(dialog->style, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(dialog->exStyle, static_cast<std::uint32_t>(WS_EX_APPWINDOW));
    // Equal to a default ResId: the template names neither a menu nor a window class of its own.
    EXPECT_EQ(dialog->menu, ResId{});
    EXPECT_EQ(dialog->windowClass, ResId{});

    constexpr std::uint32_t kButton = BS_PUSHBUTTON | WS_TABSTOP;
    // Rows stand in template order and are compared by position, so moving a control in the script
    // fails here even if nothing else changes. On Windows that order is also the tab order.
    ExpectItems(*dialog, {
        {IDCANCEL, CLASS_ORD_BUTTON, Text(u"Ende"), 25, 130, 55, 14, kButton},
        {IDC_LOOP_COUNT, CLASS_ORD_EDIT, Text(u""), 50, 35, 40, 14, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_STATIC, CLASS_ORD_STATIC, Text(u"Schleife"), 15, 40, 26, 8, SS_LEFT | WS_GROUP},
        {IDC_PLUS_X, CLASS_ORD_BUTTON, Text(u"+ X"), 65, 60, 24, 14, kButton},
        {IDC_MINUS_X, CLASS_ORD_BUTTON, Text(u"- X"), 15, 60, 24, 14, kButton},
        {IDC_PLUS_Y, CLASS_ORD_BUTTON, Text(u"+Y"), 65, 81, 24, 14, kButton},
        {IDC_MINUS_Y, CLASS_ORD_BUTTON, Text(u"- Y"), 15, 81, 24, 14, kButton},
        {IDC_PLUS_Z, CLASS_ORD_BUTTON, Text(u"+ Z"), 65, 100, 24, 14, kButton},
        {IDC_MINUS_Z, CLASS_ORD_BUTTON, Text(u"- Z"), 15, 100, 24, 14, kButton},
        {IDC_PORT_LIST, CLASS_ORD_COMBOBOX, Text(u""), 15, 5, 75, 50, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {IDC_INFO, CLASS_ORD_BUTTON, Text(u"?"), 94, 4, 10, 14, kButton},
    });
}

TEST(EmbeddedResources, InfoDialogIsTheClassicTemplate100)
{
    const std::optional<DialogTemplate> dialog = Embedded().Dialog(IDD_INFO_DIALOG);
    ASSERT_TRUE(dialog);
    // Weight, italic and charset are not checked in this test: a classic template stores only
    // point size and typeface for its font.
    EXPECT_FALSE(dialog->extended);
    EXPECT_EQ(dialog->title, u"Info \u00FCber Achsprobe");
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, 297);
    EXPECT_EQ(dialog->cy, 76);
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->typeface, u"MS Sans Serif");
    EXPECT_EQ(dialog->style, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(dialog->exStyle, 0u);

    // The icon's class is written by name in the script: it must come as the ordinal.
    ExpectItems(*dialog, {
        {IDC_STATIC, CLASS_ORD_STATIC, Ordinal(IDI_APP_ICON), 11, 17, 20, 20, SS_ICON},
        {IDC_STATIC, CLASS_ORD_STATIC, Text(u"Achsprobe, Version 1.0"), 40, 10, 119, 8, SS_LEFT | SS_NOPREFIX | WS_GROUP},
        {IDC_STATIC, CLASS_ORD_STATIC, Text(u"Schritt: D1, D3, D5 \u00B7 Richtung: D0, D2, D4"), 40, 45, 165, 8,
         SS_LEFT | WS_GROUP},
        {IDOK, CLASS_ORD_BUTTON, Text(u"OK"), 125, 60, 32, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDC_STATIC, CLASS_ORD_STATIC,
         Text(u"unbedingt sicherstellen, dass die Motoren 400 Schritte fahren k\u00F6nnen."), 40, 20, 220, 8,
         SS_LEFTNOWORDWRAP | WS_GROUP},
        {IDC_STATIC, CLASS_ORD_STATIC, Text(u"F\u00FCr ev. Sch\u00E4den kann keine Haftung \u00FCbernommen werden."), 40,
         30, 220, 8, SS_LEFTNOWORDWRAP | WS_GROUP},
    });
}

TEST(EmbeddedResources, SystemMenuStringAndItsEmptyNeighbours)
{
    // Strings are stored in blocks of 16 consecutive ids, so adding 16 reaches the same slot of
    // the next block. An empty slot and an absent block must both read as nullopt, not as an empty
    // string.
    EXPECT_EQ(Embedded().String(IDS_INFO_MENU), u"Inf&o \u00FCber Achsprobe...");
    EXPECT_EQ(Embedded().String(IDS_INFO_MENU - 1), std::nullopt);   // same block, empty slot
    EXPECT_EQ(Embedded().String(IDS_INFO_MENU + 16), std::nullopt);  // no such block
}

TEST(EmbeddedResources, VersionBlock)
{
    const std::optional<afx::VersionInfo> version = Embedded().Version();
    ASSERT_TRUE(version);
    const std::array<std::uint16_t, 4> v1001{1, 0, 0, 1};
    // This form of std::equal takes its length from v1001, so four parts are read from each
    // version field, the most significant first.
    EXPECT_TRUE(std::equal(v1001.begin(), v1001.end(), version->fileVersion));
    EXPECT_TRUE(std::equal(v1001.begin(), v1001.end(), version->productVersion));
    EXPECT_EQ(version->fileFlagsMask, 0x3Fu);
    EXPECT_EQ(version->fileFlags, 0u);
    EXPECT_EQ(version->fileOs, static_cast<std::uint32_t>(VOS__WINDOWS32));
    EXPECT_EQ(version->fileType, static_cast<std::uint32_t>(VFT_APP));
    EXPECT_EQ(version->fileSubtype, 0u);
    // Language, then code page, in hex: 0407 is German and 04B0 is 1200, UTF-16. The translation
    // entry below packs the same pair the other way round, code page in the high word: 0x04B00407.
    EXPECT_EQ(version->stringTableKey, u"040704B0");
    const std::map<std::u16string, std::u16string> expected{
        {u"CompanyName", u""},
        {u"FileDescription", u"Achsprobe MFC Application"},
        {u"FileVersion", u"1, 0, 0, 1"},
        {u"InternalName", u"Achsprobe"},
        {u"LegalTrademarks", u""},
        {u"OriginalFilename", u"Achsprobe.EXE"},
        {u"ProductName", u"Achsprobe Application"},
        {u"ProductVersion", u"1, 0, 0, 1"},
    };
    // Comparing whole maps also catches missing or extra keys; strings with an empty value must
    // still be present.
    EXPECT_EQ(version->strings, expected);
    EXPECT_EQ(version->translations, std::vector<std::uint32_t>{1200u << 16 | kGerman});
}

TEST(EmbeddedResources, IconGroupHoldsTwo16ColourImagesAsIcoFiles)
{
    const std::vector<afx::IconImage> images = Embedded().IconGroup(IDI_APP_ICON);
    ASSERT_EQ(images.size(), 2u);
    // In the order of the group, larger image first. The count asserted above keeps this array's
    // index in range.
    const int sizes[] = {32, 16};
    for (std::size_t i = 0; i < images.size(); ++i) {
        const afx::IconImage& image = images[i];
        SCOPED_TRACE("image " + std::to_string(sizes[i]));
        EXPECT_EQ(image.width, sizes[i]);
        EXPECT_EQ(image.height, sizes[i]);
        EXPECT_EQ(image.colorCount, 16);
        EXPECT_EQ(image.bitCount, 4);
        // A single-image .ico: ICONDIR, one ICONDIRENTRY, then the bitmap
        // whose header gives the doubled height of colour bits and mask.
        const std::vector<std::uint8_t>& ico = image.icoFile;
        // 22 bytes of icon directory (6 + 16) and 40 of bitmap header. The two readers below check
        // no bounds, so this has to hold before they are used; the last byte they touch is 37.
        ASSERT_GT(ico.size(), 22u + 40u);
        auto u16 = [&](std::size_t at) { return ico[at] | ico[at + 1] << 8; };
        auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
        EXPECT_EQ(u16(0), 0);
        EXPECT_EQ(u16(2), 1);
        EXPECT_EQ(u16(4), 1);
        EXPECT_EQ(ico[6], sizes[i]);
        EXPECT_EQ(ico[8], 16);
        EXPECT_EQ(u16(12), 4);
        // The directory entry gives the length of the bitmap and, at 18, where it starts: right
        // behind the 22 directory bytes.
        EXPECT_EQ(u32(14), ico.size() - 22);
        EXPECT_EQ(u32(18), 22u);
        // From here the offsets lie in the bitmap header, which starts at 22: its own size, width
        // at 26, height at 30, bits per pixel at 36. The 32-pixel image must therefore say 64 at
        // offset 30.
        EXPECT_EQ(u32(22), 40u);
        EXPECT_EQ(u32(26), static_cast<std::uint32_t>(sizes[i]));
        EXPECT_EQ(u32(30), static_cast<std::uint32_t>(2 * sizes[i]));
        EXPECT_EQ(u16(36), 4);
    }
    // An unknown group gives an empty list.
    EXPECT_TRUE(Embedded().IconGroup(IDI_APP_ICON + 1).empty());
}

TEST(EmbeddedResources, EverythingIsGerman)
{
    // Pins the constant itself, since the other checks only compare against it.
    EXPECT_EQ(kGerman, 0x0407);
    EXPECT_EQ(Embedded().LanguageOf(RT_DIALOG, IDD_JOG_DIALOG), kGerman);
    EXPECT_EQ(Embedded().LanguageOf(RT_DIALOG, IDD_INFO_DIALOG), kGerman);
    // String resources are named by block, not by string id: id / 16 + 1. Ids 96 to 111, for
    // example, share block 7.
    EXPECT_EQ(Embedded().LanguageOf(RT_STRING, IDS_INFO_MENU / 16 + 1), kGerman);
    EXPECT_EQ(Embedded().LanguageOf(RT_GROUP_ICON, IDI_APP_ICON), kGerman);
    EXPECT_EQ(Embedded().LanguageOf(RT_VERSION, VS_VERSION_INFO), kGerman);
    // A resource that does not exist has language 0.
    EXPECT_EQ(Embedded().LanguageOf(RT_DIALOG, 999), 0);
}

// Little-endian bytes for hand-made resource files.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& U8(std::uint8_t v) { b.push_back(v); return *this; }
    // Low byte first; U32 builds on this and writes its low word first, so 0x0407 becomes 07 04.
    Bytes& U16(std::uint16_t v) { return U8(static_cast<std::uint8_t>(v)).U8(static_cast<std::uint8_t>(v >> 8)); }
    Bytes& U32(std::uint32_t v) { return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16)); }
    // Writes the terminating zero as well, so an empty string is a single zero word.
    Bytes& Str(std::u16string_view s) { for (char16_t c : s) U16(c); return U16(0); }
    // Aligns to the length of this buffer, not to a place in a file. That holds for dialog
    // templates because ResFile puts its data at offset 64, a multiple of 4.
    Bytes& Pad() { while (b.size() % 4) U8(0); return *this; }
    Bytes& Add(const std::vector<std::uint8_t>& more) { b.insert(b.end(), more.begin(), more.end()); return *this; }
};

// A RESOURCEHEADER with ordinal type and name.
Bytes& Header(Bytes& out, std::uint32_t dataSize, std::uint16_t type, std::uint16_t name, std::uint32_t headerSize = 32)
{
    // 32 bytes are written whatever headerSize says; both sizes are only claims, which lets the
    // malformed cases lie about them. 0xFFFF announces that an ordinal follows instead of a text.
    return out.U32(dataSize).U32(headerSize).U16(0xFFFF).U16(type).U16(0xFFFF).U16(name)
        .U32(0).U16(0x1030).U16(kGerman).U32(0).U32(0);
}

// The empty entry that must lead the file, then one resource, named 7 throughout; hence Dialog(7)
// and the "dialog 7" in the expected reasons. The padding behind the data is not counted in its
// size.
std::vector<std::uint8_t> ResFile(std::uint16_t type, const std::vector<std::uint8_t>& data)
{
    Bytes out;
    Header(out, 0, 0, 0);
    Header(out, static_cast<std::uint32_t>(data.size()), type, 7).Add(data).Pad();
    return out.b;
}

// Dialog templates whose first item has three bytes of creation data, so
// that the second item only starts right after DWORD alignment.
std::vector<std::uint8_t> TemplateWithCreationData(bool extended)
{
    Bytes t;
    // The extended layout opens with version and signature and puts help id and extended style
    // before the style; the classic one starts with the style.
    if (extended) t.U16(1).U16(0xFFFF).U32(0).U32(0).U32(WS_POPUP);
    else t.U32(WS_POPUP).U32(0);
    // Two items, position, size, no menu, no class, title. Without DS_SETFONT no font may follow
    // the title.
    t.U16(2).U16(0).U16(0).U16(50).U16(20).U16(0).U16(0).Str(u"T");
    for (int i = 0; i < 2; ++i) {
        t.Pad();
        if (extended) t.U32(0).U32(0).U32(kChild);
        else t.U32(kChild).U32(0);
        t.U16(1).U16(2).U16(3).U16(4);
        // Item ids take 32 bits in the extended layout and 16 in the classic one.
        if (extended) t.U32(10 + i);
        else t.U16(static_cast<std::uint16_t>(10 + i));
        // The class is spelled out as text; the test expects the parser to turn it into the
        // ordinal CLASS_ORD_BUTTON.
        t.Str(u"Button").Str(i == 0 ? u"A" : u"B");
        // A count word, then the bytes. In the classic layout the first item ends at offset 69, so
        // the second starts at 72.
        if (i == 0) t.U16(3).U8(1).U8(2).U8(3);
        else t.U16(0);
    }
    return t.b;
}

TEST(ResourceFileParse, CreationDataAndItemAlignment)
{
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "classic");
        std::string error;
        const std::vector<std::uint8_t> bytes = ResFile(RT_DIALOG, TemplateWithCreationData(extended));
        const std::optional<ResourceFile> file = ResourceFile::Parse(bytes, &error);
        ASSERT_TRUE(file) << error;
        const std::optional<DialogTemplate> dialog = file->Dialog(7);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->extended, extended);
        ASSERT_EQ(dialog->items.size(), 2u);
        EXPECT_EQ(dialog->items[0].creationData, (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(dialog->items[0].windowClass, Ordinal(CLASS_ORD_BUTTON));
        // Comes out as 11 only if the padding behind the creation data was skipped.
        EXPECT_EQ(dialog->items[1].id, 11);
        EXPECT_EQ(dialog->items[1].title, Text(u"B"));
        EXPECT_EQ(dialog->items[1].style, kChild);
    }
}

// The reason is a fragment that has to occur in the error, not the full message.
struct MalformedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
};

std::vector<MalformedCase> MalformedCases()
{
    std::vector<MalformedCase> cases;
    Bytes marker;
    Header(marker, 0, 0, 0);
    // Puts the bytes behind a copy of the leading empty entry, so the marker stays unchanged from
    // case to case.
    auto after = [&](Bytes more) { return Bytes(marker).Add(more.b).b; };
    // Header needs a named object to write to, so this one is shared and must be reset before it
    // is filled again.
    Bytes t;

    cases.push_back({"empty file", {}, "the file is empty"});
    cases.push_back({"header cut off", after(Bytes().U32(0).U16(32)), "the header is cut off"});
    t = Bytes();
    Header(t, 4, RT_STRING, 1).U32(0);
    cases.push_back({"no leading empty entry", t.b, "does not start with an empty entry"});
    t = Bytes();
    // The two extra bytes make the claimed 34 really present, so that only the alignment is wrong.
    cases.push_back({"header size not DWORD-aligned", after(Header(t, 0, RT_STRING, 1, 34).U16(0)),
                     "header size 34"});
    t = Bytes();
    cases.push_back({"header size past the end", after(Header(t, 0, RT_STRING, 1, 64)), "header runs past the end"});
    t = Bytes();
    cases.push_back({"data size past the end", after(Header(t, 1000, RT_STRING, 1).U32(0)), "data size 1000 runs past"});
    // Twelve characters take 24 bytes and, after the two size fields, fill the 32-byte header
    // exactly; the terminating zero falls outside it.
    t = Bytes().U32(0).U32(32).Str(u"ABCDEFGHIJKL");
    cases.push_back({"type name without its end", after(t), "type and name run past the header"});

    std::vector<std::uint8_t> dialog = TemplateWithCreationData(false);
    // The classic template is 110 bytes long. Cut to 98, it ends inside the class name of the
    // second item, while the first is still complete.
    dialog.resize(dialog.size() - 12);
    cases.push_back({"dialog item cut off", ResFile(RT_DIALOG, dialog), "dialog 7: item 2 of 2 runs past the end"});
    // The title ends two bytes after a DWORD boundary: the item's padding is missing.
    t = Bytes().U32(WS_POPUP).U32(0).U16(1).U16(0).U16(0).U16(9).U16(9).U16(0).U16(0).Str(u"T");
    cases.push_back({"dialog item padding missing", ResFile(RT_DIALOG, t.b), "item 1 of 1 runs past the end"});
    // DS_SETFONT promises a font behind the title, and nothing follows. With no items, the header
    // is the only thing that can fail.
    t = Bytes().U32(WS_POPUP | DS_SETFONT).U32(0).U16(0).U16(0).U16(0).U16(9).U16(9).U16(0).U16(0).Str(u"T");
    cases.push_back({"dialog font missing", ResFile(RT_DIALOG, t.b), "dialog 7: the header runs past the end"});

    // Promises five characters, but only four words follow: abc and its zero.
    t = Bytes().U16(5).Str(u"abc");
    cases.push_back({"string block short", ResFile(RT_STRING, t.b), "string block 7: the block holds fewer"});
    // The block claims 400 bytes and has 38.
    t = Bytes().U16(400).U16(0).U16(0).Str(u"VS_VERSION_INFO");
    cases.push_back({"version block length past the end", ResFile(RT_VERSION, t.b),
                     "version block 7: a block at offset 0"});
    // A well-formed group whose one entry refers to icon 5, which the file does not contain.
    t = Bytes().U16(0).U16(1).U16(1).U8(32).U8(32).U8(16).U8(0).U16(1).U16(4).U32(100).U16(5);
    cases.push_back({"icon group without its icon", ResFile(RT_GROUP_ICON, t.b), "icon 5 is missing"});
    return cases;
}

TEST(ResourceFileParse, RejectsMalformedFilesWithAReason)
{
    for (const MalformedCase& c : MalformedCases()) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ResourceFile::Parse(c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix.
        EXPECT_EQ(error.rfind("ResourceFile::Parse: ", 0), 0u) << error;
    }
}

// A cut of the real file is rejected with a reason, or ends on a resource
// boundary and so lacks the last resource, the version block. Run under
// valgrind, this also shows that no cut makes the parser read past the end.
TEST(ResourceFileParse, EveryTruncationOfTheEmbeddedFileIsSafe)
{
    const std::span<const std::uint8_t> whole = afx::EmbeddedResources();
    // Begins with no bytes at all and stops one short of the full length, because the whole file
    // does have its version block.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        std::string error;
        const std::optional<ResourceFile> cut = ResourceFile::Parse(whole.first(size), &error);
        if (cut) EXPECT_FALSE(cut->Version()) << size;
        else EXPECT_FALSE(error.empty()) << size;
    }
}

}  // namespace
