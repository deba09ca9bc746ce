// Statements of the recode language through the whole check and compile: what is accepted,
// each refusal's message, code and position, the rewritten lines, and the program a statement
// compiles to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LanguageFixture.h"
#include "platform/RecordingReporter.h"
#include "recode/RecodeSyntax.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

// A target is a variable number and a type: 3 takes numeric results here and 8 takes text. Number
// 11 lies above the variables that the accepted cases read, since a recode may read only variables
// placed before it.
constexpr RecodeTargetInfo kNumeric{11, 3};
constexpr RecodeTargetInfo kText{11, 8};

// Messages that several cases share. The text alone does not identify a refusal: kOperator comes
// with codes 1 and 100, kExpected with 12 and 13, kMismatch with 23 and 24, so the code has to be
// compared as well.
const std::string kParens = "Too few right parentheses.";
const std::string kOperator = "Missing operator or has extra characters.";
const std::string kExpected =
    "Expected number.  If recode appears correct, add parentheses to force calculation order.";
const std::string kMismatch = "Type mismatch between variables.";
const std::string kBefore =
    "Variables used to create recoded values must be located before the recoded variable.";

// One row of the table: statement, target and stored line count go in, the rest is what must come
// out. Rows are filled by position, so a new field belongs at the end, where its default spares
// the rows already there.
struct StatementCase {
    std::string name;
    std::string text;
    RecodeTargetInfo target = kNumeric;
    // A result of 1 has two uses: a refusal with no finer position, such as a missing THEN, and a
    // fault at the first character.
    int result = 0;         // what ParseRecode returns: 0, 1 or a 1-based position
    int code = 0;           // compiler code of a refusal
    std::string message;    // "" when accepted
    // An empty string is a real expectation here, unlike "-": a backwards SUM leaves an empty
    // first line.
    std::string rewritten;  // first line as rewritten ("-" when not checked)
    int lines = 0;          // passes (0: the statement's lines)
};

