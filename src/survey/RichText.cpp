/*
 * Translates between styled runs of single-byte text and a small part of RTF, and packs the RTF
 * for storage. Reader goes through its input once, holding the current format in a state that
 * braces save and restore; WriteRichText puts out format words only where neighbouring runs
 * differ. TakeRichBody strips the header and closing brace for storage, and WrapStoredText adds
 * them again before reading. Reading and writing both pass through NormalizeRuns, so empty runs
 * vanish and neighbours of one format are joined.
 */
#include "survey/RichText.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Reporter.h"

namespace tb {

namespace {

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Control words whose group is not text.
bool IsDestination(std::string_view word) {
    return word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" ||
           word == "pict" || word == "object" || word == "header" || word == "footer";
}

// What a group can change. '{' saves a copy and '}' brings it back, so formats and skipping end
// with their group. Only the formatting of `format` is used; Put clears its text.
struct ReadState {
    RichRun format;
    bool skipping = false;
    int unicodeSkip = 1;
};

class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    RichText Run() {
        std::vector<ReadState> stack;
        ReadState st;
        bool groupStart = false;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '{') {
                stack.push_back(st);
                ++pos_;
                groupStart = true;
                continue;
            }
            if (c == '}') {
                // A surplus '}' is passed over and the current state stays in force.
                if (!stack.empty()) {
                    st = stack.back();
                    stack.pop_back();
                }
                ++pos_;
                groupStart = false;
                continue;
            }
            // Raw line breaks in RTF are layout, not text; paragraphs come from \par. They also
            // leave groupStart alone, so a group may begin on the next line.
            if (c == '\r' || c == '\n') {
                ++pos_;
                continue;
            }
            if (c != '\\') {
                if (!st.skipping) Put(st, c);
                ++pos_;
                groupStart = false;
                continue;
            }
            // A control symbol or word.
            const bool atGroupStart = groupStart;
            // Only the first symbol or word after '{' can turn a group into one that is skipped,
            // so the flag is used up here.
            groupStart = false;
            if (pos_ + 1 >= s_.size()) {
                ++pos_;
                continue;
            }
            const char n = s_[pos_ + 1];
            if (!IsAlpha(n)) {
                pos_ += 2;
                if (n == '*') {
                    if (atGroupStart) st.skipping = true;
                } else if (n == '\'') {
                    // "\'e9" gives 14 * 16 + 9 = 233. Without two hex digits only the "\'" is
                    // dropped and what follows is read as text.
                    if (pos_ + 1 < s_.size() && HexValue(s_[pos_]) >= 0 &&
                        HexValue(s_[pos_ + 1]) >= 0) {
                        if (!st.skipping)
                            Put(st, static_cast<char>(HexValue(s_[pos_]) * 16 +
                                                      HexValue(s_[pos_ + 1])));
                        pos_ += 2;
                    }
                } else if (n == '~') {
                    if (!st.skipping) Put(st, static_cast<char>(0xA0));
                } else if (n == '\\' || n == '{' || n == '}') {
                    if (!st.skipping) Put(st, n);
                }
                continue;
            }
            std::size_t p = pos_ + 1;
            while (p < s_.size() && IsAlpha(s_[p])) ++p;
            const std::string_view word = s_.substr(pos_ + 1, p - pos_ - 1);
            bool hasParam = false;
            long param = 0;
            std::size_t q = p;
            // A '-' belongs to the word only when a digit follows; otherwise p still points at it
            // and it is read as text.
            if (q < s_.size() && s_[q] == '-') ++q;
            if (q < s_.size() && IsDigit(s_[q])) {
                while (q < s_.size() && IsDigit(s_[q])) {
                    // Further digits are consumed but no longer counted once the value reaches
                    // 100000000, so a long number can't overflow.
                    if (param < 100000000) param = param * 10 + (s_[q] - '0');
                    ++q;
                }
                if (s_[p] == '-') param = -param;
                hasParam = true;
                p = q;
            }
            // One space ends a control word and is part of it; a second one is text.
            if (p < s_.size() && s_[p] == ' ') ++p;
            pos_ = p;
            if (atGroupStart && IsDestination(word)) st.skipping = true;
            if (st.skipping) continue;
            Word(st, word, hasParam, param);
        }
        // The last paragraph's mark.
        if (!out_.empty() && !out_.back().text.empty() && out_.back().text.back() == '\n')
            out_.back().text.pop_back();
        return NormalizeRuns(out_);
    }

private:
    // Starts a new run only when the format differs from the last run's, so format words with no
    // text between them leave no run behind.
    void Put(const ReadState& st, char c) {
        if (out_.empty() || !out_.back().SameFormat(st.format)) {
            RichRun r = st.format;
            r.text.clear();
            out_.push_back(r);
        }
        out_.back().text += c;
    }

    void Word(ReadState& st, std::string_view w, bool hasParam, long param) {
        const bool on = !hasParam || param != 0;
        if (w == "b") {
            st.format.bold = on;
        } else if (w == "i") {
            st.format.italic = on;
        } else if (w == "ul") {
            st.format.underline = on;
        } else if (w == "ulnone") {
            st.format.underline = false;
        } else if (w == "plain") {
            st.format.bold = st.format.italic = st.format.underline = false;
            st.format.halfPoints = 24;  // the writers' plain height
        } else if (w == "fs") {
            // A size without a number, or outside 1 to 3276, leaves the current one in force.
            if (hasParam && param > 0 && param < 3277) st.format.halfPoints = static_cast<int>(param);
        } else if (w == "tab") {
            Put(st, '\t');
        } else if (w == "par" || w == "line") {
            Put(st, '\n');
        } else if (w == "uc") {
            if (hasParam && param >= 0 && param < 10) st.unicodeSkip = static_cast<int>(param);
        } else if (w == "u" && hasParam) {
            // RTF writes codes above 32767 as negative 16-bit numbers: -10179 stands for 55357.
            // Codes below 256 are kept as one byte, others become '?'.
            long cp = param < 0 ? param + 65536 : param;
            Put(st, cp >= 0 && cp < 256 ? static_cast<char>(cp) : '?');
            // The stand-in characters that follow are not text.
            for (int k = 0; k < st.unicodeSkip && pos_ < s_.size(); ++k) {
                if (s_[pos_] == '\\' && pos_ + 3 < s_.size() && s_[pos_ + 1] == '\'')
                    pos_ += 4;
                else if (s_[pos_] == '{' || s_[pos_] == '}' || s_[pos_] == '\\')
                    break;
                else
                    ++pos_;
            }
        }
        // Everything else (\pard, \f, \deflang, \lang, \cf, ...) carries nothing the runs keep.
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    RichText out_;
};

