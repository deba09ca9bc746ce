// Statement-level checks and rewriting of a custom recode statement, line by line, down to the
// parenthesis-free pieces the compiler takes.
#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/Reporter.h"
#include "recode/RecodeCompiler.h"
#include "recode/RecodeInfo.h"

namespace tb {
namespace {

// Bounds the SUM rewrites of one line, so that expansion cannot go on without end.
constexpr int kMostRewrites = 1000;
constexpr std::size_t kLongestLine = kMaxStatementChars;

// Changes ASCII letters only and keeps the length, so character positions stay valid; accented
// Windows-1252 letters are left as they are.
void UpperCase(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

bool IsBlankText(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

// Index of the character closing the parenthesis at `open` (skipping quoted parts), or npos.
std::size_t MatchingClose(const std::string& s, std::size_t open) {
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (s[i] == '(') ++depth;
        // For "(1+(2))" from index 0, the first close brings the depth down to 1 and the second to
        // 0, so the second is returned.
        if (s[i] == ')' && --depth == 0) return i;
    }
    return std::string::npos;
}

// The comma at nesting level 1 after the parenthesis at `open`, before its close; npos when
// none.
std::size_t TopComma(const std::string& s, std::size_t open) {
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (s[i] == '(') ++depth;
        if (s[i] == ')' && --depth == 0) return std::string::npos;
        // In "((1,2),3)" the first comma is at depth 2 and is passed over; the second, at depth 1,
        // divides the arguments.
        if (s[i] == ',' && depth == 1) return i;
    }
    return std::string::npos;
}

// Takes one statement through checks, rewriting and compilation. A line is rewritten as a
// MappedText, whose positions lead back to the statement so that a refusal can point there. The
// steps return 0 to go on and a nonzero result to stop. The compiler and the parser work on the
// same program, which gathers the lines in order.
class Parser {
public:
    Parser(const RecodeCatalogue& catalogue, const RecodeClock& clock, std::string_view text,
           const RecodeTargetInfo& target, bool show, RecodeProgram& program, RecodeDiagnosis* why)
        : compiler_{catalogue, clock, program},
          text_(text),
          target_(target),
          show_(show),
          program_(program),
          why_(why) {}

    int Run();

private:
    int Line(MappedText line);
    int Refuse(const std::string& message, bool always = false, int result = 1, int code = 0);
    int RefuseCode(int code, int origin);
    int SearchQuotes(const std::string& line);
    int QuotedNames(MappedText& line);
    int Balance(const MappedText& line);
    int Conditional(MappedText& line);
    int Sums(MappedText& line);
    int TwoArgumentCalls(MappedText& line, std::string_view name);
    int Reduce(MappedText& line);
    int Compile(MappedText& piece, std::string& ref);
    int Sources(const std::string& rewritten);

