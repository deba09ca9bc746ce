#include "platform/Text.h"

namespace tb {

namespace {
// Code points of bytes 0x80..0x9F; the undefined ones keep their own number.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

int UnicodeToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    AppendCp1252AsUtf8(out, bytes);
    return out;
}

void AppendCp1252AsUtf8(std::string& out, std::string_view bytes) {
    out.reserve(out.size() + bytes.size() + bytes.size() / 4);
    for (unsigned char b : bytes) AppendUtf8(out, Cp1252ToUnicode(b));
}

std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        len = 2;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        len = 3;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        len = 4;
    } else {
        cp = 0xFFFD;
        return 1;
    }
    if (i + len > s.size()) {
        cp = 0xFFFD;
        return 1;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return 1;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

std::string Utf8ToCp1252(std::string_view s, char replacement) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(s, i, cp);
        const int byte = len == 1 && cp == 0xFFFD ? -1 : UnicodeToCp1252(cp);
        out.push_back(byte < 0 ? replacement : static_cast<char>(byte));
        i += len;
    }
    return out;
}

namespace {
constexpr char kMarkOpen = '\x81';
constexpr char kMarkClose = '\x8D';
}  // namespace

std::string MessageMark(char32_t cp) {
    char hex[16];
    int n = 0;
    for (char32_t v = cp; n < 4 || v != 0; v >>= 4) hex[n++] = "0123456789ABCDEF"[v & 0xF];
    std::string out{kMarkOpen, 'U', '+'};
    while (n > 0) out.push_back(hex[--n]);
    out.push_back(kMarkClose);
    return out;
}

std::string Utf8ToMessageText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(s, i, cp);
        const int byte = UnicodeToCp1252(cp);
        if (len == 1 && cp == 0xFFFD)
            out.push_back('?');
        else if (byte < 0)
            out += MessageMark(cp);
        else
            out.push_back(static_cast<char>(byte));
        i += len;
    }
    return out;
}

namespace {
// The code point of a mark that starts at `at` ("\x81U+" 4 to 6 hex digits "\x8D"), with the
// bytes it takes; 0 bytes when none starts there.
std::size_t ReadMark(std::string_view s, std::size_t at, char32_t& cp) {
    if (s.substr(at, 3) != std::string_view("\x81U+", 3)) return 0;
    std::size_t i = at + 3;
    char32_t v = 0;
    int digits = 0;
    for (; i < s.size() && digits <= 6; ++i, ++digits) {
        const char c = s[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) break;
        v = (v << 4) | static_cast<char32_t>(d);
    }
    if (digits < 4 || digits > 6 || i >= s.size() || s[i] != kMarkClose) return 0;
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    cp = v;
    return i + 1 - at;
}
}  // namespace

std::string MessageTextToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        if (const std::size_t len = ReadMark(s, i, cp)) {
            AppendUtf8(out, cp);
            i += len;
        } else {
            AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(s[i])));
            ++i;
        }
    }
    return out;
}

std::filesystem::path PathFromText(std::string_view stored) {
    return std::filesystem::path(Cp1252ToUtf8(stored));
}

std::string TextFromPath(const std::filesystem::path& path) {
    return Utf8ToCp1252(path.string());
}

std::optional<std::string> ExactTextFromPath(const std::filesystem::path& path) {
    std::string text = TextFromPath(path);
    if (PathFromText(text) != path) return std::nullopt;
    return text;
}

std::string PathShown(const std::filesystem::path& path) {
    return Utf8ToMessageText(path.string());
}

std::string PathText(const std::filesystem::path& path) {
    return "\"" + PathShown(path) + "\"";
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = AsciiUpper(c);
    return out;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = AsciiLower(c);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimRight(s);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string PadTo(std::string_view s, std::size_t width) {
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string AndList(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace tb
