// Map templates of the new-file wizard: the list from both Map folders, and the map file made
// as an untitled working copy of a template that itself stays as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../../../shell/DocumentFixture.h"
#include "datastore/Invariants.h"
#include "fileops/newfile/NewFileWizard.h"
#include "fileops/newfile/wizard/WizardMaps.h"
#include "settings/Folders.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WizardMapsTest : public DocumentTest {
protected:
    void SetUp() override {
        SetUserFolder(dir / "user");
        SetProgramFolder(dir / "program");
    }
    void TearDown() override {
        SetUserFolder({});
        SetProgramFolder({});
        DocumentTest::TearDown();
    }
    static fs::path Make(const fs::path& folder, const std::string& file) {
        fs::create_directories(folder);
        MakeDataSet(folder / file);
        return folder / file;
    }
};

TEST_F(WizardMapsTest, TemplatesComeFromTheUsersFolderFirstInAnyCase) {
    EXPECT_TRUE(ListMapTemplates().empty()) << "no folder at all: the page says so";
    Make(ProgramFolder() / "Map", "STATES.mpf");
    Make(ProgramFolder() / "Map", "WORLD.MPF");
    Make(ProgramFolder() / "Map", "NOTES.tb4");
    Make(UserFolder() / "Map", "STATES.mpf");
    Make(UserFolder() / "Map", "COUNTY.Mpf");
    std::vector<std::string> names;
    std::vector<fs::path> paths;
    for (const MapTemplate& m : ListMapTemplates()) names.push_back(m.name), paths.push_back(m.path);
    EXPECT_EQ(names, (std::vector<std::string>{"COUNTY", "STATES", "WORLD"}));
    EXPECT_EQ(paths[1], UserFolder() / "Map" / "STATES.mpf");
    EXPECT_TRUE(MapTemplateDescription(paths[2]).has_value());
    std::ofstream(UserFolder() / "Map" / "BROKEN.mpf") << "no data set";
    EXPECT_FALSE(MapTemplateDescription(UserFolder() / "Map" / "BROKEN.mpf"));
}

TEST_F(WizardMapsTest, MapFileIsAnUntitledWorkingCopyAndTheTemplateStaysAsItWas) {
    const fs::path templ = Make(ProgramFolder() / "Map", "STATES.mpf");
    const std::string before = Bytes(templ);
    ASSERT_TRUE(MakeMapFile(doc, templ, "Income by state"));
    DataSetFile& f = doc.dataSet;
    EXPECT_EQ(f.header.Description(), std::string("Income by state").append(65, ' '));
    EXPECT_EQ(f.header.NumVars(), 2);
    EXPECT_EQ(f.header.NumCases(), 5);
    EXPECT_EQ(doc.title, "Untitled");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(f.needsNewName, 1);
    EXPECT_TRUE(f.sourcePath.empty());
    EXPECT_TRUE(CheckInvariants(f).empty());
    const fs::path work = f.workFileName;
    ASSERT_TRUE(fs::exists(work));
    EXPECT_EQ(Bytes(templ), before);

    DiscardWizardFile(doc);
    EXPECT_FALSE(fs::exists(work));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Bytes(templ), before);
}

TEST_F(WizardMapsTest, AnUnreadableTemplateLeavesTheDocumentEmpty) {
    fs::create_directories(ProgramFolder() / "Map");
    const fs::path bad = ProgramFolder() / "Map" / "BROKEN.mpf";
    std::ofstream(bad) << "no data set";
    EXPECT_FALSE(MakeMapFile(doc, bad, "x"));
    EXPECT_FALSE(reporter.Empty());
    EXPECT_EQ(doc.dataSet.open, 0);
    EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
}  // namespace tb::test