// Quoted names are looked up among the test's variables: AGE is V3, A(B is V4, x y is V5 and IF is
// V6. The lookup minds the case of letters, so "age" is not found, while v1 is accepted for V1.
std::vector<StatementCase> StatementCases() {
    const std::string gt230 = [] {
        // The loop adds 230 products to the first, 231 in all and 923 characters. The last four
        // are +1*2, so the expected position 922 is the multiplication sign of product 231.
        std::string s = "1*2";
        for (int i = 1; i < 231; ++i) s += "+1*2";
        return s;
    }();
    // Positions are 1-based in the text as typed, not in the rewritten line. In the two-line case
    // the first line takes 4 characters and its line end 2, and the long number stands 6th on its
    // own line, which gives 12. In IF V1 EQ -5 THEN 1 the minus sign is at 10, with the dropped IF
    // counted. MAX and MIN over a range include both ends and nest to the right: MIN(2,4) becomes
    // (V2MI(V3MIV4)). SUM puts each number in place of its running letter, so X from 1 to 3 in
    // VX*2 gives V1*2+V2*2+V3*2.
    return {
        // Letter case, blanks and quoted names.
        {"lower case", "v1+v2", kNumeric, 0, 0, "", "V1+V2"},
        {"blanks", "V1 + V2", kNumeric, 0, 0, "", "V1 + V2"},
        {"quoted name", "\"AGE\"*2", kNumeric, 0, 0, "", "V3*2"},
        {"quoted name, other case", "\"age\"*2", kNumeric, 1, 0, "No variable with name: age", "-"},
        {"quoted name with a parenthesis", "\"A(B\"+1", kNumeric, 0, 0, "", "V4+1"},
        {"quoted name with a blank", "\"x y\"*\"A(B\"", kNumeric, 0, 0, "", "V5*V4"},
        {"quoted name IF", "IF \"IF\" EQ 1 THEN 2", kNumeric, 0, 0, "", "V6 EQ 1 THEN 2"},
        {"unclosed quote", "\"AGE*2", kNumeric, 1, 0, "Missing right quotation mark.", "-"},
        // Parentheses.
        {"too few left", "V1+V2)", kNumeric, 1, 0, "Too few left parentheses.", "-"},
        {"too few right", "(V1+V2", kNumeric, 1, 0, kParens, "-"},
        {"two operands side by side", "2(V1+V2)", kNumeric, 1, 1, kOperator, "-"},
        {"group then operand", "(V1+V2)V3", kNumeric, 1, 1, kOperator, "-"},
        // Conditional lines.
        {"conditional", "IF V1 EQ 1 THEN 2", kNumeric, 0, 0, "", "V1 EQ 1 THEN 2"},
        {"two IFs", "IF V1 EQ 1 IF V2 EQ 1 THEN 2", kNumeric, 1, 0,
         "More than one IF used on same line.", "-"},
        {"no THEN", "IF V1 EQ 1", kNumeric, 1, 0, "THEN is missing in IF/THEN statement.", "-"},
        {"two THENs", "IF V1 EQ 1 THEN 2 THEN 3", kNumeric, 1, 0,
         "More than one THEN used on same line.", "-"},
        {"ELSE", "IF V1 EQ 1 THEN 2 ELSE 3", kNumeric, 1, 0,
         "ELSE may not be used in recodes.  Give every range its own new value.", "-"},
        {"text before IF", "V2 IF V1 EQ 1 THEN 2", kNumeric, 1, 0,
         "'IF' is not the first word in the statement.", "-"},
        {"SEARCH before IF", "SEARCH(V8,X) IF V1 EQ 1 THEN 2", kNumeric, 1, 0,
         "'IF' is not the first word in the statement.", "-"},
        {"IF inside a SEARCH word", "SEARCH(V8,IF ONLY)", kNumeric, 0, 0, "", "(V8SEARCH0)"},
        // SUM, MAX and MIN.
        {"SUM", "SUM(X,1,4,VX)", kNumeric, 0, 0, "", "(V1+V2+V3+V4)"},
        {"SUM of an expression", "SUM(X,1,3,VX*2)", kNumeric, 0, 0, "", "(V1*2+V2*2+V3*2)"},
        {"SUM backwards", "SUM(X,3,1,VX)", kNumeric, 1, 100, kOperator, ""},
        {"SUM unclosed", "SUM(X,1,3,VX", kNumeric, 1, 0, kParens, "-"},
        {"SUM without parentheses", "SUM X", kNumeric, 1, 0, "Problem with SUM syntax.", "-"},
        {"SUM too long", "SUM(X,1,9999,VX)", kNumeric, 1, 0, "Problem with SUM syntax.", "-"},
        {"MAX after THEN", "IF V1 EQ 1 THEN MAX(V2,V3)", kNumeric, 0, 0, "",
         "V1 EQ 1 THEN(V2MAV3)"},
        {"MAX after plus", "V1+MAX(V2,V3)", kNumeric, 1, 1, kOperator, "V1(V2MAV3)"},
        {"MAX pair", "MAX(V2,V7)", kNumeric, 0, 0, "", "(V2MAV7)"},
        {"MAX range", "MAX(2,7)", kNumeric, 0, 0, "", "(V2MA(V3MA(V4MA(V5MA(V6MAV7)))))"},
        {"MAX range, blank", "MAX(2, 7)", kNumeric, 0, 0, "", "(V2MA(V3MA(V4MA(V5MA(V6MAV7)))))"},
        {"MAX of one", "MAX(4,4)", kNumeric, 0, 0, "", "V4"},
        {"MAX pair, blank", "MAX(V2, V7)", kNumeric, 1, 100, kOperator, ""},
        {"MIN range", "MIN(2,4)", kNumeric, 0, 0, "", "(V2MI(V3MIV4))"},
        {"MIN of a sum", "MIN(V1,V2+V3)", kNumeric, 0, 0, "", "(V1MIV2+V3)"},
        {"MAX of a sum", "MAX(V1,V2+V3)", kNumeric, 0, 0, "", "(V1MAV2+V3)"},
        {"MAX nested", "MAX(MAX(V1,V2),V3)", kNumeric, 1, 0, "Too few left parentheses.", "-"},
        {"MAX without comma", "MAX(V1)", kNumeric, 1, 0, "Syntax using MAX is incorrect.", "-"},
        {"LEFT$", "LEFT$(V8,2)", kText, 0, 0, "", "(V8LEFT$2)"},
        {"LEFT$ without parenthesis", "LEFT$ V8", kText, 1, 0, "Syntax using LEFT$ is incorrect.",
         "-"},
        {"SEARCH word with blank", "SEARCH(V8, DEBATE)", kNumeric, 0, 0, "", "(V8SEARCH0)"},
        {"SEARCH word in quotes", "SEARCH(V8,\"DEBATE\")", kNumeric, 1, 0,
         "Search string should not be enclosed in quotes and may not contain quotation marks.",
         "-"},
        // Targets and sources.
        {"source after the target", "V7 + 1", {5, 3}, 1, 0, kBefore, "V7 + 1"},
        {"the target itself", "V5 + 1", {5, 3}, 1, 0, kBefore, "V5 + 1"},
        {"new target", "V7 + 1", kNumeric, 0, 0, "", "V7 + 1"},
        {"constant alone", "5", kNumeric, 0, 0, "", "5"},
        {"text for a number", "V8", kNumeric, 1, 23, kMismatch, "V8"},
        {"number for a text", "V1*2", kText, 1, 0,
         "Results of recode and selected variable type mismatch.", "V1*2"},
        {"text into a precision variable",
         "STR$(V1)",
         {11, 4},
         1,
         0,
         "Results of recode and selected variable type mismatch.",
         "STR$(V1)"},
        {"conditional text", "IF V1 EQ 1 THEN V8", kText, 17, 23, kMismatch, "-"},
        // Expressions.
        {"sign after times", "V1*-2", kNumeric, 4, 13, kExpected, "-"},
        {"negative group", "V1*(-2)", kNumeric, 0, 0, "", "-"},
        {"difference group", "V1*(0-2)", kNumeric, 0, 0, "", "-"},
        {"leading sign", "-2*V1", kNumeric, 0, 0, "", "-"},
        {"sign after EQ", "V1 EQ -5", kNumeric, 7, 13, kExpected, "-"},
        {"signed group after EQ", "V1 EQ (-5)", kNumeric, 0, 0, "", "-"},
        {"seven digits right", "V1 + 1234567", kNumeric, 0, 0, "", "-"},
        {"seven digits, then more", "V1 * 1234567 + 2", kNumeric, 0, 0, "", "-"},
        {"eight digits right", "V1 + 12345678", kNumeric, 6, 15, "Number more than 7 digits.", "-"},
        {"eight digits left", "12345678 + V1", kNumeric, 1, 21, "Number has more than 7 digits.",
         "-"},
        {"concatenate a number", "V1 & V8", kText, 1, 23, kMismatch, "-"},
        {"length of a number", "LEN(V3)", kNumeric, 5, 23, kMismatch, "-"},
        {"root of a text", "SQR(V8)", kNumeric, 5, 23, kMismatch, "-"},
        {"root of a text temporary", "SQR(STR$(V1))", kNumeric, 4, 24, kMismatch, "-"},
        {"seed with a point", "RND(2.5)", kNumeric, 5, 25,
         "Random number seed must be positive integer.", "-"},
        {"seed from a variable", "RND(V1)", kNumeric, 5, 25,
         "Random number seed must be positive integer.", "-"},
        {"seed from the clock", "RND(0)", kNumeric, 0, 0, "", "-"},
        {"operand before a function", "5 SQR V1", kNumeric, 1, 100, kOperator, "-"},
        {"231 products", gt230, kNumeric, 922, 30, "Too many variables in recode.", "-"},
        {"variable too high", "1+V12", kNumeric, 3, 16, "Variable number too large.", "-"},
        {"left variable too high", "V12+1*2", kNumeric, 1, 22, "Variable number too high.", "-"},
        {"variable with a point", "V1.5+1", kNumeric, 1, 19, "Expected number.", "-"},
        {"variable without a number", "V.+1", kNumeric, 1, 19, "Expected number.", "-"},
        {"right variable with a point", "1+V1.5", kNumeric, 4, 12, kExpected, "-"},
        {"function without operand", "V1+SQR", kNumeric, 4, 11,
         "Missing or incorrect operator or function.", "-"},
        {"operator first", "*V1", kNumeric, 1, 17, "Function missing first operand.", "-"},
        {"extra text after an operand", "V1+V2 V3", kNumeric, 7, 14, "Unexpected characters.", "-"},
        {"text before an operand", "V1 V2+V3", kNumeric, 2, 20, "Extra characters before function.",
         "-"},
        {"empty group", "V1+()", kNumeric, 4, 100, kOperator, "-"},
        // Lines and passes.
        {"second line position", "V1+1\r\nV1 + 12345678", kNumeric, 12, 15,
         "Number more than 7 digits.", "-"},
        {"conditional line position", "IF V1 EQ -5 THEN 1", kNumeric, 10, 13, kExpected, "-"},
        // A number run into a group's reference, and stored line counts beyond the text.
        {"number after a group", "(5-8)12*2^0^0.", kNumeric, 6, 100, kOperator, "-"},
        {"number after a group, stored count 2", "(5-8)12*2^0^0.", kNumeric, 6, 100, kOperator,
         "-", 2},
        {"number after a group, stored count 3", "(5-8)12*2^0^0.", kNumeric, 6, 100, kOperator,
         "-", 3},
        {"group over two lines, stored count 3", "(5-8)\r\n12*2^0^0.", kNumeric, 0, 0, "", "-",
         3},
        {"past the temporaries", "(5-8)999*(1+2)", kNumeric, 6, 100, kOperator, "-"},
        {"a point after a group", "(V1+1).5*2", kNumeric, 7, 100, kOperator, "-"},
    };
}

