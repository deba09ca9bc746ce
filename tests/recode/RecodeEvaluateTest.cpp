// Compiled statements run for one case: every operation's value, missing data, conditional
// lines, texts, and the random numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "LanguageFixture.h"
#include "platform/RecordingReporter.h"
#include "recode/RecodeDraws.h"

namespace tb::test {
namespace {

constexpr double M = kMissingD;
// The second number is the kind. The table test takes kinds from 7 up as text, so 3 has its number
// checked and 8 its text.
constexpr RecodeTargetInfo kNumeric{11, 3};
constexpr RecodeTargetInfo kText{11, 8};

// The defaults describe a numeric target with a missing result, so a row names just what differs.
// For a text target the value field is not checked.
struct EvalCase {
    std::string name;
    std::string text;
    std::map<std::int32_t, double> values;  // V1, V2, ... of the case
    double value = M;                       // numeric result
    std::string expectedText = {};          // text result (text target)
    RecodeTargetInfo target = kNumeric;
    int missingAsValue = 0;
    std::map<std::int32_t, std::string> texts = {};  // set by name below
};

// The missing-data settings are put on the program after compiling. With missingAsValue set, a
// missing source counts as 0, so V1+V2 with V1 = 3 and no V2 gives 3 and not missing.
RecodeResult Evaluate(const EvalCase& c, std::int32_t position = 1) {
    Compiled out = CompileStatement(c.text, c.target);
    EXPECT_EQ(out.result, 0) << out.why.message;
    out.program.missingAsValue = c.missingAsValue;
    out.program.missingValue = 0;
    FixtureCases cases;
    cases.values = c.values;
    cases.texts = c.texts;
    return EvaluateRecode(out.program, cases, position);
}

std::vector<EvalCase> EvalCases() {
    // Here at most one line can hold, whereas both lines of the next statement can. With V1 = 4
    // both hold and the later one wins with 7; with V1 = 2 the second fails and the 5 from the
    // first is kept.
    const std::string two = "IF V1 EQ 1 THEN 10\r\nIF V1 EQ 2 THEN 20";
    const std::string carried = "IF V1 GE 1 THEN 5\r\nIF V1 GE 3 THEN 7";
    // The concatenation case joins these 1990 letters to 16 more characters. That would make 2006,
    // so the limit of 2000 leaves room for the first ten, "0123456789".
    const std::string long1990(1990, 'a');
    // Some rows need working out. SUM(X,1,3,VX*2) runs X from 1 to 3 and gives 2 + 4 + 6 = 12.
    // MIN(1,3) takes variables 1 to 3, not the numbers, hence -1. V0 is the case number, and the
    // test evaluates at 7, hence 70. EXP(57) is about 5.7e24, just under the limit of 1e25 that
    // EXP(60) passes.
    return {
        {"first of two lines", two, {{1, 1}}, 10},
        {"second of two lines", two, {{1, 2}}, 20},
        {"neither line", two, {{1, 3}}, M},
        {"later line holds", carried, {{1, 4}}, 7},
        {"earlier line carried", carried, {{1, 2}}, 5},
        {"no line holds", carried, {{1, 0}}, M},
        {"missing replaced by 0", "V1+V2", {{1, 3}}, 3, "", kNumeric, 1},
        {"missing source", "V1+V2", {{1, 3}}, M},
        {"division by zero", "V1/V2", {{1, 3}, {2, 0}}, M},
        {"log of 0", "LOG(0)", {}, M},
        {"root of -1", "SQR(-1)", {}, M},
        {"root of 0", "SQR(0)", {}, 0},
        {"exp beyond 1e25", "EXP(60)", {}, M},
        {"exp below the limit", "EXP(57)", {}, std::exp(57.0)},
        {"INT(2.5)", "INT(2.5)", {}, 3},
        {"INT(-2.5)", "INT(-2.5)", {}, -3},
        {"FIX(-2.7)", "FIX(-2.7)", {}, -2},
        {"INT beyond 32 bits", "INT(V1)", {{1, 3e9}}, M},
        {"FIX beyond 32 bits", "FIX(V1)", {{1, -3e9}}, M},
        {"fractional power of a negative", "(0-8)^0.5", {}, M},
        {"power overflows", "10^400", {}, M},
        {"power", "2^10", {}, 1024},
        {"precedence by slot", "2+3*4", {}, 14},
        {"left to right", "V1-V2-V3", {{1, 10}, {2, 3}, {3, 2}}, 5},
        {"minus before plus", "V1+V2-V3", {{1, 10}, {2, 3}, {3, 2}}, 11},
        {"NOT before EQ", "NOT V1 EQ 2", {{1, 2}}, 0},
        {"between", "V1 GT 2 AND V1 LT 5 THEN 1", {{1, 3}}, 1},
        {"larger of two", "MAX(V1,V2)", {{1, 3}, {2, 8}}, 8},
        {"smaller of a range", "MIN(1,3)", {{1, 3}, {2, 8}, {3, -1}}, -1},
        {"sum of a range", "SUM(X,1,3,VX*2)", {{1, 1}, {2, 2}, {3, 3}}, 12},
        {"case number", "V0*10", {}, 70},
        {"abs", "ABS(V1)", {{1, -2.5}}, 2.5},
        {"number of a text", "VAL(V8)", {}, 12.5, "", kNumeric},
        {"length of a text", "LEN(V8)", {}, 4, "", kNumeric},
        {"empty text is missing", "LEN(V8)", {}, M, "", kNumeric},
        {"SEARCH finds in any case", "SEARCH(V8,DEBATE)", {}, 1},
        {"SEARCH does not find", "SEARCH(V8,DEBATE)", {}, 0},
        {"STR$ of 12", "STR$(V1)", {{1, 12}}, M, "12", kText},
        {"STR$ of 12.4", "STR$(V1)", {{1, 12.4}}, M, "12", kText},
        {"text of a missing value is empty", "STR$(V1/V2)", {{1, 1}, {2, 0}}, M, "", kText},
        {"later line's text", "LEFT$(V8,2)\r\nRIGHT$(V8,3)", {}, M, "ate", kText},
        {"LEFT$ beyond the length", "LEFT$(V8,40)", {}, M, "Debate", kText},
        {"RIGHT$ of none", "RIGHT$(V8,0)", {}, M, "", kText},
        {"concatenation stops at 2000", "V8 & V9", {}, M, long1990 + "0123456789", kText},
        {"text copy", "V8", {}, M, "Debate", kText},
    };
}

TEST(RecodeEvaluateTest, EveryCaseGivesItsValue) {
    std::vector<EvalCase> cases = EvalCases();
    // Texts are attached by case name, so renaming a row in the table means renaming it here too.
    // The row for an empty text gets none on purpose.
    for (EvalCase& c : cases) {
        if (c.name == "number of a text") c.texts[8] = "12.5 cm";
        if (c.name == "length of a text") c.texts[8] = "abcd";
        if (c.name == "SEARCH finds in any case") c.texts[8] = "The Debate club";
        if (c.name == "SEARCH does not find") c.texts[8] = "no such word";
        if (c.name == "later line's text" || c.name.starts_with("LEFT$") ||
            c.name.starts_with("RIGHT$") || c.name == "text copy")
            c.texts[8] = "Debate";
        if (c.name == "concatenation stops at 2000") {
            c.texts[8] = std::string(1990, 'a');
            c.texts[9] = "0123456789ABCDEF";
        }
    }
    for (const EvalCase& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.text);
        const RecodeResult r = Evaluate(c, 7);
        // Result type 2 is a text and 1 a number. For a missing number just the value is checked,
        // not the type.
        if (c.target.kind >= 7) {
            EXPECT_EQ(r.type, 2);
            EXPECT_EQ(r.text, c.expectedText);
        } else if (c.value == M) {
            EXPECT_EQ(r.value, M);
        } else {
            EXPECT_EQ(r.type, 1);
            EXPECT_DOUBLE_EQ(r.value, c.value);
        }
        // The same case gives the same result again.
        const RecodeResult again = Evaluate(c, 7);
        // Evaluate compiles the statement anew and builds a new set of cases, so this covers the
        // compiler as well as the run.
        EXPECT_EQ(again.value, r.value);
        EXPECT_EQ(again.text, r.text);
    }
}

// Two generators start from the same seed: one draws n times, the other skips n at once. Comparing
// their states, not just one next number, means all later draws agree too. The count of 0 checks
// that an empty skip leaves the state alone.
TEST(RecodeEvaluateTest, SkipMovesTheGeneratorAsDrawsDo) {
    for (std::uint64_t n : {0ull, 1ull, 2ull, 47ull, 48ull, 1000ull, 123457ull}) {
        RecodeGenerator slow(12345), fast(12345);
        for (std::uint64_t i = 0; i < n; ++i) slow.Next();
        fast.Skip(n);
        EXPECT_EQ(slow.State(), fast.State()) << n;
    }
    // The documented sequence: state 1 gives 41 first.
    RecodeGenerator g(1);
    EXPECT_EQ(g.Next(), 41);
}

// A draw depends on the seed and the case number, not on what was evaluated before, so case 5
// gives the same number twice and case 6 another.
TEST(RecodeEvaluateTest, RandomNumbersFollowTheSeedAndTheCase) {
    const Compiled fixed = CompileStatement("RND(2)");
    FixtureCases cases;
    const double a = EvaluateRecode(fixed.program, cases, 5).value;
    EXPECT_EQ(EvaluateRecode(fixed.program, cases, 5).value, a);
    EXPECT_NE(EvaluateRecode(fixed.program, cases, 6).value, a);
    RecodeGenerator g(2);
    // Case 5 skips five draws from the seed and takes the next one, the sixth.
    g.Skip(5);
    // The draw is scaled in float and widened afterwards. Scaling in double could differ in the
    // last digits and fail the exact comparison.
    EXPECT_EQ(a, static_cast<double>(static_cast<float>(g.Next()) * (1.0f / 32767.0f)));
    // A seed of 0 is the clock's time when compiled: the injected clock repeats it.
    const Compiled timed = CompileStatement("RND(0)", kNumeric, 0, true, nullptr, 777);
    const Compiled same = CompileStatement("RND(777)");
    // With the clock held at 777, a seed of 0 must give the same number as writing 777 in the
    // statement.
    EXPECT_EQ(EvaluateRecode(timed.program, cases, 3).value,
              EvaluateRecode(same.program, cases, 3).value);
}

// The injected clock fixes the seed, so the outcome is the same on each run. For 100,000
// independent draws the mean has a standard error of about 0.003, which makes 0.01 a tight but
// reachable bound.
TEST(RecodeEvaluateTest, NormalDrawsHaveMeanZeroAndDeviationOne) {
    const Compiled timed = CompileStatement("NRD(0)", kNumeric, 0, true, nullptr, 1'765'000'000);
    ASSERT_EQ(timed.result, 0);
    FixtureCases cases;
    constexpr int kDraws = 100'000;
    double sum = 0, squares = 0;
    for (int c = 1; c <= kDraws; ++c) {
        const double x = EvaluateRecode(timed.program, cases, c).value;
        sum += x;
        squares += x * x;
    }
    const double mean = sum / kDraws;
    // This is the sample deviation with n - 1, taken from the running sum and the sum of squares
    // so that the draws need not be stored.
    const double sd = std::sqrt((squares - kDraws * mean * mean) / (kDraws - 1));
    EXPECT_NEAR(mean, 0, 0.01);
    EXPECT_NEAR(sd, 1, 0.01);
}

TEST(RecodeEvaluateTest, MissingTextsAndSourcesStopTheCase) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    Compiled out = CompileStatement("V1*2");
    FixtureCases cases;
    // V1 has no value in these cases, so there is no result at all: type 0, neither number nor
    // text.
    EXPECT_EQ(EvaluateRecode(out.program, cases, 1).type, 0);
    // A refused statement is never run.
    Compiled refused = CompileStatement("V1*-2");
    // V1 is given a value first, so that the type of 0 below comes from the refused statement and
    // not from a missing source.
    cases.values[1] = 2;
    EXPECT_EQ(EvaluateRecode(refused.program, cases, 1).type, 0);
}

}  // namespace
}  // namespace tb::test