    RecodeCompiler compiler_;
    std::string_view text_;
    RecodeTargetInfo target_;
    bool show_;
    RecodeProgram& program_;
    RecodeDiagnosis* why_;
    int lineStart_ = 0;
};

// Refusals end here: the result is handed back so that a step can return it directly, and the
// diagnosis is filled only if the caller gave one.
int Parser::Refuse(const std::string& message, bool always, int result, int code) {
    if (show_ || always) ReportMessage(message);
    if (why_) *why_ = {result, code, message};
    return result;
}

int Parser::RefuseCode(int code, int origin) {
    // The origin is 0-based and the result 1-based, so index 11 gives 12. Code 1 carries no
    // position and gives 1.
    const int result = code == 1 ? 1 : origin + 1;
    return Refuse(std::string(RecodeCodeMessage(code)), false, result, code);
}

// Every line of the text once: a stored line count is never trusted, since one larger than the
// text's lines would compile the last line again over the program it already built.
int Parser::Run() {
    const int lineCount = CountRecodeLines(text_);
    std::size_t cursor = 0;
    for (int pass = 0; pass < lineCount && cursor <= text_.size(); ++pass) {
        const std::size_t cr = text_.find('\r', cursor);
        const std::size_t end = cr == std::string_view::npos ? text_.size() : cr;
        MappedText line(text_, cursor, end);
        lineStart_ = static_cast<int>(cursor);
        // A CR ends the line and an LF right after it is skipped: with one character before the CR
        // LF, the next line starts at 3. Without another CR the cursor moves past the end, which
        // stops the loop.
        cursor = cr == std::string_view::npos
                     ? text_.size() + 1
                     : cr + 1 + (cr + 1 < text_.size() && text_[cr + 1] == '\n' ? 1 : 0);
        line.Trim();
        if (line.s.empty()) continue;
        if (int r = Line(std::move(line))) return r;
    }
    program_.compiled = true;
    return 0;
}

// The order matters. Search words are checked while quotation marks are still there. Quoted names
// are resolved before upper-casing, because FindName() minds letter case, and before Balance(), so
// that parentheses inside a name are not counted. SUM and the two-argument calls must be unfolded
// before Reduce() takes the parentheses apart.
int Parser::Line(MappedText line) {
    if (int r = SearchQuotes(line.s)) return r;
    if (int r = QuotedNames(line)) return r;
    if (int r = Balance(line)) return r;
    UpperCase(line.s);
    if (int r = Conditional(line)) return r;
    if (int r = Sums(line)) return r;
    for (std::string_view name : {"LEFT$", "RIGHT$", "SEARCH", "MAX", "MIN"})
        if (int r = TwoArgumentCalls(line, name)) return r;
    UpperCase(line.s);
    // Saved before Reduce() replaces operands by temporaries, since Sources() still needs the
    // V-numbers.
    program_.rewritten.push_back(line.s);
    if (int r = Reduce(line)) return r;
    if (!program_.instructions.empty()) {
        // A text result needs a target kind of 7 or more, a numeric one a kind of 4 or less.
        const bool text = program_.resultType == 2;
        if ((text && target_.kind < 7) || (!text && target_.kind > 4))
            return Refuse("Results of recode and selected variable type mismatch.");
    }
    return Sources(program_.rewritten.back());
}

// Must run before QuotedNames(), which would take a quoted search word for a variable name. Only
// the part from the comma on is tested, so a quoted name may be the first argument; SEARCH inside
// quotes is ignored.
int Parser::SearchQuotes(const std::string& line) {
    if (line.find('"') == std::string::npos) return 0;
    std::string upper = line;
    UpperCase(upper);
    bool quoted = false;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        if (upper[i] == '"') quoted = !quoted;
        if (quoted || upper.compare(i, 6, "SEARCH") != 0) continue;
        const std::size_t open = upper.find('(', i + 6);
        if (open == std::string::npos) continue;
        const std::size_t comma = TopComma(upper, open);
        if (comma == std::string::npos) continue;
        const std::size_t close = MatchingClose(upper, open);
        const std::string_view word = std::string_view(upper).substr(
            comma, close == std::string::npos ? std::string::npos : close - comma);
        if (word.find('"') != std::string_view::npos)
            return Refuse(
                "Search string should not be enclosed in quotes and may not contain quotation "
                "marks.",
                true);
    }
    return 0;
}

// If AGE is variable 12, "AGE"+1 becomes V12+1 and the scan goes on behind V12.
int Parser::QuotedNames(MappedText& line) {
    std::size_t from = 0;
    std::size_t open;
    while ((open = line.s.find('"', from)) != std::string::npos) {
        const std::size_t close = line.s.find('"', open + 1);
        if (close == std::string::npos) return Refuse("Missing right quotation mark.");
        const std::string name = line.s.substr(open + 1, close - open - 1);
        const std::int32_t v = name.empty() ? 0 : compiler_.catalogue.FindName(name);
        if (v <= 0) return Refuse("No variable with name: " + name);
        const std::string ref = "V" + std::to_string(v);
        line.Replace(open, close - open + 1, ref, line.at[open]);
        from = open + ref.size();
    }
    return 0;
}

// Compares counts only; a wrong order such as ")(" passes here and is caught by Reduce().
int Parser::Balance(const MappedText& line) {
    const auto open = std::count(line.s.begin(), line.s.end(), '(');
    const auto close = std::count(line.s.begin(), line.s.end(), ')');
    if (open < close) return Refuse("Too few left parentheses.");
    if (open > close) return Refuse("Too few right parentheses.");
    return 0;
}

int Parser::Conditional(MappedText& line) {
    const int q = FindKeyword("IF", line.s);
    if (q < 0) return 0;
    const std::string_view after = std::string_view(line.s).substr(static_cast<std::size_t>(q) + 2);
    if (FindKeyword("IF", after) >= 0) return Refuse("More than one IF used on same line.");
    const int then = FindKeyword("THEN", after);
    if (then < 0) return Refuse("THEN is missing in IF/THEN statement.");
    if (FindKeyword("THEN", after.substr(static_cast<std::size_t>(then) + 4)) >= 0)
        return Refuse("More than one THEN used on same line.");
    if (FindKeyword("ELSE", line.s) >= 0)
        return Refuse("ELSE may not be used in recodes.  Give every range its own new value.");
    // Nothing may stand before IF: whatever did would be dropped unseen.
    if (!IsBlankText(std::string_view(line.s).substr(0, static_cast<std::size_t>(q))))
        return Refuse("'IF' is not the first word in the statement.");
    // "IF V1>3 THEN 2" goes on as "V1>3 THEN 2". The views into line.s end here, so the tests
    // above must come first.
    line = line.Sub(static_cast<std::size_t>(q) + 2);
    line.Trim();
    return 0;
}

int Parser::Sums(MappedText& line) {
    int q;
    int rewrites = 0;
    while ((q = FindKeyword("SUM", line.s)) >= 0) {
        const std::size_t open = line.s.find('(', static_cast<std::size_t>(q) + 3);
        const std::size_t close =
            open == std::string::npos ? std::string::npos : MatchingClose(line.s, open);
        if (close == std::string::npos || ++rewrites > kMostRewrites)
            return Refuse("Problem with SUM syntax.");
        std::string expansion;
        const std::string arguments = line.s.substr(open + 1, close - open - 1);
        if (ExpandRange(arguments, 1, expansion, kLongestLine) < 0)
            return Refuse("Problem with SUM syntax.");
        const auto from = static_cast<std::size_t>(q);
        line.Replace(from, close - from + 1, expansion, line.at[from]);
        // ExpandRange() got the limit for the expansion alone; the rest of the line counts as
        // well.
        if (line.s.size() > kLongestLine) return Refuse("Problem with SUM syntax.");
        if (int r = Balance(line)) return r;
    }
    return 0;
}

// Turns a call into an operator between its arguments: LEFT$(V3,2) becomes (V3left$2). The lower
// case keeps FindKeyword() from finding the same call again, so the loop can end; Line() restores
// upper case afterwards.
int Parser::TwoArgumentCalls(MappedText& line, std::string_view name) {
    const std::string lower = [&] {
        std::string s(name);
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    const std::string wrong = "Syntax using " + std::string(name) + " is incorrect.";
    const bool maxMin = name == "MAX" || name == "MIN";
    int q;
    while ((q = FindKeyword(name, line.s)) >= 0) {
        const auto at = static_cast<std::size_t>(q);
        const std::size_t open = line.s.find('(', at + name.size());
        if (open == std::string::npos) return Refuse(wrong, true);
        const std::size_t comma = TopComma(line.s, open);
        const std::size_t close = MatchingClose(line.s, open);
        if (comma == std::string::npos || close == std::string::npos || close < comma)
            return Refuse(wrong, true);
        const std::string a = line.s.substr(open + 1, comma - open - 1);
        const std::string b = line.s.substr(comma + 1, close - comma - 1);
        std::string with;
        if (!maxMin) {
            if (name == "SEARCH") {
                if (program_.searchTexts.size() >= static_cast<std::size_t>(kMaxRecodeEntries))
                    return Refuse("Too many SEARCH calls in recode.", true);
                // The word itself moves to searchTexts and its index stays in the line: the first
                // SEARCH(V3,ABC) becomes (V3search0).
                with = "(" + a + lower + std::to_string(program_.searchTexts.size()) + ")";
                program_.searchTexts.push_back(b);
            } else {
                with = "(" + a + lower + b + ")";
            }
        } else if (comma + 1 < line.s.size() && line.s[comma + 1] == 'V') {
            // A second argument starting with V makes a pair, so MAX(V1,V2) becomes (V1MAV2).
            // Other forms go to ExpandRange(), with 2 for MAX and 3 for MIN.
            with = "(" + a + (name == "MAX" ? "MA" : "MI") + b + ")";
        } else if (ExpandRange(a + "," + b, name == "MAX" ? 2 : 3, with, kLongestLine) < 0) {
            return Refuse(wrong, true);
        }
        // The range and pair forms of MAX and MIN take the character before the name too.
        const std::size_t from = maxMin && at > 0 ? at - 1 : at;
        line.Replace(from, close - from + 1, with, line.at[at]);
        if (line.s.size() > kLongestLine) return Refuse(wrong, true);
        if (int r = Balance(line)) return r;
    }
    return 0;
}

// Compiles one parenthesis-free piece, leaving in ref the reference that stands for its result. An
// error position within the piece is turned back into one in the statement.
int Parser::Compile(MappedText& piece, std::string& ref) {
    std::size_t position = 0;
    const int code = compiler_.CompileExpression(piece, ref, position);
    if (code == 0) return 0;
    return RefuseCode(code, piece.Origin(position, lineStart_));
}

// Works from the inside out: the first ")" and the nearest "(" before it enclose no further pair.
// In (V1+2)*V3 the piece V1+2 is compiled into a temporary such as t1, and the line goes on as
// t1*V3. Each pass removes one pair, so the loop ends, and what is left is compiled last.
int Parser::Reduce(MappedText& line) {
    std::size_t close;
    while ((close = line.s.find(')')) != std::string::npos) {
        const std::size_t open = line.s.rfind('(', close);
        if (open == std::string::npos) return Refuse("Too few left parentheses.");
        const std::string_view s = line.s;
        // If all that stands before or after the pair is a bare operand, an operator is missing,
        // as in 5(V1+2).
        if (IsPlainOperand(s.substr(0, open)) || IsPlainOperand(s.substr(close + 1)))
            return RefuseCode(1, 0);
        MappedText inner = line.Sub(open + 1, close - open - 1);
        inner.Trim();
        if (IsPlainOperand(inner.s)) {
            // (V1)+2 needs no temporary and becomes V1+2. The close goes first, since removing the
            // open would shift its index.
            line.Replace(close, 1, "", 0);
            line.Replace(open, 1, "", 0);
            continue;
        }
        if (inner.s.empty()) return RefuseCode(100, line.at[open]);
        // A number right after the parenthesis would run into the reference that replaces it
        // ("(5-8)12" into t112).
        if (close + 1 < line.s.size() &&
            (std::isdigit(static_cast<unsigned char>(line.s[close + 1])) || line.s[close + 1] == '.'))
            return RefuseCode(100, line.at[close + 1]);
        std::string ref;
        if (int r = Compile(inner, ref)) return r;
        // The reference inherits the position of "(", so a later error in the outer piece points
        // there.
        line.Replace(open, close - open + 1, ref, line.at[open]);
    }
    line.Trim();
    if (line.s.empty()) return RefuseCode(100, lineStart_);
    if (RecodeCompiler::IsTempReference(line.s)) return 0;
    if (IsPlainOperand(line.s)) {
        if (!program_.instructions.empty()) return 0;  // a later bare operand gives nothing
        // A bare operand has no operator to compile, so a prefix chosen by the target's kind turns
        // it into an expression.
        line.Replace(0, 0, target_.kind > 6 ? "?w?l" : "?w?k", line.at[0]);
    }
    std::string ref;
    return Compile(line, ref);
}

// Collects the variables a line reads: V3+V12 adds 3 and 12, while a V without digits is passed
// over. The list runs on across lines, so its limit holds for the whole statement.
int Parser::Sources(const std::string& rewritten) {
    for (std::size_t i = 0; i < rewritten.size(); ++i) {
        if (rewritten[i] != 'V') continue;
        std::size_t e = i + 1;
        // Capped at 1000000000, so a long run of digits overflows neither n nor the 32-bit entry.
        long long n = 0;
        while (e < rewritten.size() && std::isdigit(static_cast<unsigned char>(rewritten[e])))
            n = std::min<long long>(n * 10 + (rewritten[e++] - '0'), 1'000'000'000LL);
        if (e == i + 1) continue;
        i = e - 1;
        if (n == 0) program_.usesCasePosition = 1;
        // The target's own number too: a recode that read its old values would depend on
        // itself.
        if (target_.number > 0 && n >= target_.number)
            return Refuse(
                "Variables used to create recoded values must be located before the recoded "
                "variable.",
                true);
        if (program_.sources.size() >= static_cast<std::size_t>(kMaxRecodeEntries))
            return Refuse("Too many variables in recode.");
        program_.sources.push_back(static_cast<std::int32_t>(n));
    }
    return 0;
}

}  // namespace

std::int64_t SystemRecodeClock::Seconds() const {
    return static_cast<std::int64_t>(std::time(nullptr));
}

int CountRecodeLines(std::string_view text) {
    // One more than the number of CRs: empty text gives 1, and a closing CR LF adds an empty last
    // line, which Run() skips.
    int lines = 1;
    for (std::size_t i = 0; (i = text.find('\r', i)) != std::string_view::npos; ++i) ++lines;
    return lines;
}

int ParseRecode(const RecodeCatalogue& catalogue, const RecodeClock& clock, std::string_view text,
                const RecodeTargetInfo& target, bool showMessages, RecodeProgram& program,
                RecodeDiagnosis* why) {
    RecodeProgram fresh;
    fresh.missingAsValue = program.missingAsValue;
    fresh.missingValue = program.missingValue;
    fresh.numericLive.assign(kMaxRecodeTemps + 2, 0);
    fresh.alphaLive.assign(kMaxRecodeTemps + 2, 0);
    // The text must not be a view of strings held by program, because they are replaced here
    // before the parser reads it.
    program = std::move(fresh);
    if (why) *why = {};
    Parser parser(catalogue, clock, text, target, showMessages, program, why);
    const int result = parser.Run();
    // After a refusal the program may still hold instructions of earlier lines, so compiled has to
    // be tested before it is run.
    if (result != 0) program.compiled = false;
    return result;
}

}  // namespace tb
