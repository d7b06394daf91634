// The resource script reaches the program twice: as the .res the reader
// parses, and linked into the executable, where Windows looks for it. Both
// must hold the same resources.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/framework/ResourceFile.h"
#include "res/resource.h"

namespace {

// Parsed on first use and shared by the tests, which hold only references into it.
const afx::ResourceFile& Embedded()
{
    static const afx::ResourceFile file = *afx::ResourceFile::Parse(afx::EmbeddedResources());
    return file;
}

TEST(ProgramResources, HoldEveryStringAndDialogOfTheResourceFile)
{
    const HMODULE program = GetModuleHandleW(nullptr);
    int strings = 0;
    int dialogs = 0;
    // Resource ids have 16 bits, so this tries each possible one except 0. The counter is wider on
    // purpose: a 16-bit one would wrap from 65535 to 0 and never end the loop.
    for (unsigned id = 1; id <= 0xFFFF; ++id) {
        const auto key = static_cast<std::uint16_t>(id);
        if (const std::optional<std::u16string> text = Embedded().String(key)) {
            ++strings;
            const wchar_t* loaded = nullptr;
            // With a buffer size of 0, LoadStringW copies nothing but stores a pointer to the text
            // inside the module. That text need not end in a null, so the returned length is
            // needed to build the string.
            const int length = LoadStringW(program, id, reinterpret_cast<wchar_t*>(&loaded), 0);
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(loaded), static_cast<std::size_t>(length)),
                      *text)
                << "string " << id;
        }
        if (Embedded().Dialog(key)) {
            ++dialogs;
            // 5 is the resource type RT_DIALOG. The lookup names the language as well, so the
            // dialog must be linked under the same one.
            EXPECT_NE(FindResourceExW(program, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(key),
                                      Embedded().LanguageOf(5, key)),
                      nullptr)
                << "dialog " << id;
        }
    }
    // Without these counts, a resource file with no entries would pass the loop unchecked.
    EXPECT_GT(strings, 0);
    EXPECT_GT(dialogs, 0);
}

TEST(ProgramResources, HoldTheIconAndTheVersion)
{
    const HMODULE program = GetModuleHandleW(nullptr);
    for (const afx::IconImage& image : Embedded().IconGroup(IDI_APP_ICON)) {
        HANDLE icon = LoadImageW(program, MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON, image.width, image.height, 0);
        EXPECT_NE(icon, nullptr) << image.width << "x" << image.height;
        // Loaded without LR_SHARED, so the icon belongs to the test and must be destroyed.
        if (icon) DestroyIcon(static_cast<HICON>(icon));
    }

    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(program, path, MAX_PATH), 0u);
    // The string serves as a byte buffer; its size is 0 if the program has no version resource,
    // which the next check catches.
    std::string block(GetFileVersionInfoSizeW(path, nullptr), '\0');
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    // The backslash asks for the root block. fixed then points into block, which must stay alive
    // and unchanged while it is read.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    const afx::VersionInfo version = *Embedded().Version();
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(version.fileVersion[0] << 16 | version.fileVersion[1]));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(version.fileVersion[2] << 16 | version.fileVersion[3]));
}

}  // namespace
