// The folder of a survey's own files: the folder its settings recorded while it is there, the
// folder of the data set once the survey was moved away from it (or copied to another
// computer), and the user told so once in each opening; and told too when the recorded folder
// is used for a data set kept elsewhere (a copy beside the survey, or a moved survey whose old
// folder name another survey has taken since).
#include <gmock/gmock.h>

#include <fstream>

#include "DocumentFixture.h"
#include "platform/Text.h"
#include "support/SurveyMaster.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace tb::test {
namespace {

std::string Slash(const fs::path& p) { return p.string() + "/"; }
// A folder as the settings record it: in Windows-1252.
std::string Recorded(const fs::path& p) {
    return Utf8ToCp1252(p.string());
}

TEST(SurveyFolderChoice, RecordedFolderWhileItIsThereElseTheDataSetsOwn) {
    ScratchDir dir;
    const fs::path made = dir / "Enquête";  // where the wizard made it
    const fs::path moved = dir / "Enquête déplacée";
    fs::create_directories(made);
    fs::create_directories(moved);
    fs::create_directories(dir / "copy");
    std::ofstream(dir / "plain") << "not a folder";
    fs::create_directory_symlink(made, dir / "raccourci");
    struct Case {
        const char* name;
        std::string recorded;
        fs::path dataSet;
        std::string folder;
        bool moved;
        std::string elsewhere;  // the data set's own folder, when the recorded one is used
    };
    const Case cases[] = {
        {"copied beside it on this computer", Recorded(made), dir / "copy" / "POLL.tb4",
         Slash(made), false, Slash(dir / "copy")},
        {"recorded with its separator", Recorded(made) + "/", made / "POLL.tb4", Slash(made),
         false, ""},
        {"its own folder through a link", Recorded(made) + "/", dir / "raccourci" / "POLL.tb4",
         Slash(made), false, ""},
        {"recorded through a link to its own folder", Recorded(dir / "raccourci") + "/",
         made / "POLL.tb4", Slash(dir / "raccourci"), false, ""},
        {"moved: the recorded folder is gone", Recorded(dir / "Enquête ancienne") + "/",
         moved / "POLL.tb4", Slash(moved), true, ""},
        {"from another computer", "C:\\Sondages\\Enqu\xEAte\\", moved / "POLL.tb4", Slash(moved),
         true, ""},
        {"the recorded name is a file now", Slash(dir / "plain"), dir / "copy" / "POLL.tb4",
         Slash(dir / "copy"), true, ""},
        {"nothing recorded", "", moved / "POLL.tb4", "", false, ""},
        {"gone, and no file to go by", Slash(dir / "gone"), fs::path(), Slash(dir / "gone"), false,
         ""},
        {"there, and no file to go by", Recorded(made) + "/", fs::path(), Slash(made), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SurveyFolderChoice got = ChooseSurveyFolder(c.recorded, c.dataSet);
        EXPECT_EQ(got.folder, c.folder);
        EXPECT_EQ(got.moved, c.moved);
        EXPECT_EQ(got.elsewhere, c.elsewhere);
    }
    // Choosing makes nothing.
    EXPECT_FALSE(fs::exists(dir / "Enquête ancienne"));
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

class SurveyFolderDocTest : public DocumentTest {
protected:
    SurveyFolderDocTest() {
        doc.SetSurveySettingsFactory(SurveySettingsMaker());
        fs::create_directories(made);
        MakeSurveyMaster(made);
    }
    std::vector<std::string> Told() const {
        std::vector<std::string> out;
        for (const auto& e : reporter.Entries())
            if (e.caption == kSurveyFolderMovedCaption) out.push_back(e.text);
        return out;
    }

    const fs::path made = dir / "Enquête";
};

TEST_F(SurveyFolderDocTest, AMovedSurveyUsesItsOwnFolderAndSaysSoOncePerOpening) {
    const fs::path moved = dir / "Enquête déplacée";
    fs::rename(made, moved);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Open(moved / "POLL.tb4");
        EXPECT_EQ(SurveyFolderOf(doc), Slash(moved));
        EXPECT_EQ(SurveyFolderOf(doc), Slash(moved));
        ASSERT_EQ(Told().size(), 1u);
        EXPECT_THAT(Told()[0], HasSubstr(Utf8ToMessageText(made.string())));
        EXPECT_THAT(Told()[0], HasSubstr(Utf8ToMessageText(moved.string())));
        EXPECT_EQ(reporter.Entries().size(), 1u);
        // The record is the user's to change: nothing is written, the file stays unmodified.
        EXPECT_EQ(doc.surveySettings->SurveyFolder(), Recorded(made) + "/");
        EXPECT_FALSE(doc.IsModified());
        doc.CloseDataSet();
        reporter.Clear();
    }
    EXPECT_FALSE(fs::exists(made));
}

// A moved survey opened through a link to its file (a shortcut on the desktop) works in the
// folder the file is in, not the link's.
TEST_F(SurveyFolderDocTest, AMovedSurveyOpenedThroughALinkUsesItsFilesOwnFolder) {
    const fs::path moved = dir / "Enquête déplacée", desk = dir / "Bureau";
    fs::rename(made, moved);
    fs::create_directories(desk);
    fs::create_symlink(moved / "POLL.tb4", desk / "Sondage.tb4");
    Open(desk / "Sondage.tb4");
    EXPECT_EQ(SurveyFolderOf(doc), Slash(moved));
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0], SurveyFolderMovedText(Recorded(made) + "/", Slash(moved)));
    EXPECT_FALSE(fs::exists(made));
}

