#include "RecodeLanguageSupport.h"

#include <algorithm>

#include "FuzzSupport.h"

namespace tb::fuzz {

FuzzCatalogue::FuzzCatalogue(std::int32_t count, std::vector<std::int32_t> texts)
    : count_(count), texts_(std::move(texts)) {}

bool FuzzCatalogue::Variable(std::int32_t v, VarInfo& out) const {
    if (v < 1 || v > count_) return false;
    out = VarInfo{};
    out.number = static_cast<std::int16_t>(v);
    const bool text = std::find(texts_.begin(), texts_.end(), v) != texts_.end();
    out.kind = text ? (v % 2 ? 9 : 8) : (v % 3 == 0 ? 4 : 3);
    out.width = text ? 12 : 2;
    return true;
}

std::string FuzzCatalogue::Name(std::int32_t v) const {
    switch (v) {
        case 1:
            return "IF";
        case 2:
            return "A(B";
        case 3:
            return "x y";
        case 4:
            return "v3";
        case 5:
            return "SUM";
        default:
            return "A" + std::to_string(v);
    }
}

std::int32_t FuzzCatalogue::FindName(std::string_view name) const {
    for (std::int32_t v = count_; v >= 1; --v)
        if (Name(v) == name) return v;
    return 0;
}

double FuzzCases::Value(std::int32_t v, std::int32_t c) {
    const std::int32_t k = (v * 7 + c * 3) % 11;
    if (k == 0) return kMissingD;
    return k == 1 ? 0.0 : (k - 5) * 1.5;
}

std::string FuzzCases::Text(std::int32_t v, std::int32_t c) {
    const std::int32_t k = (v + c) % 4;
    if (k == 0) return "";
    return k == 1 ? "Debate club  " : k == 2 ? "12.5 if only" : "   ";
}

void CheckProgram(const RecodeProgram& p, int result, std::size_t textSize,
                  const RecodeTargetInfo& target) {
    if (result != 0) {
        Expect(!p.compiled, "a refused statement is not compiled");
        Expect(result >= 1 && static_cast<std::size_t>(result) <= textSize + 1,
               "a refusal's position lies in the text");
        return;
    }
    Expect(p.compiled, "an accepted statement is compiled");
    Expect(p.instructions.size() <= kMaxRecodeInstructions, "instructions within the table");
    Expect(p.sources.size() <= kMaxRecodeEntries, "sources within the list");
    Expect(p.searchTexts.size() <= kMaxRecodeEntries, "search words within the table");
    for (std::int32_t s : p.sources)
        Expect(target.number <= 0 || s < target.number, "sources lie before the target");
    auto operand = [&](std::int32_t kind, float value) {
        if (kind != kOperandNone && kind != kOperandConstant && !(value >= 1 && value <= 1e6f))
            return false;
        const auto k = kind == kOperandConstant ? 0 : static_cast<std::size_t>(value);
        switch (kind) {
            case kOperandVariable:
                return k >= 1 && k <= p.columns.size();
            case kOperandAlphaVariable:
                return k >= 1 && k <= p.alphaSources.size();
            case kOperandTemp:
            case kOperandAlphaTemp:
                return k >= 1 && k <= kMaxRecodeTemps;
            default:
                return true;
        }
    };
    for (const RecodeInstruction& in : p.instructions) {
        Expect(in.dest >= 1 && in.dest <= kMaxRecodeTemps, "a destination within the temporaries");
        Expect(operand(in.rightKind, in.rightValue) && operand(in.leftKind, in.leftValue),
               "operands name what the program holds");
        if (in.op == 7)
            Expect(in.rightValue >= 0 && in.rightValue < p.searchTexts.size(),
                   "a SEARCH names its word");
    }
    if (!p.instructions.empty()) {
        const bool text = p.resultType == 2;
        Expect(text ? target.kind >= 7 : target.kind <= 4, "the result fits the target");
    }
}

void CheckEvaluation(const RecodeProgram& p) {
    FuzzCases cases;
    for (std::int32_t c = 1; c <= 3; ++c) {
        const RecodeResult a = EvaluateRecode(p, cases, c);
        const RecodeResult b = EvaluateRecode(p, cases, c);
        Expect(a.type == b.type && a.text == b.text, "a case evaluates the same twice");
        Expect(a.value == b.value, "a case's value is the same twice");
        Expect(a.value == kMissingD || a.value - a.value == 0, "values are finite or missing");
        Expect(a.type != 2 || p.resultType == 2, "text only from a text program");
    }
}

}  // namespace tb::fuzz
