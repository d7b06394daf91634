// The troubleshooting page against the sources: every fixed piece of German
// text that the program builds its messages from has its row, and German
// text turns up nowhere the check does not look.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = ACHSPROBE_SOURCE_DIR;
const fs::path kPage = "docs/troubleshooting.md";

// Where the program's messages are made: each piece must be on the page.
const std::vector<std::string> kMessageFiles = {
    "platform/port/choice/ChoiceTexts.cpp", "platform/port/win32/WindowsTexts.cpp",
    "platform/monitor/MonitorTexts.cpp",    "platform/scope/OutputFileErrors.cpp",
    "platform/scope/OutputFile.cpp",        "platform/scope/win32/OutputFile.cpp",
    "platform/framework/FrameworkTexts.h",  "main_windows.cpp", "platform/port/hardware/CallError.cpp",
    "platform/port/finding/FindingTexts.cpp", "platform/port/PortTexts.h",
};
// German texts that are captions, labels and tooltips, not messages.
const std::set<std::string> kLabelFiles = {
    "platform/monitor/MonitorTexts.h",
    "platform/monitor/PictureTexts.h",
    "ui/LoopCountTip.cpp",
};
// Searched with all their subfolders. A name here that is no folder makes the iterator throw,
// which fails the test, so a renamed folder has to be renamed here too.
const std::vector<std::string> kProductFolders = {"jog", "figures", "platform", "ui", "res", "cli", "app"};

// A file that cannot be opened reads as an empty string and not as an error; both the check for a
// missing page and the one for a moved message file rest on that.
std::string Contents(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The string literals of a C++ file, adjacent ones joined as the compiler
// joins them; comments and preprocessor lines left out.
std::vector<std::string> Literals(const std::string& source)
{
    std::vector<std::string> literals;
    bool joinNext = false;  // only blanks since the last literal
    bool lineStart = true;
    for (std::size_t at = 0; at < source.size();) {
        const char c = source[at];
        if (lineStart && c == '#') {
            // Stops on the line break, not behind it, so that the next round sets lineStart again.
            // joinNext stays as it was: literals with a comment or a preprocessor line between
            // them still join.
            at = source.find('\n', at);
            if (at == std::string::npos) break;
            continue;
        }
        if (c == '\n') lineStart = true;
        else if (c != ' ' && c != '\t') lineStart = false;
        if (source.compare(at, 2, "//") == 0) {
            at = source.find('\n', at);
            if (at == std::string::npos) break;
            continue;
        }
        if (source.compare(at, 2, "/*") == 0) {
            at = source.find("*/", at);
            if (at == std::string::npos) break;
            at += 2;
            continue;
        }
        if (c == '\'') {
            // Steps over 'x' as three characters and '\n' as four, so that the quote in '"' does
            // not open a string. What follows a character is no longer adjacent to the literal
            // before it.
            at += source[at + 1] == '\\' ? 4 : 3;
            joinNext = false;
            continue;
        }
        if (c == '"') {
            std::string text;
            for (++at; at < source.size() && source[at] != '"'; ++at) {
                if (source[at] != '\\') {
                    text += source[at];
                    continue;
                }
                const char escaped = source[++at];
                // An escaped line break or tab becomes a blank, which keeps the words on both
                // sides apart; any other escaped character stands for itself, as in \" and \\.
                text += escaped == 'n' || escaped == 't' ? ' ' : escaped;
            }
            ++at;
            if (joinNext && !literals.empty()) literals.back() += text;
            else literals.push_back(text);
            joinNext = true;
            continue;
        }
        // Any other character, such as + or a comma, ends the run: "a" "b" gives one literal, "a"
        // + "b" gives two.
        if (c != ' ' && c != '\t' && c != '\n') joinNext = false;
        ++at;
    }
    return literals;
}

// Used on the page and on the pieces alike; only with the same spacing on both sides can a plain
// search find a sentence that is wrapped differently.
std::string Collapsed(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

// Without the blanks and punctuation at its ends, where the message's
// variable parts join it.
std::string Trimmed(const std::string& piece)
{
    // Strings and not characters, because the German quotation marks take several bytes each in
    // UTF-8.
    static const std::vector<std::string> kEdges = {" ", ".", ",", ":", ";", "(", ")", "=", "-", "\"", "'", "„", "“"};
    std::string text = Collapsed(piece);
    // Goes round until a pass removes nothing, since one edge can hide another that was already
    // tried: "x ." loses the full stop in the first pass and the blank only in the second. Each
    // further round needs a shorter text, so the loop ends, at the latest with an empty one.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string& edge : kEdges) {
            if (text.starts_with(edge)) {
                text.erase(0, edge.size());
                trimmed = true;
            }
            if (text.ends_with(edge)) {
                text.erase(text.size() - edge.size());
                trimmed = true;
            }
        }
    }
    return text;
}

