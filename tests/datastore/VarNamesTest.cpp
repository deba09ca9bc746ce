#include "VarsFixture.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/VarNames.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class VarNamesTest : public VarsTest {
protected:
    void SetUp() override {
        MakeFile();
        AddVar("AGE");
        AddVar("Sex");
        AddVar("INCOME");
        ASSERT_EQ(f.LoadNameCache(), 0);
    }
};

// The cases in the order the checks run: the first rule that applies gives the answer.
TEST_F(VarNamesTest, NameRulesInCheckOrder) {
    struct Case {
        const char* name;
        int result;
        const char* message;  // nullptr: none
    };
    const Case cases[] = {
        {"", -1, nullptr},
        {"   ", -1, nullptr},  // stored as blanks it would read back empty
        {"undefined", -1, kReservedNameMessage},
        {"Undefined", 0, nullptr},
        {"UNDEFINED", 0, nullptr},
        {"undefinedXYZ", -1, kNameLengthMessage},
        {"1st", -1, kNameDigitMessage},
        {"9\"quoted", -1, kNameDigitMessage},
        {"say\"hi", -1, kNameQuoteMessage},
        {"\"ELEVENCHARS", -1, kNameQuoteMessage},
        {"ABCDEFGHIJ", 0, nullptr},
        {"ABCDEFGHIJK", -1, kNameLengthMessage},
        {"AGE", 1, nullptr},
        {"Sex", 2, nullptr},
        {"SEX", 0, nullptr},       // case matters
        {"INCOME  ", 3, nullptr},  // the stored name has no trailing blanks
        {"INCOM", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        EXPECT_EQ(ValidateVarName(f, c.name), c.result);
        if (c.message)
            EXPECT_THAT(reporter.Texts(), ElementsAre(c.message));
        else
            EXPECT_TRUE(reporter.Empty());
    }
}

TEST_F(VarNamesTest, SeesNamesAddedOrRenamedAfterTheCacheWasLoaded) {
    EXPECT_EQ(ValidateVarName(f, "WEIGHT"), 0);
    AddVar("WEIGHT");
    EXPECT_EQ(f.lastCached, 3);
    EXPECT_EQ(ValidateVarName(f, "WEIGHT"), 4);
    // A variable renamed in place inside the cached range.
    const std::string renamed = "REGION    ";
    ASSERT_EQ(
        PutFixedRecord(f, kNamesArea, std::vector<std::uint8_t>(renamed.begin(), renamed.end()), 2),
        1);
    EXPECT_EQ(ValidateVarName(f, "REGION"), 2);
    EXPECT_EQ(ValidateVarName(f, "Sex"), 0);
    EXPECT_THAT(Violations(), IsEmpty());
}

TEST_F(VarNamesTest, FindNameContaining) {
    AddVar("SEXRATIO");
    EXPECT_EQ(FindVarNameContaining(f, 1, "sex"), 2);
    EXPECT_EQ(FindVarNameContaining(f, 3, "sex"), 4);
    EXPECT_EQ(FindVarNameContaining(f, 5, "sex"), 0);
    EXPECT_EQ(FindVarNameContaining(f, 0, "com"), 3);
    EXPECT_EQ(FindVarNameContaining(f, 1, ""), 0);
    EXPECT_EQ(FindVarNameContaining(f, 1, "xyz"), 0);
    // Only the first 10 characters of the text count.
    EXPECT_EQ(FindVarNameContaining(f, 1, "SEXRATIO and more"), 0);
    EXPECT_EQ(FindVarNameContaining(f, 1, "EXRATIO   beyond"), 0);
    EXPECT_EQ(FindVarNameContaining(f, 1, "XRATIO"), 4);
}

}  // namespace
}  // namespace tb::test