// The recorded folder is there but the data set is not in it: a copy beside the survey, or a
// survey moved away whose old folder name a new survey has taken since. The recorded folder
// is still used, and the user is told so once in each opening, both folders named; nothing is
// written and the file stays unmodified.
TEST_F(SurveyFolderDocTest, ARecordedFolderUsedForADataSetElsewhereIsToldOncePerOpening) {
    struct Row {
        const char* name;
        bool taken;  // moved away, and a new survey made under the old folder's name
    };
    for (const Row& row : {Row{"copied beside it", false}, Row{"its old name taken", true}}) {
        SCOPED_TRACE(row.name);
        const fs::path own = dir / (row.taken ? "Enquête déplacée" : "Enquête copie");
        PlaceSurveyAway(made, own, row.taken);
        const auto theirs = ReadBytes(made / (row.taken ? "NOUVEAU.ss4" : "POLL.ss4"));
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            Open(own / "POLL.tb4");
            EXPECT_EQ(SurveyFolderOf(doc), Slash(made));
            EXPECT_EQ(SurveyFolderOf(doc), Slash(made));
            ASSERT_EQ(Told().size(), 1u);
            EXPECT_EQ(Told()[0], SurveyFolderElsewhereText(Slash(made), Slash(own)));
            EXPECT_THAT(Told()[0], HasSubstr(Utf8ToMessageText(made.string())));
            EXPECT_THAT(Told()[0], HasSubstr(Utf8ToMessageText(own.string())));
            EXPECT_EQ(reporter.Entries().size(), 1u);
            EXPECT_EQ(doc.surveySettings->SurveyFolder(), Recorded(made) + "/");
            EXPECT_FALSE(doc.IsModified());
            doc.CloseDataSet();
            reporter.Clear();
        }
        EXPECT_EQ(ReadBytes(made / (row.taken ? "NOUVEAU.ss4" : "POLL.ss4")), theirs);
        fs::remove_all(made);
        fs::remove_all(own);
        fs::create_directories(made);
        MakeSurveyMaster(made);
    }
}

// Another survey's master in a folder: a survey data set (version 104) that is not the one
// given, by any name of it; password files and plain data sets are no survey.
TEST(OtherSurvey, IsASurveyDataSetOtherThanTheOneGiven) {
    ScratchDir dir;
    const fs::path mine = dir / "mine", theirs = dir / "theirs";
    fs::create_directories(mine);
    fs::create_directories(theirs);
    MakeSurveyMaster(mine);
    fs::create_directory_symlink(mine, dir / "link");
    EXPECT_EQ(OtherSurveyIn(mine, mine / "POLL.tb4"), fs::path());
    EXPECT_EQ(OtherSurveyIn(dir / "link", mine / "POLL.tb4"), fs::path());
    EXPECT_EQ(OtherSurveyIn(mine, dir / "link" / "POLL.tb4"), fs::path());
    EXPECT_EQ(OtherSurveyIn(dir / "gone", mine / "POLL.tb4"), fs::path());
    // A copy of it elsewhere is another file: the folder it was copied from is the other's.
    EXPECT_EQ(OtherSurveyIn(mine, theirs / "POLL.tb4"), mine / "POLL.tb4");
    // Plain data sets, a password file made from a survey, and a folder named .tb4 are none.
    MakeDataSet(theirs / "plain.tb4");
    DataSetShape survey;
    survey.version = 104;
    MakeDataSet(theirs / "password.tb4", survey);
    fs::create_directories(theirs / "folder.tb4");
    std::ofstream(theirs / "short.tb4") << "x";
    EXPECT_EQ(OtherSurveyIn(theirs, mine / "POLL.tb4"), fs::path());
    MakeDataSet(theirs / "Élèves.TB4", survey);
    EXPECT_EQ(OtherSurveyIn(theirs, mine / "POLL.tb4"), theirs / "Élèves.TB4");
}

}  // namespace
}  // namespace tb::test
