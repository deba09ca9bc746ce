// A catalogue of variables, a table of case values and a fixed clock for the recode language,
// so statements compile and run without a data set.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "recode/RecodeLanguage.h"

namespace tb::test {

struct FixtureVar {
    std::string name;
    std::int16_t kind = 3;  // storage kind
};

class FixtureCatalogue final : public RecodeCatalogue {
public:
    // 1 A1, 2 A2, 3 AGE, 4 "A(B", 5 "x y", 6 "IF", 7 A7 (numeric), 8 NAME (fixed text),
    // 9 NOTE (open-ended text), 10 A10 (numeric).
    FixtureCatalogue();
    explicit FixtureCatalogue(std::vector<FixtureVar> vars) : vars_(std::move(vars)) {}
    std::int32_t VariableCount() const override;
    bool Variable(std::int32_t v, VarInfo& out) const override;
    std::int32_t FindName(std::string_view name) const override;

private:
    std::vector<FixtureVar> vars_;
};

class FixtureCases final : public RecodeCaseSource {
public:
    double Value(std::int32_t v, std::int32_t c) override;
    std::string Text(std::int32_t v, std::int32_t c) override;
    // Values of every case (missing when not set).
    std::map<std::int32_t, double> values;
    std::map<std::int32_t, std::string> texts;
    int reads = 0;
};

class FixedClock final : public RecodeClock {
public:
    explicit FixedClock(std::int64_t s = 1'000'000) : seconds(s) {}
    std::int64_t Seconds() const override { return seconds; }
    std::int64_t seconds;
};

// ParseRecode with the fixture: numeric new target 11 unless given, messages shown.
// `lineCount` stands for the count a stored custom recode keeps beside its text; the compiler
// counts the lines itself, so no count given here may change the result.
struct Compiled {
    int result = 0;
    RecodeProgram program;
    RecodeDiagnosis why;
};
Compiled CompileStatement(const std::string& text, RecodeTargetInfo target = {11, 3},
                          int lineCount = 0, bool show = true,
                          const RecodeCatalogue* catalogue = nullptr,
                          std::int64_t seconds = 1'000'000);

}  // namespace tb::test