TEST(RecodeStatementTest, EveryCaseGivesItsResultMessageAndRewrittenText) {
    for (const StatementCase& c : StatementCases()) {
        // Names the row in a failure, since the rows share the lines below.
        SCOPED_TRACE(c.name + ": " + c.text);
        // A new reporter for each row, in use until the end of the loop body, keeps one row's
        // messages out of the next row's check.
        RecordingReporter reporter;
        ScopedReporter scope(reporter);
        const Compiled out = CompileStatement(c.text, c.target, c.lines);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.why.code, c.code);
        EXPECT_EQ(out.why.message, c.message);
        // A program is marked as compiled exactly when the result is 0, so a refused statement
        // must not leave one that looks ready to run.
        EXPECT_EQ(out.program.compiled, c.result == 0);
        // An accepted statement must be silent. A refused one must show exactly one message, the
        // same text as in the result; a second message fails the match too.
        if (c.message.empty())
            EXPECT_TRUE(reporter.Empty());
        else
            EXPECT_THAT(reporter.Texts(), ElementsAre(c.message));
        if (c.rewritten != "-") {
            // Guards the index below. A failed assertion leaves the whole test, so the rows after
            // it are not run.
            ASSERT_FALSE(out.program.rewritten.empty());
            EXPECT_EQ(out.program.rewritten[0], c.rewritten);
        }
    }
}

