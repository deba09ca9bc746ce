#include "WriterFixture.h"
#include "datastore/SavedVarName.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SavedVarNameTest : public WriterTest {
protected:
    void SetUp() override { MakeFile(20, 5); }
};

// Rs1:V12, Rs2:V12 ... Rs9:V12, RsA:V12 ... RsZ:V12: each taken in turn; then the message.
TEST_F(SavedVarNameTest, GivesThe35NamesInTurnThenTheMessage) {
    std::vector<std::string> expected;
    for (char c : std::string("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        expected.push_back(std::string("Rs") + c + ":V12");
    ASSERT_EQ(expected.size(), 35u);
    for (const std::string& want : expected) {
        std::string name;
        ASSERT_EQ(MakeSavedVarName(f, "Rs", 12, name), 1);
        EXPECT_EQ(name, want);
        Put(MakeSpec(name, StorageKind::Float32));
    }
    EXPECT_THAT(reporter.Texts(), IsEmpty());
    std::string name = "unchanged";
    EXPECT_EQ(MakeSavedVarName(f, "Rs", 12, name), 0);
    EXPECT_EQ(name, "unchanged");
    EXPECT_THAT(reporter.Texts(), ElementsAre(kTooManySavedMessage));
    ExpectSound();
}

// A name in use in the middle is skipped; numbers of 1000 and above drop the colon.
TEST_F(SavedVarNameTest, SkipsTakenNamesAndShortensLargeNumbers) {
    Put(MakeSpec("Pi1:V7", StorageKind::Float32));
    Put(MakeSpec("Pi2:V7", StorageKind::Float32));
    Put(MakeSpec("Pi4:V7", StorageKind::Float32));
    std::string name;
    ASSERT_EQ(MakeSavedVarName(f, "Pi", 7, name), 1);
    EXPECT_EQ(name, "Pi3:V7");
    ASSERT_EQ(MakeSavedVarName(f, "Ft", 999, name), 1);
    EXPECT_EQ(name, "Ft1:V999");
    ASSERT_EQ(MakeSavedVarName(f, "Ft", 1000, name), 1);
    EXPECT_EQ(name, "Ft1V1000");
    EXPECT_THAT(reporter.Texts(), IsEmpty());
}

}  // namespace
}  // namespace tb::test
