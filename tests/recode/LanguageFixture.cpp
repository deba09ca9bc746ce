#include "LanguageFixture.h"

namespace tb::test {

FixtureCatalogue::FixtureCatalogue()
    : vars_{{"A1"}, {"A2"}, {"AGE"},     {"A(B"},     {"x y"},
            {"IF"}, {"A7"}, {"NAME", 8}, {"NOTE", 9}, {"A10"}} {}

std::int32_t FixtureCatalogue::VariableCount() const {
    return static_cast<std::int32_t>(vars_.size());
}

bool FixtureCatalogue::Variable(std::int32_t v, VarInfo& out) const {
    if (v < 1 || v > VariableCount()) return false;
    out = VarInfo{};
    out.number = static_cast<std::int16_t>(v);
    out.kind = vars_[static_cast<std::size_t>(v - 1)].kind;
    out.width = out.kind >= 7 ? 20 : 2;
    return true;
}

std::int32_t FixtureCatalogue::FindName(std::string_view name) const {
    for (std::size_t i = vars_.size(); i-- > 0;)
        if (vars_[i].name == name) return static_cast<std::int32_t>(i + 1);
    return 0;
}

double FixtureCases::Value(std::int32_t v, std::int32_t) {
    ++reads;
    const auto it = values.find(v);
    return it == values.end() ? kMissingD : it->second;
}

std::string FixtureCases::Text(std::int32_t v, std::int32_t) {
    const auto it = texts.find(v);
    return it == texts.end() ? std::string() : it->second;
}

Compiled CompileStatement(const std::string& text, RecodeTargetInfo target,
                          [[maybe_unused]] int lineCount, bool show,
                          const RecodeCatalogue* catalogue, std::int64_t seconds) {
    static const FixtureCatalogue fixture;
    const FixedClock clock(seconds);
    Compiled out;
    out.result = ParseRecode(catalogue ? *catalogue : fixture, clock, text, target, show,
                             out.program, &out.why);
    return out;
}

}  // namespace tb::test
