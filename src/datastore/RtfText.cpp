#include "datastore/RtfText.h"

#include <array>
#include <cstdint>

namespace tb {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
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

struct ControlWord {
    std::string_view word;
    bool takesDigits;
};

// Tried in this order, each at the position the ones before it left.
constexpr std::array<ControlWord, 18> kDropped = {{
    {"\\b0", false},
    {"\\b", false},
    {"\\i0", false},
    {"\\i", false},
    {"\\ul0", false},
    {"\\ul", false},
    {"\\tab", false},
    {"\\pard", false},
    {"\\par", false},
    {"\\plain", false},
    {"\\strike", false},
    {"\\qc", false},
    {"\\qr", false},
    {"\\fs", true},
    {"\\f", true},
    {"\\deflang", true},
    {"\\up", true},
    {"\\dn", true},
}};

// Drops the known formatting words at `pos`; true when any matched.
bool DropKnownWords(std::string_view s, std::size_t& pos) {
    bool matched = false;
    for (const ControlWord& w : kDropped) {
        if (s.substr(pos, w.word.size()) != w.word) continue;
        pos += w.word.size();
        if (w.takesDigits)
            while (pos < s.size() && IsDigit(s[pos])) ++pos;
        if (pos < s.size() && s[pos] == ' ') ++pos;
        matched = true;
    }
    return matched;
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
        if (TakeEscape(s, pos, out) || DropKnownWords(s, pos)) continue;
        // An unknown word: dropped up to the next space, which stays.
        while (pos < s.size() && s[pos] != ' ') ++pos;
    }
    text = std::move(out);
}

}  // namespace tb