// A stored line count is not trusted: more passes than lines compile nothing twice.
TEST(RecodeStatementTest, AStoredLineCountBeyondTheLinesCompilesEachLineOnce) {
    // The middle text has two lines, so a stored count of 1 is too low for it, while 3 and 9 are
    // too high for all three texts.
    for (const std::string text : {"V1+1", "V1*2+3\r\nIF V2 EQ 1 THEN V1-1", "(5-8)*2^0^0."}) {
        SCOPED_TRACE(text);
        // A count of 0 takes the number of passes from the text itself and gives the program that
        // the stored counts must match.
        const Compiled counted = CompileStatement(text, kNumeric, 0);
        ASSERT_EQ(counted.result, 0);
        for (int stored : {1, 2, 3, 9}) {
            SCOPED_TRACE(stored);
            const Compiled out = CompileStatement(text, kNumeric, stored);
            EXPECT_EQ(out.result, 0);
            // A line compiled twice would show as extra instructions, a line left out as missing
            // ones.
            EXPECT_EQ(out.program.instructions.size(), counted.program.instructions.size());
            EXPECT_EQ(out.program.rewritten, counted.program.rewritten);
            EXPECT_EQ(out.program.sources, counted.program.sources);
        }
    }
}

// A silent check refuses the same statements, but some refusals still show their message. The
// cases here hold three of each sort.
TEST(RecodeStatementTest, SilentChecksShowOnlyTheMessagesThatAlwaysShow) {
    struct Silent {
        std::string text;
        RecodeTargetInfo target;
        bool shown;
    };
    const std::vector<Silent> cases{{"SEARCH(V8,\"DEBATE\")", kNumeric, true},
                                    {"MAX(V1)", kNumeric, true},
                                    {"V7 + 1", {5, 3}, true},
                                    {"(V1+V2", kNumeric, false},
                                    {"V1 + 12345678", kNumeric, false},
                                    {"IF V1 EQ 1", kNumeric, false}};
    for (const Silent& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingReporter reporter;
        ScopedReporter scope(reporter);
        // The fourth argument, false, asks for the silent check.
        const Compiled out = CompileStatement(c.text, c.target, 0, false);
        EXPECT_NE(out.result, 0);
        // Only the number of messages matters here; the wording for these statements is checked in
        // the table above.
        EXPECT_EQ(reporter.Entries().size(), c.shown ? 1u : 0u);
    }
}

