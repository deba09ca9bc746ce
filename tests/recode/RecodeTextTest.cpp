// Variable references in custom statements: renumbering and quoted names.
#include <gtest/gtest.h>

#include "RecodeFixture.h"
#include "recode/RecodeText.h"

namespace tb::test {
namespace {

struct RenumberCase {
    std::string name;
    std::vector<std::pair<int, int>> moves;  // applied in order
    std::string statement;
    std::string expected;
};

TEST(RecodeTextTest, RenumberRewritesReferencesOutsideQuotes) {
    const std::vector<RenumberCase> cases{
        {"longer numbers and quotes kept",
         {{12, 15}},
         "IF V12 GT V120 THEN V12 = 1 \"V12\"",
         "IF V15 GT V120 THEN V15 = 1 \"V12\""},
        {"lower-case v and end of text", {{3, 4}}, "v3+V3", "v4+V4"},
        {"shorter number", {{12, 9}}, "V12*V12", "V9*V9"},
        {"longer number", {{9, 10}}, "V9+V99", "V10+V99"},
        {"moves do not chain", {{3, 4}, {4, 5}}, "V3+V4", "V4+V5"},
        {"swap", {{1, 2}, {2, 1}}, "V1-V2", "V2-V1"},
        {"unclosed quote ends the scan", {{1, 2}}, "V1+\"A V1", "V2+\"A V1"},
        {"name letters are not references", {{1, 2}}, "AV1 + SQRV1", "AV2 + SQRV2"},
        {"no reference", {{7, 8}}, "V17+V70", "V17+V70"},
        {"leading zeros read the same variable", {{1, 15}}, "v01+V001*V010", "v15+V15*V010"},
        {"case number V0 is no variable", {{1, 2}}, "V0+V00", "V0+V00"},
    };
    for (const RenumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string marked = c.statement, result = c.statement;
        for (auto [from, to] : c.moves) {
            RecodeEngine::RenumberVariableInStatement(from, to, marked, result);
            EXPECT_EQ(marked.size(), result.size());
        }
        EXPECT_EQ(result, c.expected);
    }
}

class QuotedNamesTest : public RecodeTest {};

TEST_F(QuotedNamesTest, KnownNamesBecomeVariableNumbers) {
    MakeVars(12);
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\"A12\"*2", "V12*2"},
        {"\"A1\"+\"A2\"", "V1+V2"},
        {"\"a1\"", "\"a1\""},
        {"\"\"+1", "\"\"+1"},
        {"\"NONE\" + \"A3", "\"NONE\" + \"A3"},
        {"V1", "V1"},
    };
    for (const auto& [statement, expected] : cases) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(ResolveQuotedNames(f, statement), expected);
    }
}

}  // namespace
}  // namespace tb::test