void AppendEscaped(std::string& out, char c) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\t') {
        out += "\\tab ";
    } else if (c == '\n') {
        // Reader takes the break from \par and ignores the raw line end after it.
        out += "\\par\r\n";
    } else if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += c;
    } else if (u >= 128) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\'%02x", u);
        out += hex;
    } else if (u >= 32) {
        out += c;
    }
    // Other control characters have no place in the text.
}

}  // namespace

int SizeIndexHalfPoints(int index) {
    if (index < 0) index = 0;
    if (index > 2) index = 2;
    // A twip is a twentieth of a point, so ten make a half point: 240 twips give 24.
    return kRichSizeTwips[index] / 10;
}

// Sorts any height into one of the three sizes: 18 half points are 180 twips and give 0, 19 to 24
// give 1, and 25 or more give 2.
int SizeIndexOfHalfPoints(int halfPoints) {
    const int twips = halfPoints * 10;
    if (twips < 190) return 0;
    if (twips < 250) return 1;
    return 2;
}

RichText NormalizeRuns(const RichText& runs) {
    RichText out;
    for (const RichRun& r : runs) {
        // Dropping empty runs before the comparison lets two runs of one format join across an
        // empty one between them.
        if (r.text.empty()) continue;
        if (!out.empty() && out.back().SameFormat(r))
            out.back().text += r.text;
        else
            out.push_back(r);
    }
    return out;
}

std::string RunsText(const RichText& runs) {
    std::string s;
    for (const RichRun& r : runs) s += r.text;
    return s;
}

RichText ReadRichText(std::string_view rtf) {
    return Reader(rtf).Run();
}

std::string WriteRichText(const RichText& runs) {
    const RichText normal = NormalizeRuns(runs);
    // The start words carry the first run's size, so no size word follows them at once.
    RichRun cur;
    if (!normal.empty()) cur.halfPoints = normal.front().halfPoints;
    std::string out = kRtfHeader;
    out += "\\deflang1033\\pard\\plain\\f0\\fs" + std::to_string(cur.halfPoints) + ' ';
    for (const RichRun& r : normal) {
        std::string words;
        if (r.bold != cur.bold) words += r.bold ? "\\b" : "\\b0";
        if (r.italic != cur.italic) words += r.italic ? "\\i" : "\\i0";
        if (r.underline != cur.underline) words += r.underline ? "\\ul" : "\\ul0";
        if (r.halfPoints != cur.halfPoints) words += "\\fs" + std::to_string(r.halfPoints);
        // The space ends the last word. Without it, bold "old" would come out as "\bold" and be
        // read as one unknown word.
        if (!words.empty()) out += words + ' ';
        cur = r;
        for (char c : r.text) AppendEscaped(out, c);
    }
    // Reader drops one '\n' at the end, which this \par supplies, so a text that itself ends in a
    // line break keeps it.
    out += "\\par }";
    return out;
}

bool TakeRichBody(std::string_view full, std::string& body, Reporter& reporter) {
    // Measures the whole rich text, header included, although only the body is stored.
    if (full.size() > kRichTextMost) {
        reporter.Message(kTooManyFormatCodes);
        return false;
    }
    std::string_view s = full;
    // WriteRichText puts \deflang right after the header, so the body starts with a backslash, by
    // which WrapStoredText knows it again. With neither word found, nothing is cut from the front.
    std::size_t at = s.find("\\deflang");
    if (at == std::string_view::npos) at = s.find("\\lang");
    if (at != std::string_view::npos) s.remove_prefix(at);
    const std::size_t last = s.rfind('}');
    if (last != std::string_view::npos) s = s.substr(0, last);
    body.assign(s);
    return true;
}

bool TakeFullRich(std::string_view full, std::string& out, Reporter& reporter) {
    if (full.size() > kRichTextMost) {
        reporter.Message(kTooManyFormatCodes);
        return false;
    }
    out.assign(full);
    return true;
}

std::string WrapStoredText(std::string_view text) {
    if (text.empty()) return {};
    std::string body;
    // The first character decides: a backslash marks a stored body, anything else is plain text to
    // be escaped. Plain "a{b" becomes "a\{b" between the wrap's start and end.
    if (text.front() == '\\') {
        body.assign(text);
    } else {
        body = kPlainWrapStart;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\\' || c == '{' || c == '}') {
                body += '\\';
                body += c;
            } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                body += "\\par\r\n";
                ++i;
            } else if (c == '\n') {
                body += "\\par\r\n";
            } else {
                // Tabs and bytes from 128 up pass as they are, since Reader takes them as text.
                body += c;
            }
        }
        body += kPlainWrapEnd;
    }
    return std::string(kRtfHeader) + body + "}";
}

}  // namespace tb
