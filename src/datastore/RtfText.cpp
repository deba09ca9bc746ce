#include "datastore/RtfText.h"

#include <cstdint>

namespace tb {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the "\{" digits "}" head of a prefixed text and the count it gives; false when the
// text has no such head.
bool PrefixHead(std::string_view text, std::size_t& headLen, std::size_t& count) {
    if (text.size() < 4 || text[0] != '\\' || text[1] != '{') return false;
    std::size_t i = 2;
    std::uint64_t n = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (n < text.size()) n = n * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++i;
    }
    if (i == 2 || i >= text.size() || text[i] != '}') return false;
    headLen = i + 1;
    count = static_cast<std::size_t>(n);  // more than the text holds is cut by the caller
    return true;
}

// The escapes that stand for a character; false when s[pos] does not start one.
bool TakeEscape(std::string_view s, std::size_t& pos, std::string& out) {
    const char next = pos + 1 < s.size() ? s[pos + 1] : '\0';
    if (next == '\\' || next == '{' || next == '}') {
        out += next;
        pos += 2;
        return true;
    }
    if (next == '\'' && pos + 3 < s.size() && HexValue(s[pos + 2]) >= 0 &&
        HexValue(s[pos + 3]) >= 0) {
        out += static_cast<char>(HexValue(s[pos + 2]) * 16 + HexValue(s[pos + 3]));
        pos += 4;
        return true;
    }
    return false;
}

}  // namespace

void SplitPrefixedText(std::string_view text, std::string& first, std::string& rest) {
    std::size_t head = 0, count = 0;
    if (!PrefixHead(text, head, count)) {
        first.clear();
        rest.assign(text);
        return;
    }
    const std::string_view body = text.substr(head);
    const std::size_t n = count < body.size() ? count : body.size();
    first.assign(body.substr(0, n));
    rest.assign(body.substr(n));
}

void StripMarkedText(std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    bool inMark = false;
    for (char c : text) {
        if (inMark) {
            if (c == 17) inMark = false;
            continue;
        }
        if (c == 16) {
            inMark = true;
            continue;
        }
        kept += c;
    }
    text.clear();
    for (char c : kept) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 5 && u < 128) text += c;
    }
}

void RtfToPlainText(std::string& text) {
    std::string first, body;
    SplitPrefixedText(text, first, body);
    const std::string_view s = body;
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (s[pos] != '\\') {
            out += s[pos++];
            continue;
        }
        if (TakeEscape(s, pos, out)) continue;
        if (pos + 1 < s.size() && IsAlpha(s[pos + 1])) {
            // A control word: letters, an optional signed number, and the one space that ends
            // it. Every word goes, known or not, so no part of one is ever left as text.
            const std::size_t start = ++pos;
            while (pos < s.size() && IsAlpha(s[pos])) ++pos;
            const std::string_view word = s.substr(start, pos - start);
            if (pos < s.size() && s[pos] == '-' && pos + 1 < s.size() && IsDigit(s[pos + 1]))
                ++pos;
            while (pos < s.size() && IsDigit(s[pos])) ++pos;
            if (pos < s.size() && s[pos] == ' ') ++pos;
            // A line or paragraph break reads as one, unless the text breaks there itself or
            // ends (a closing "\par" adds nothing).
            if ((word == "line" || word == "par") && pos < s.size() && s[pos] != '\r' &&
                s[pos] != '\n' && s[pos] != '}')
                out += "\r\n";
            continue;
        }
        // A control symbol: a hard space or a hard hyphen stands for one; others are marks.
        const char symbol = pos + 1 < s.size() ? s[pos + 1] : '\0';
        if (symbol == '~') out += ' ';
        if (symbol == '_') out += '-';
        pos += pos + 1 < s.size() ? 2 : 1;
    }
    text = std::move(out);
}

}  // namespace tb
