// The description of every kind of stored recode, short and full, word for word.
#include <gtest/gtest.h>

#include "RecodeFixture.h"
#include "datastore/FixedAreaOps.h"

namespace tb::test {
namespace {

// One entry becomes one variable with a stored recode. The name only labels a failure, shortText
// is compared with the description asked for with true as the last argument, and fullText with the
// one asked for with false.
struct DescribeCase {
    std::string name;
    RecodeInfo recode;
    std::string shortText;
    std::string fullText;
};

// Variable 4 is the single source, so the lag and difference texts in the table below name
// variable 4. Payload gives a pointer into r, so the kind is set on the recode that is returned.
RecodeInfo WithTime(std::int32_t kind) {
    RecodeInfo r = MakeRecode(kRecodeTime, {4}, {}, {4});
    r.Payload<TimeRecodeInfo>()->timeKind = kind;
    return r;
}

RecodeInfo WithTransform(std::int32_t type) {
    RecodeInfo r = MakeRecode(kRecodeTransform, {6}, {}, {6});
    r.Payload<TransformRecodeInfo>()->type = type;
    return r;
}

// The statement is stored as it stands, without being compiled here, so the description can be
// compared with the same text, line breaks included.
RecodeInfo WithStatement(const std::string& text) {
    RecodeInfo r = MakeRecode(kRecodeCustom, {1}, {}, {1});
    r.Payload<CustomRecodeInfo>()->statement = text;
    return r;
}

// Range i runs from 10(i - 1) to 10i - 0.5: the first is 0.0 to 9.5 and the third 20.0 to 29.5.
// The bounds end in .0 or .5, so one decimal prints them exactly.
RecodeInfo WithRanges(int n) {
    RecodeInfo r = MakeRecode(kRecodeCollapse, {3}, {}, {3});
    for (int i = 1; i <= n; ++i)
        r.Payload<CollapseRecodeInfo>()->ranges.push_back(
            {static_cast<std::int16_t>(i), 10.0f * (i - 1), 10.0f * i - 0.5f});
    return r;
}

// A case's place in this list decides its variable: the first is stored at variable 1, the next at
// 2, and so on. The test makes as many variables as there are cases, so a new entry needs no other
// change.
std::vector<DescribeCase> Cases() {
    // The last line has no line break, which is why the full text below can simply end with this
    // string. Six lines are more than the short form shows.
    const std::string six =
        "IF V1 EQ 1 THEN 1\r\nIF V1 EQ 2 THEN 2\r\nIF V1 EQ 3 THEN 3\r\n"
        "IF V1 EQ 4 THEN 4\r\nIF V1 EQ 5 THEN 5\r\nIF V1 EQ 6 THEN 6";
    // This one does end with a line break after its fourth line. Its short and full texts are the
    // same, so that closing break must not count as a fifth line and bring on the shortened form.
    const std::string four =
        "IF V1 EQ 1 THEN 1\r\nIF V1 EQ 2 THEN 2\r\nIF V1 EQ 3 THEN 3\r\n"
        "IF V1 EQ 4 THEN 4\r\n";
    std::vector<DescribeCase> c;
    const std::string rate =
        "Recode: Rate using variable 9 as numerator and variable 4 as denominator.";
    // The two filled lists hold the same variables in different orders, so the text shows which
    // one is followed. Here it is the last list, {9, 4}: 9 is the numerator and 4 the denominator.
    c.push_back({"rate", MakeRecode(kRecodeRate, {4, 9}, {}, {9, 4}), rate, rate});
    const std::string sum = "Recode: Sum/average using the following variables: 3, 5, 8";
    // Unlike the rate, the text follows the first list, 3, 5, 8, and not the last one, 8, 3, 5.
    // The typology below does the same.
    c.push_back({"sum", MakeRecode(kRecodeSum, {3, 5, 8}, {}, {8, 3, 5}), sum, sum});
    const std::string typ = "Recode: Typology based on variables 2 and 3 and 7";
    c.push_back({"typology", MakeRecode(kRecodeTypology, {2, 3, 7}, {}, {7, 2, 3}), typ, typ});
    const std::string rank = "Recode: Rank based on variable 6";
    c.push_back({"rank", MakeRecode(kRecodeRank, {6}, {}, {6}), rank, rank});
    const std::string z = "Recode: Z-Score based on variable 5";
    c.push_back({"z-score", MakeRecode(kRecodeZScore, {5}, {}, {5}), z, z});
    // The dummy type has no word, so its expected text keeps both surrounding spaces: "Recode:",
    // two spaces, then "based on variable 6".
    const std::vector<std::pair<std::int32_t, std::string>> transforms{
        {kTransformDummy, ""},
        {kTransformSquare, "Square"},
        {kTransformCube, "Cube"},
        {kTransformLog, "Log"},
        {kTransformSquareRoot, "Square Root"},
        {kTransformReciprocal, "Reciprocal"}};
    for (const auto& [type, word] : transforms) {
        const std::string t = "Recode: " + word + " based on variable 6";
        c.push_back({"transformation " + std::to_string(type), WithTransform(type), t, t});
    }
    // Kinds 4 and 5 have no words of their own, so their text stops after "Time recode: " with the
    // trailing space kept.
    const std::vector<std::pair<std::int32_t, std::string>> times{
        {1, "trend"},
        {2, "quadratic trend"},
        {3, "cubic trend"},
        {4, ""},
        {5, ""},
        {6, "lag of variable 4"},
        {7, "first difference of variable 4"},
        {8, "log difference of variable 4"}};
    for (const auto& [kind, words] : times) {
        const std::string t = "Recode: Time recode: " + words;
        c.push_back({"time " + std::to_string(kind), WithTime(kind), t, t});
    }
    // The short form keeps four lines and is cut just before the fourth line's "\n", so it ends in
    // a lone "\r". The heading changes too: the hint to print the variable appears only in the
    // shortened text.
    c.push_back(
        {"custom of six lines", WithStatement(six),
         "Recode: Custom recode (print variable to see full description):\n"
         "IF V1 EQ 1 THEN 1\r\nIF V1 EQ 2 THEN 2\r\nIF V1 EQ 3 THEN 3\r\nIF V1 EQ 4 THEN 4\r",
         "Recode: Custom recode:\n" + six});
    c.push_back({"custom of four lines", WithStatement(four), "Recode: Custom recode:\n" + four,
                 "Recode: Custom recode:\n" + four});
    c.push_back({"custom of one line", WithStatement("V1*2"), "Recode: Custom recode:\nV1*2",
                 "Recode: Custom recode:\nV1*2"});
    // These four categories are all the short form shows of six. The full form repeats them and
    // goes on with categories 5 and 6.
    const std::string ranges6 =
        "\nCategory 1 contains 0.0 to 9.5\nCategory 2 contains 10.0 to 19.5"
        "\nCategory 3 contains 20.0 to 29.5\nCategory 4 contains 30.0 to 39.5";
    c.push_back(
        {"collapse of six ranges", WithRanges(6),
         "Recode: Collapse of variable 3(print variable to see full description):" + ranges6,
         "Recode: Collapse of variable 3:" + ranges6 +
             "\nCategory 5 contains 40.0 to 49.5\nCategory 6 contains 50.0 to 59.5"});
    c.push_back({"collapse of two ranges", WithRanges(2),
                 "Recode: Collapse of variable 3:\nCategory 1 contains 0.0 to 9.5"
                 "\nCategory 2 contains 10.0 to 19.5",
                 "Recode: Collapse of variable 3:\nCategory 1 contains 0.0 to 9.5"
                 "\nCategory 2 contains 10.0 to 19.5"});
    return c;
}

class RecodeDescribeTest : public RecodeTest {};

// All recodes are stored before the first is described, so each description is read from a file
// that holds the others as well, and a mix-up between variables would show.
TEST_F(RecodeDescribeTest, EveryKindShortAndFull) {
    const std::vector<DescribeCase> cases = Cases();
    MakeVars(static_cast<int>(cases.size()));
    // One decimal for the variables, which the collapse bounds follow.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The list counts from 0 and variables from 1.
        const int v = static_cast<int>(i) + 1;
        VarRecord rec = Record(v);
        rec.width = 1;
        std::array<std::uint8_t, VarRecord::kBytes> bytes{};
        rec.Encode(bytes.data());
        ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, bytes, v), 1);
        ASSERT_EQ(engine.PutRecode(f, cases[i].recode, v, false), 1);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int v = static_cast<int>(i) + 1;
        std::string text;
        // The same string is used for both calls, so the second must replace the first text and
        // not add to it.
        engine.DescribeRecode(f, v, text, true);
        EXPECT_EQ(text, cases[i].shortText);
        engine.DescribeRecode(f, v, text, false);
        EXPECT_EQ(text, cases[i].fullText);
    }
    EXPECT_TRUE(reporter.Empty());
}

// Variable 1 holds a recode of kind none, 2 holds a macro, 3 and 4 are given no recode here, and 9
// lies beyond the four variables made. In all five cases the caller's string must come back
// unchanged.
TEST_F(RecodeDescribeTest, NoDescribedRecodeLeavesTheTextAlone) {
    MakeVars(4);
    ASSERT_EQ(engine.PutRecode(f, MakeRecode(kRecodeNone, {}, {3}, {}), 1, false), 1);
    RecodeInfo macro = MakeRecode(kRecodeMacro, {}, {}, {});
    macro.Payload<MacroRecodeInfo>()->action = 1;
    ASSERT_EQ(engine.PutRecode(f, macro, 2, false), 1);
    for (int v : {1, 2, 3, 4, 9}) {
        SCOPED_TRACE(v);
        std::string text = "caller's text";
        engine.DescribeRecode(f, v, text, false);
        EXPECT_EQ(text, "caller's text");
    }
}

}  // namespace
}  // namespace tb::test
