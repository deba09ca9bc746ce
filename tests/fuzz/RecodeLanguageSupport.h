// What the two recode-language fuzz targets share: a catalogue of awkward names, case values
// made from the case number, and checks on a compiled program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recode/RecodeLanguage.h"

namespace tb::fuzz {

// Variables 1 ... count; names "A1", "A2", ... except a few that look like syntax ("IF",
// "A(B", "x y", "v3", "SUM"); `texts` lists the text variables (fixed width and open-ended).
class FuzzCatalogue final : public RecodeCatalogue {
public:
    FuzzCatalogue(std::int32_t count, std::vector<std::int32_t> texts);
    std::int32_t VariableCount() const override { return count_; }
    bool Variable(std::int32_t v, VarInfo& out) const override;
    std::int32_t FindName(std::string_view name) const override;
    std::string Name(std::int32_t v) const;

private:
    std::int32_t count_;
    std::vector<std::int32_t> texts_;
};

// Values that follow from the variable and the case (some missing, some zero, some texts
// empty).
class FuzzCases final : public RecodeCaseSource {
public:
    double Value(std::int32_t v, std::int32_t c) override;
    std::string Text(std::int32_t v, std::int32_t c) override;
};

// Fails the run when an accepted program names an operand it does not hold, exceeds a limit,
// or a refused one is marked compiled.
void CheckProgram(const RecodeProgram& p, int result, std::size_t textSize,
                  const RecodeTargetInfo& target);

// Evaluates cases 1 ... 3 twice each: the same result both times, never a value that is not
// finite, text only for a text program.
void CheckEvaluation(const RecodeProgram& p);

}  // namespace tb::fuzz
