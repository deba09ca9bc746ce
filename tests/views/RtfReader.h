// A small reader of the rich text the table views copy: it checks that the groups are
// balanced and gives the text as a plain reader sees it (\par a CR LF, \tab a TAB, \'hh a
// byte, font and colour tables skipped, other control words ignored).
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace tb::test {

struct RtfReading {
    bool wellFormed = false;  // braces balanced, one outer group, nothing after it
    std::string text;
    std::string problem;
};

inline RtfReading ReadRtf(std::string_view rtf) {
    RtfReading r;
    int depth = 0;
    int skipDepth = 0;  // > 0 while inside a skipped destination group
    bool closedOuter = false;
    auto hex = [](char c) { return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0'; };
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (closedOuter && c != '\r' && c != '\n') {
            r.problem = "text after the outer group";
            return r;
        }
        if (c == '{') {
            ++depth;
            if (rtf.substr(i + 1).starts_with("\\fonttbl") ||
                rtf.substr(i + 1).starts_with("\\colortbl"))
                if (skipDepth == 0) skipDepth = depth;
            continue;
        }
        if (c == '}') {
            if (depth == skipDepth) skipDepth = 0;
            if (--depth < 0) {
                r.problem = "unbalanced }";
                return r;
            }
            if (depth == 0) closedOuter = true;
            continue;
        }
        if (c == '\r' || c == '\n') continue;
        if (depth == 0) {
            r.problem = "text outside the outer group";
            return r;
        }
        std::string out;
        if (c == '\\') {
            if (i + 1 >= rtf.size()) {
                r.problem = "lone backslash at the end";
                return r;
            }
            const char n = rtf[i + 1];
            if (n == '\\' || n == '{' || n == '}') {
                out = n;
                ++i;
            } else if (n == '\'') {
                out = static_cast<char>(hex(rtf[i + 2]) * 16 + hex(rtf[i + 3]));
                i += 3;
            } else {
                std::size_t j = i + 1;
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
                const std::string_view word = rtf.substr(i + 1, j - i - 1);
                while (j < rtf.size() &&
                       (std::isdigit(static_cast<unsigned char>(rtf[j])) || rtf[j] == '-'))
                    ++j;
                if (j < rtf.size() && rtf[j] == ' ') ++j;  // the delimiter belongs to the word
                i = j - 1;
                if (word == "par") out = "\r\n";
                if (word == "tab") out = "\t";
            }
        } else {
            out = c;
        }
        if (skipDepth == 0) r.text += out;
    }
    if (depth != 0 || !closedOuter) {
        r.problem = "groups left open";
        return r;
    }
    r.wellFormed = true;
    return r;
}

}  // namespace tb::test
