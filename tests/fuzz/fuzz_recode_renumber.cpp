// Stored custom statements when variables move: bytes 0 and 1 name the old and the new number
// of a variable (1 ... 40), the rest is the statement. The statement goes through the record
// codec as it is stored, is renumbered, and both texts are compiled: renumbering keeps the
// text's shape (quoted parts untouched, renumbering back restores it), and where the
// statement's references are plain V-numbers the renumbered program reads the same variables
// with the old one's number changed to the new.
#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "RecodeLanguageSupport.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeRecord.h"

namespace {

class FixedClock final : public tb::RecodeClock {
public:
    std::int64_t Seconds() const override { return 1'765'000'000; }
};

// Whether text holds V<n> (either case, leading zeros allowed) not followed by a further digit.
bool Names(const std::string& text, std::int32_t n) {
    const std::string digits = std::to_string(n);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != 'V' && text[i] != 'v') continue;
        std::size_t end = i + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        std::size_t first = i + 1;
        while (first < end && text[first] == '0') ++first;
        if (text.compare(first, end - first, digits) == 0) return true;
    }
    return false;
}

// Whether a reference is written with leading zeros (V01): renumbering writes it plainly.
bool Padded(const std::string& text) {
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if ((text[i] == 'V' || text[i] == 'v') && text[i + 1] == '0' &&
            std::isdigit(static_cast<unsigned char>(text[i + 2])))
            return true;
    return false;
}

bool Plain(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text.find('"') == std::string::npos && upper.find("SUM") == std::string::npos &&
           upper.find("MAX") == std::string::npos && upper.find("MIN") == std::string::npos &&
           upper.find("SEARCH") == std::string::npos;
}

tb::RecodeProgram Compile(const std::string& text, int& result) {
    const tb::fuzz::FuzzCatalogue catalogue(40, {});
    tb::RecodeProgram p;
    result = tb::ParseRecode(catalogue, FixedClock(), text, {0, 3}, false, p);
    tb::fuzz::CheckProgram(p, result, text.size(), {0, 3});
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    tb::ScopedReporter quiet(tb::fuzz::Silent());
    const std::int32_t oldVar = 1 + data[0] % 40, newVar = 1 + data[1] % 40;
    std::string statement(reinterpret_cast<const char*>(data) + 2,
                          std::min<std::size_t>(size - 2, tb::kMaxStatementChars));
    // As stored: the record codec gives the statement back unchanged.
    tb::RecodeInfo r;
    r.SetKind(tb::kRecodeCustom);
    r.Payload<tb::CustomRecodeInfo>()->statement = statement;
    std::vector<std::uint8_t> body;
    if (!tb::EncodeRecodeBody(r, body)) return 0;  // a statement holding a NUL is not stored
    tb::RecodeInfo back;
    tb::fuzz::Expect(tb::DecodeRecodeBody(body, back, false), "a stored statement reads back");
    tb::fuzz::Expect(back.Payload<tb::CustomRecodeInfo>()->statement == statement,
                     "the statement reads back as written");

    std::string marked = statement, renumbered = statement;
    tb::RecodeEngine::RenumberVariableInStatement(oldVar, newVar, marked, renumbered);
    if (!Names(statement, newVar) && statement.find('"') == std::string::npos &&
        !Padded(statement)) {
        std::string m2 = renumbered, again = renumbered;
        tb::RecodeEngine::RenumberVariableInStatement(newVar, oldVar, m2, again);
        tb::fuzz::Expect(again == statement, "renumbering back restores the statement");
    }
    int before = 0, after = 0;
    const tb::RecodeProgram a = Compile(statement, before);
    const tb::RecodeProgram b = Compile(renumbered, after);
    if (before == 0) tb::fuzz::CheckEvaluation(a);
    if (after == 0) tb::fuzz::CheckEvaluation(b);
    if (!Plain(statement) || Names(statement, newVar)) return 0;
    tb::fuzz::Expect((before == 0) == (after == 0), "renumbering keeps a statement valid");
    if (before != 0) return 0;
    std::vector<std::int32_t> expected = a.sources;
    for (std::int32_t& s : expected)
        if (s == oldVar) s = newVar;
    tb::fuzz::Expect(expected == b.sources, "the renumbered statement reads the moved variable");
    return 0;
}
