// Texts as the program stores them: Windows-1252 bytes. The engine works on bytes; the UI
// converts at its boundary with these tables. Case folding touches ASCII letters only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same number, so every byte round-trips.
std::string Cp1252ToUtf8(std::string_view bytes);
// The same, appended to `out`: a buffer kept from call to call then needs no new memory.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes);

// UTF-8 to Windows-1252; a character the code page lacks (or a malformed sequence) becomes
// `replacement`.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');

// One character of UTF-8 at `at`: its code point in `cp` and the bytes it takes. A malformed
// sequence gives U+FFFD and takes one byte.
std::size_t DecodeUtf8(std::string_view utf8, std::size_t at, char32_t& cp);

// Message texts are Windows-1252 as well. A character the code page lacks rides in one as a
// mark, "\x81U+0159\x8D", which the message box shows as the character itself (and anything
// else shows as "U+0159").
std::string MessageMark(char32_t cp);
// UTF-8 as message text: characters the code page lacks marked, malformed bytes as '?'.
std::string Utf8ToMessageText(std::string_view utf8);
// Message text to UTF-8 for showing: the bytes as Windows-1252, the marks as their characters.
std::string MessageTextToUtf8(std::string_view message);

// The two crossings between stored texts and names on disk, which the file system spells in
// UTF-8. A stored text (a folder or file name kept in a record or typed into one) as the path
// it names:
std::filesystem::path PathFromText(std::string_view stored);
// A path as stored text, to be kept in a record or a Windows-1252 file: a letter the code
// page lacks as '?'.
std::string TextFromPath(const std::filesystem::path& path);
// TextFromPath when the code page spells every letter of the path, so the text names it;
// nothing otherwise.
std::optional<std::string> ExactTextFromPath(const std::filesystem::path& path);
// A path as shown text (a message, a label, a drawn line): Windows-1252 with the letters the
// code page lacks as marks (MessageMark), so every letter shows as the file system names it.
std::string PathShown(const std::filesystem::path& path);
// A path as message text: PathShown in double quotes.
std::string PathText(const std::filesystem::path& path);

// Unicode code point of one Windows-1252 byte, and back (-1 when the code page lacks it).
char32_t Cp1252ToUnicode(unsigned char byte);
int UnicodeToCp1252(char32_t cp);

char AsciiUpper(char c);
char AsciiLower(char c);
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Trailing blanks (spaces) removed.
std::string_view TrimRight(std::string_view s);
std::string_view Trim(std::string_view s);

// A blank of typed or imported text: a space or a tab.
bool IsBlank(char c);
// Blanks removed at both ends.
std::string_view TrimBlanks(std::string_view s);

// s cut or padded with spaces to exactly `width` bytes.
std::string PadTo(std::string_view s, std::size_t width);

// "a", "a and b", "a, b and c".
std::string AndList(const std::vector<std::string>& names);

}  // namespace tb