TEST(RecodeStatementTest, TheWorkedExampleCompilesToItsFiveInstructions) {
    // The statement joins two comparisons with AND, uses a quoted name and has a function after
    // THEN.
    const Compiled out = CompileStatement("IF V1 GT 5 AND \"AGE\" LT 30 THEN SQR(V2)");
    ASSERT_EQ(out.result, 0);
    // IF is dropped and the quoted name gives way to its number; the rest stays as typed.
    EXPECT_EQ(out.program.rewritten[0], "V1 GT 5 AND V3 LT 30 THEN SQR(V2)");
    // Sources follow the text: V1, then V3, then V2.
    EXPECT_THAT(out.program.sources, ElementsAre(1, 3, 2));
    // Variable operands are numbered in another order than the sources. SQR is compiled first, so
    // V2 is operand 1, V1 is operand 2 and V3 is operand 3.
    EXPECT_THAT(out.program.columns, ElementsAre(2, 1, 3));
    using I = RecodeInstruction;
    // An instruction gives its target temporary, its operation, then the right operand before the
    // left, each as kind and value. SQR(V2) goes to temporary 1, V1 GT 5 to 2 and V3 LT 30 to 3.
    // The fourth joins 3 and 2 into 2, and the last combines the value in 1 with the condition in
    // 2. Compiling the parts in another order would change these numbers even if the statement
    // gave the same values.
    EXPECT_THAT(out.program.instructions,
                ElementsAre(I{1, 15, kOperandVariable, 1, kOperandNone, 0},
                            I{2, 28, kOperandConstant, 5, kOperandVariable, 2},
                            I{3, 29, kOperandConstant, 30, kOperandVariable, 3},
                            I{2, 33, kOperandTemp, 3, kOperandTemp, 2},
                            I{1, 34, kOperandTemp, 1, kOperandTemp, 2}));
    EXPECT_EQ(out.program.resultType, 1);
    EXPECT_EQ(out.program.numericTempCount, 1);
}

