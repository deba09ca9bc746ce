// The settings File Settings edits: read from the header, applied only when asked, and the
// texts and paths built from the header.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/DataSetMaker.h"
#include "datastore/Dates.h"
#include "dialogs/FileNotesText.h"
#include "dialogs/FileSettingsRules.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

class FileSettingsRulesTest : public ::testing::Test {
protected:
    ScratchDir dir;
    DataSetFile f;

    void Open(const DataSetShape& def = {}) {
        const fs::path path = dir / "data.tb4";
        MakeDataSet(path, def);
        ASSERT_TRUE(f.file.Open(path, BinFile::Mode::Read));
        ASSERT_EQ(f.ReadHeader(), 0);
        ASSERT_EQ(f.LoadNameCache(), 0);
    }
};

TEST_F(FileSettingsRulesTest, MissingNamesAreCutPaddedAndSwitchTheFlag) {
    Open();
    using Names = std::array<std::string, kMissingNameCount>;
    EXPECT_TRUE(ApplyMissingNames(f, Names{"Refused   ", "Don't know it", "", "", "", "NA"}));
    EXPECT_EQ(f.missingNames[0], "Refused");
    EXPECT_EQ(f.missingNames[1], "Don't know");
    EXPECT_EQ(f.header.MissingName(0), "Refused   ");
    EXPECT_EQ(f.header.MissingName(1), "Don't know");
    EXPECT_EQ(f.header.MissingName(5), "NA        ");
    EXPECT_EQ(f.missingNamesPresent, 1);

    EXPECT_FALSE(ApplyMissingNames(f, Names{"Refused", "Don't know", "", "", "", "NA  "}))
        << "trailing blanks alone change nothing";

    EXPECT_TRUE(ApplyMissingNames(f, Names{}));
    EXPECT_EQ(f.missingNamesPresent, 0);
    EXPECT_EQ(f.header.MissingName(0), std::string(10, ' '));
    f.UnpackMissingNames();
    EXPECT_EQ(f.missingNamesPresent, 0) << "the header agrees with the unpacked names";
}

TEST_F(FileSettingsRulesTest, NothingChangesUntilApplied) {
    Open({.vars = {{"AGE"}, {"WHO", StorageKind::FixedText, 8}}});
    f.header.SetCaseNameVar(2);
    const auto before = f.header.bytes;
    const FileSettingsValues shown = ReadFileSettings(f);
    FileSettingsValues edited = FullFormSettings(f);
    EXPECT_EQ(edited, shown);
    EXPECT_FALSE(FileSettingsChange(f, shown, edited));
    EXPECT_FALSE(ApplyFileSettings(f, shown, edited));

    edited.description = "Poll of 2026" + std::string(80, ' ');
    edited.weightVar = 1;
    edited.labelSetting = kLabelsEnhanced;
    edited.missingNames[2] = "Refused";
    EXPECT_TRUE(FileSettingsChange(f, shown, edited));
    EXPECT_EQ(f.header.bytes, before) << "asking changes nothing";
    EXPECT_TRUE(ApplyFileSettings(f, shown, edited));
    EXPECT_EQ(f.header.Description(), "Poll of 2026" + std::string(68, ' '));
    EXPECT_EQ(f.header.WeightVar(), 1);
    EXPECT_EQ(f.header.LabelSetting(), kLabelsEnhanced);
    EXPECT_EQ(f.header.MissingName(2), "Refused   ");
    EXPECT_EQ(f.header.CaseNameVar(), 2);
}

TEST_F(FileSettingsRulesTest, FullFormDropsCaseNameOverLimitAndFollowsDates) {
    Open({.cases = kMaxCaseNameCases + 1,
          .caseCapacity = kMaxCaseNameCases + 5,
          .vars = {{"AGE"}, {"WHO", StorageKind::FixedText, 4}}});
    f.header.SetCaseNameVar(2);
    EXPECT_EQ(FullFormSettings(f).caseNameVar, 0);
    EXPECT_EQ(f.header.CaseNameVar(), 2) << "only the dialog's copy loses it";

    f.file.Close();
    const fs::path path = dir / "years.tb4";
    MakeDataSet(path, {.vars = {{"YEAR", StorageKind::DateText, 4}, {"GDP"}}});
    PatchF32(path, I32At(ReadBytes(path), 220) + 32, static_cast<float>(kDateYear));
    DataSetFile years;
    ASSERT_TRUE(years.file.Open(path, BinFile::Mode::Read));
    ASSERT_EQ(years.ReadHeader(), 0);
    years.header.SetCaseNameVar(1);
    EXPECT_EQ(FullFormSettings(years).timeFile, kDateYear);
    EXPECT_EQ(years.header.TimeFile(), 0);
}

TEST(FileSettingsTexts, NoteAndLocation) {
    DataSetHeader h;
    h.SetDefaults();
    EXPECT_EQ(FileSettingsNote(h), "");
    h.SetSubsetFile(1);
    EXPECT_EQ(FileSettingsNote(h), "Subset file.");
    h.SetMapAttached(1);
    h.SetMapName("USA");
    EXPECT_EQ(FileSettingsNote(h), "Map attached:  USA     \r\nSubset file.");

    struct Case {
        const char* path;
        const char* text;
    };
    for (const Case& c : {
             Case{"/home/ann/surveys/Poll7/POLL.tb4",
                  "Disk = /\r\nPath = /home/ann/surveys/\r\nFolder = Poll7"},
             Case{"/Poll7/POLL.tb4", "Disk = /\r\nPath = /\r\nFolder = Poll7"},
             Case{"/POLL.tb4", "Disk = /\r\nPath = /\r\nFolder = "},
             Case{"C:\\Data\\Poll7\\POLL.tb4", "Disk = C:\r\nPath = \\Data\\\r\nFolder = Poll7"},
             Case{"\\\\server\\share\\Poll7\\POLL.tb4",
                  "Network Disk = \\\\server\r\nPath = \\share\\\r\nFolder = Poll7"},
             Case{"POLL.tb4", "Disk = \r\nPath = \r\nFolder = "},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LocationText(c.path), c.text);
    }
}

TEST(FileSettingsTexts, EventFileNameMustStayInItsFolder) {
    const fs::path folder = "/opt/tabulor/Event";
    EXPECT_EQ(EventFilePath(folder, "WARS"), folder / "WARS.evt");
    for (const char* name : {"", ".", "..", "../passwd", "a/b", "a\\b", "/etc/x", "C:x", "x..y"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(EventFilePath(folder, name).empty());
    }
}

TEST(FileNotesText, LineEndsAndLimit) {
    EXPECT_EQ(NotesForDisplay("one\r\ntwo\rthree\n"), "one\ntwo\nthree\n");
    EXPECT_EQ(NotesForDisplay(std::string("kept\0dropped", 12)), "kept");
    EXPECT_EQ(NotesForStore("one\ntwo", 100), "one\r\ntwo");
    EXPECT_EQ(NotesForStore("one\ntwo", 4), "one") << "never half a line end";
    EXPECT_EQ(NotesForStore("one\ntwo", 6), "one\r\nt");
    const std::string stored = "Collected 1977.\r\nSource: census.";
    EXPECT_EQ(NotesForStore(NotesForDisplay(stored), 1000), stored);
}

}  // namespace
}  // namespace tb::test