// Words of two letters or more.
std::size_t Words(const std::string& text)
{
    // A two-byte UTF-8 letter counts as one letter, so that an umlaut does not break a word in
    // two.
    static const std::regex kWord("([A-Za-z]|\xC3[\x84\x96\x9C\xA4\xB6\xBC\x9F]){2,}");
    return std::distance(std::sregex_iterator(text.begin(), text.end(), kWord), std::sregex_iterator());
}

// One mark or one of the listed words is enough. The words must stand alone and in lower case:
// "die" counts, "dieser" does not.
bool German(const std::string& text)
{
    static const std::regex kMarks("\xC3[\x84\x96\x9C\xA4\xB6\xBC\x9F]|„|“");
    static const std::regex kWords(
        R"(\b(der|die|das|den|dem|des|nicht|und|ist|wird|keine|kein|einen|eine|ein|von|zu|zur|zum|mit|sich|nur|oder|auf|bei|laut|noch|nein|ja)\b)");
    return std::regex_search(text, kMarks) || std::regex_search(text, kWords);
}

// The pieces of German text a message is made of, long enough to look for.
std::vector<std::string> GermanPieces(const fs::path& file)
{
    std::vector<std::string> pieces;
    for (const std::string& literal : Literals(Contents(file))) {
        const std::string piece = Trimmed(literal);
        // Shorter pieces would turn up on the page by chance. Both tests read through this filter,
        // so a text of two words is neither looked for on the page nor reported in an unlisted
        // file.
        if (Words(piece) >= 3 && German(piece)) pieces.push_back(piece);
    }
    return pieces;
}

// The page as text: the table's and the code's marks left out.
std::string PageText()
{
    std::string page = Contents(kRoot / kPage);
    page = std::regex_replace(page, std::regex("`"), "");
    // A table cell in Markdown has to write | as \|, while the message in the source has the bare
    // character.
    page = std::regex_replace(page, std::regex(R"(\\\|)"), "|");
    return Collapsed(page);
}

TEST(Troubleshooting, EveryPieceOfEveryMessageHasItsRow)
{
    const std::string page = PageText();
    // Stops the test here, as otherwise each piece would be reported as lacking its row.
    ASSERT_FALSE(page.empty()) << kPage << " is missing";
    std::size_t checked = 0;
    for (const std::string& file : kMessageFiles) {
        SCOPED_TRACE(file);
        const std::vector<std::string> pieces = GermanPieces(kRoot / file);
        EXPECT_FALSE(pieces.empty()) << "no German text found: has the file moved?";
        for (const std::string& piece : pieces) {
            ++checked;
            EXPECT_NE(page.find(piece), std::string::npos) << "no row in " << kPage << " holds: " << piece;
        }
    }
    EXPECT_GT(checked, 0u);
}

// The counterpart of the test above, which reads only the files in kMessageFiles: this one finds
// German text in a source file that neither list names.
TEST(Troubleshooting, GermanTextLivesOnlyInTheFilesTheCheckKnows)
{
    const std::set<std::string> known(kMessageFiles.begin(), kMessageFiles.end());
    // These two lie in the root itself, outside the folders searched below.
    std::vector<fs::path> files = {kRoot / "main.cpp", kRoot / "main_windows.cpp"};
    for (const std::string& folder : kProductFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
        }
    }
    for (const fs::path& path : files) {
        // With forward slashes on every platform, as the entries of the two lists are written.
        const std::string file = fs::relative(path, kRoot).generic_string();
        if (known.count(file) || kLabelFiles.count(file)) continue;
        const std::vector<std::string> pieces = GermanPieces(path);
        // The message behind the macro is built only when the expectation fails, thus only when
        // there is a first piece for front() to return.
        EXPECT_TRUE(pieces.empty()) << file << " holds German text (\"" << pieces.front()
                                    << "\"): a message goes into the troubleshooting page and its file into "
                                       "kMessageFiles; a label's file into kLabelFiles";
    }
}

// The reader itself, on the cases the message files have.
TEST(Troubleshooting, PiecesAreTheLiteralsAsTheCompilerJoinsThem)
{
    // Holds an include and a comment that must yield nothing, two literals joined across a line
    // break, and a quote character between two plus signs that must not open a string.
    const std::string source = "#include \"die Datei hier und dort\"\n"
                               "// \"nicht in einem Kommentar\"\n"
                               "return port + \": Das Gerät ist keine \"\n"
                               "    \"Schnittstelle \\\"x\\\"\" + '\"' + \" und nicht geöffnet. \";\n";
    const std::vector<std::string> literals = Literals(source);
    ASSERT_EQ(literals.size(), 2u);
    // The colon in front and the quote at the end are trimmed; the quote before the x stays, as it
    // is inside the piece.
    EXPECT_EQ(Trimmed(literals[0]), "Das Gerät ist keine Schnittstelle \"x");
    EXPECT_EQ(Trimmed(literals[1]), "und nicht geöffnet");
    EXPECT_EQ(Trimmed(" „lp“ "), "lp");
}

}  // namespace
