/*
 * Takes recode statements apart: it finds keywords and operators, reads numbers, expands a range
 * of variables into one expression and turns error codes into messages. MappedText keeps, beside
 * its text, the source position of each character, so that after replacements, cuts and trims a
 * place in the working text can still be traced back to the statement.
 */
#include "recode/RecodeSyntax.h"

#include <algorithm>
#include <cctype>

#include "recode/RecodeLanguage.h"

namespace tb {
namespace {

// Matched as plain substrings, so the letters count wherever they stand: FOR holds OR.
constexpr std::array<std::string_view, 19> kOperators = {
    "RIGHT$", "LEFT$", "&",  "^",  "/",  "*",   "-",    "+",  "EQ", "NE",
    "GT",     "LT",    "GE", "LE", "OR", "AND", "THEN", "MA", "MI"};

bool Blank(char c) {
    return c == ' ';
}

// True when the occurrence at q lies inside the parentheses of the last SEARCH before it.
bool InsideSearch(std::string_view text, std::size_t q) {
    const std::size_t s = text.substr(0, q).rfind("SEARCH");
    if (s == std::string_view::npos) return false;
    int open = 0;
    // Walks back from q to the SEARCH, adding opening and subtracting closing parentheses. In
    // SEARCH(V1,V2)+V3 the count is 1 at V2, which is inside, and 0 at V3. Parentheses opened
    // before the SEARCH are not reached and do not count.
    for (std::size_t i = q; i-- > s;) {
        if (text[i] == '(') ++open;
        if (text[i] == ')') --open;
    }
    return open > 0;
}

}  // namespace

int FindKeyword(std::string_view keyword, std::string_view text) {
    if (keyword.empty()) return -1;
    std::size_t from = 0;
    while (true) {
        const std::size_t q = text.find(keyword, from);
        if (q == std::string_view::npos) return -1;
        if (!InsideSearch(text, q)) return static_cast<int>(q);
        from = q + 1;
    }
}

bool IsPlainOperand(std::string_view text) {
    const bool something = std::any_of(text.begin(), text.end(),
                                       [](char c) { return c != '(' && c != ')' && !Blank(c); });
    if (!something) return false;
    for (int slot = 0; slot <= kSlotAlphaCopy; ++slot)
        if (text.find(kRecodeKeywords[static_cast<std::size_t>(slot)]) != std::string_view::npos)
            return false;
    return true;
}

bool HoldsOperator(std::string_view text) {
    return std::any_of(kOperators.begin(), kOperators.end(),
                       [&](std::string_view op) { return text.find(op) != text.npos; });
}

bool EndsWithOperator(std::string_view text) {
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    return std::any_of(kOperators.begin(), kOperators.end(),
                       [&](std::string_view op) { return text.ends_with(op); });
}

// Accepts leading blanks or tabs, one sign and digits, and ends at the first other character:
// -12ab gives -12, and text without digits gives 0. The size stops at 1,000,000,000, which keeps a
// long run of digits from overflowing.
long long LeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (Blank(text[i]) || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long n = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        n = std::min<long long>(n * 10 + (text[i] - '0'), 1'000'000'000LL);
    return negative ? -n : n;
}

// Returns 1 with the expansion, 0 for malformed arguments and -1 when it would exceed maxLength;
// result stays empty unless 1 is returned. In mode 1, J,1,3,VJ*2 becomes (V1*2+V2*2+V3*2). Other
// modes take only the two bounds and nest the variables with MA (mode 2) or MI. The arguments must
// not be a view of result, which is cleared first.
int ExpandRange(std::string_view arguments, int mode, std::string& result, std::size_t maxLength) {
    result.clear();
    std::string_view rest = arguments;
    std::string_view placeholder;
    if (mode == 1) {
        const std::size_t c = rest.find(',');
        if (c == rest.npos) return 0;
        placeholder = rest.substr(0, c);
        while (!placeholder.empty() && Blank(placeholder.front())) placeholder.remove_prefix(1);
        while (!placeholder.empty() && Blank(placeholder.back())) placeholder.remove_suffix(1);
        rest.remove_prefix(c + 1);
        if (placeholder.size() != 1) return 0;
    }
    const std::size_t c1 = rest.find(',');
    if (c1 == rest.npos) return 0;
    const long long first = LeadingInteger(rest.substr(0, c1));
    std::string_view tail = rest.substr(c1 + 1);
    std::string_view lastText = tail;
    std::string_view expression;
    if (mode == 1) {
        const std::size_t c2 = tail.find(',');
        if (c2 == tail.npos) return 0;
        lastText = tail.substr(0, c2);
        expression = tail.substr(c2 + 1);
    }
    const long long last = LeadingInteger(lastText);
    // Variable numbers start at 1; a negative bound would spell a reference like V-2.
    if (first < 1 || last < 1 || last < first) return 0;
    std::string out;
    const std::string_view join = mode == 2 ? "MA" : "MI";
    for (long long i = first; i <= last; ++i) {
        const std::string v = "V" + std::to_string(i);
        if (mode == 1) {
            out += i == first ? "(" : "+";
            const std::string pattern = std::string("V") + placeholder.front();
            std::string e(expression);
            // Stepping over the inserted text ends the loop: with placeholder 1 and i = 1, V1 is
            // replaced by V1 and would be found again for ever.
            for (std::size_t p = 0; (p = e.find(pattern, p)) != e.npos; p += v.size())
                e.replace(p, pattern.size(), v);
            out += e;
        } else {
            if (i < last) out += "(";
            out += v;
            if (i < last) out += join;
        }
        // Tested in every round, since the bounds may lie very far apart; the test after the loop
        // covers the closing parentheses.
        if (out.size() > maxLength) return -1;
    }
    if (mode == 1) {
        out += ")";
    } else {
        // V(first) stands outside: the chain is (V1MA(V2MAV3)) for 1..3.
        if (last > first) {
            out = out.substr(1);
            // Every variable but the last opened a parenthesis, so 1..3 closes two. A single
            // variable stays bare, as V5.
            out = "(" + out + std::string(static_cast<std::size_t>(last - first), ')');
        }
    }
    if (out.size() > maxLength) return -1;
    result = out;
    return 1;
}

// Keeps s and at equally long, at[i] being the position of s[i] in whole. Sizing at by s, not by
// to - from, holds this even when to lies past the end of whole.
MappedText::MappedText(std::string_view whole, std::size_t from, std::size_t to)
    : s(whole.substr(from, to - from)) {
    at.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) at[i] = static_cast<int>(from + i);
}

// Every inserted character gets the same origin: AB with origins 4, 5 becomes Axyz with 4, 9, 9, 9
// after Replace(1, 1, "xyz", 9). pos must not exceed the length. len is cut to what is left
// because erase on at, unlike the string's replace, does not clamp.
void MappedText::Replace(std::size_t pos, std::size_t len, std::string_view with, int origin) {
    len = std::min(len, s.size() - pos);
    s.replace(pos, len, with);
    at.erase(at.begin() + static_cast<std::ptrdiff_t>(pos),
             at.begin() + static_cast<std::ptrdiff_t>(pos + len));
    at.insert(at.begin() + static_cast<std::ptrdiff_t>(pos), with.size(), origin);
}

MappedText MappedText::Sub(std::size_t pos, std::size_t len) const {
    MappedText out;
    pos = std::min(pos, s.size());
    len = std::min(len, s.size() - pos);
    out.s = s.substr(pos, len);
    out.at.assign(at.begin() + static_cast<std::ptrdiff_t>(pos),
                  at.begin() + static_cast<std::ptrdiff_t>(pos + len));
    return out;
}

void MappedText::Trim() {
    std::size_t b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    *this = Sub(b, e - b);
}

// Past the last character the answer is one beyond that character's origin, so a position at the
// end of the text still maps to a place; fallback serves only an empty text.
int MappedText::Origin(std::size_t pos, int fallback) const {
    if (pos < at.size()) return at[pos];
    return at.empty() ? fallback : at.back() + 1;
}

// Several codes share one text, and unlisted codes get the general message. The views refer to
// string literals, so they stay valid.
std::string_view RecodeCodeMessage(int code) {
    switch (code) {
        case 1:
        case 100:
            return "Missing operator or has extra characters.";
        case 10:
        case 11:
            return "Missing or incorrect operator or function.";
        case 12:
        case 13:
            return "Expected number.  If recode appears correct, add parentheses to force "
                   "calculation order.";
        case 14:
            return "Unexpected characters.";
        case 15:
            return "Number more than 7 digits.";
        case 16:
            return "Variable number too large.";
        case 17:
        case 18:
            return "Function missing first operand.";
        case 19:
            return "Expected number.";
        case 20:
            return "Extra characters before function.";
        case 21:
            return "Number has more than 7 digits.";
        case 22:
            return "Variable number too high.";
        case 23:
        case 24:
            return "Type mismatch between variables.";
        case 25:
            return "Random number seed must be positive integer.";
        case 26:
        case 27:
        case 28:
        case 29:
            return "Number out of range.";
        case 30:
            return "Too many variables in recode.";
        case 31:
            return "Too many operations in recode.";
        default:
            return "Problem in recode statement.";
    }
}

}  // namespace tb
