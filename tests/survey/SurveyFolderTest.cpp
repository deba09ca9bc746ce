// The folder of a survey's own files: the folder its settings recorded while it is there, the
// folder of the data set once the survey was moved away from it (or copied to another
// computer), and the user told so once in each opening.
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
    struct Case {
        const char* name;
        std::string recorded;
        fs::path dataSet;
        std::string folder;
        bool moved;
    };
    const Case cases[] = {
        {"copied beside it on this computer", Recorded(made), dir / "copy" / "POLL.tb4",
         Slash(made), false},
        {"recorded with its separator", Recorded(made) + "/", made / "POLL.tb4", Slash(made),
         false},
        {"moved: the recorded folder is gone", Recorded(dir / "Enquête ancienne") + "/",
         moved / "POLL.tb4", Slash(moved), true},
        {"from another computer", "C:\\Sondages\\Enqu\xEAte\\", moved / "POLL.tb4", Slash(moved),
         true},
        {"the recorded name is a file now", Slash(dir / "plain"), dir / "copy" / "POLL.tb4",
         Slash(dir / "copy"), true},
        {"nothing recorded", "", moved / "POLL.tb4", "", false},
        {"gone, and no file to go by", Slash(dir / "gone"), fs::path(), Slash(dir / "gone"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SurveyFolderChoice got = ChooseSurveyFolder(c.recorded, c.dataSet);
        EXPECT_EQ(got.folder, c.folder);
        EXPECT_EQ(got.moved, c.moved);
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

TEST_F(SurveyFolderDocTest, ACopyWhoseRecordedFolderStillExistsKeepsIt) {
    fs::copy(made, dir / "copie", fs::copy_options::recursive);
    Open(dir / "copie" / "POLL.tb4");
    EXPECT_EQ(SurveyFolderOf(doc), Slash(made));
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

}  // namespace
}  // namespace tb::test