TEST(RecodeStatementTest, ProgramsHoldWhatTheStatementReads) {
    // Both spellings give one program.
    EXPECT_EQ(CompileStatement("v1+v2").program.instructions,
              CompileStatement("V1 + V2").program.instructions);
    // A bare operand becomes a copy: numeric for numbers, text for texts.
    const Compiled five = CompileStatement("5");
    // Guards the index used in the two checks below.
    ASSERT_EQ(five.program.instructions.size(), 1u);
    EXPECT_EQ(five.program.instructions[0].op, kSlotCopy);
    // A copy carries its only operand on the right side.
    EXPECT_EQ(five.program.instructions[0].rightValue, 5);
    // Parentheses around a lone operand add no instruction of their own.
    const Compiled name = CompileStatement("(V8)", kText);
    ASSERT_EQ(name.program.instructions.size(), 1u);
    EXPECT_EQ(name.program.instructions[0].op, kSlotAlphaCopy);
    // V8 holds text, so it is listed among the text sources.
    EXPECT_THAT(name.program.alphaSources, ElementsAre(8));
    // SEARCH words are kept as written, leading blank included.
    EXPECT_THAT(CompileStatement("SEARCH(V8, DEBATE)").program.searchTexts, ElementsAre(" DEBATE"));
    // The word IF inside the call is plain search text and starts no conditional line.
    EXPECT_THAT(CompileStatement("SEARCH(V8,IF ONLY)").program.searchTexts, ElementsAre("IF ONLY"));
    // V0, RND and NRD depend on the case's place.
    EXPECT_EQ(CompileStatement("V0*2").program.usesCasePosition, 1);
    EXPECT_EQ(CompileStatement("NRD(3)").program.usesCasePosition, 1);
    EXPECT_EQ(CompileStatement("V1*2").program.usesCasePosition, 0);
    // A seed of 0 takes the clock.
    const Compiled seeded = CompileStatement("RND(0)", kNumeric, 0, true, nullptr, 4242);
    // The last argument stands in for the clock and makes the seed predictable: the 0 in the
    // statement is replaced by 4242.
    EXPECT_EQ(seeded.program.instructions[0].rightValue, 4242);
    // A later bare operand adds nothing; a stored count of 3 passes over two lines compiles
    // each line once.
    EXPECT_EQ(CompileStatement("V1*2\r\nV2").program.instructions.size(), 1u);
    // Here the second line is an expression, not a lone operand, so it adds an instruction of its
    // own: two lines, two instructions.
    EXPECT_EQ(CompileStatement("V1*2\r\nV2+1", kNumeric, 3).program.instructions.size(), 2u);
    EXPECT_THAT(CompileStatement("V1*2\r\nV2+1", kNumeric, 3).program.sources,
                ElementsAre(1, 2));
    // 'V1*V2/V3' is V1*(V2/V3): the division is compiled first.
    const Compiled order = CompileStatement("V1*V2/V3");
    ASSERT_EQ(order.program.instructions.size(), 2u);
    // Working from the left would put the multiplication here; the first operation has to be the
    // division.
    EXPECT_EQ(order.program.instructions[0].op, 22);
}

// Positions from FindKeyword are 0-based and -1 means not found, unlike the 1-based positions of a
// refusal.
TEST(RecodeStatementTest, KeywordsInsideSearchCallsAreNotFound) {
    EXPECT_EQ(FindKeyword("IF", "SEARCH(V1,IF ONLY)"), -1);
    // SEARCH(V1,X) fills places 0 to 11 and a blank follows, so the IF outside the call is at 13.
    EXPECT_EQ(FindKeyword("IF", "SEARCH(V1,X) IF"), 13);
    EXPECT_EQ(FindKeyword("THEN", "IF V1 THEN 2"), 6);
    // A plain operand may stand in parentheses and use a lower-case letter, but a sign or an empty
    // group rules it out.
    EXPECT_TRUE(IsPlainOperand("(V5)"));
    EXPECT_TRUE(IsPlainOperand("t12"));
    EXPECT_FALSE(IsPlainOperand("-2"));
    EXPECT_FALSE(IsPlainOperand("( )"));
    std::string out;
    // The second argument picks the form: 1 writes a sum, 2 writes nested MA pairs. A return of 1
    // means that the text was expanded.
    EXPECT_EQ(ExpandRange("X,1,2,VX", 1, out), 1);
    EXPECT_EQ(out, "(V1+V2)");
    // A range must not start below 1: the 0 here and the -1 further down both return 0.
    EXPECT_EQ(ExpandRange("X,0,2,VX", 1, out), 0);
    EXPECT_EQ(ExpandRange("2,4", 2, out), 1);
    EXPECT_EQ(out, "(V2MA(V3MAV4))");
    EXPECT_EQ(ExpandRange("-1,4", 3, out), 0);
    // A range too large to write out returns -1, which keeps it apart from a range with a bad
    // start.
    EXPECT_EQ(ExpandRange("1,900000", 2, out), -1);
}

}  // namespace
}  // namespace tb::test
