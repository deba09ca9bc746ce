// Copy Variables between two survey files: a multiple-response question keeps its kind and
// its answers, a question with a picture keeps its reference and the picture is copied into
// the destination's survey folder (never over a file there).
#include <gtest/gtest.h>

#include <fstream>

#include "DataSetMaker.h"
#include "DocumentFixture.h"
#include "datastore/CaseReaders.h"
#include "datastore/CaseWriters.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/RecordAreaOps.h"
#include "datastore/VarInfo.h"
#include "datastore/VarSpec.h"
#include "datastore/VarWriter.h"
#include "fileops/copy/CaseAlignment.h"
#include "fileops/copy/MoveSheet.h"
#include "platform/Progress.h"
#include "support/SurveyMaster.h"

namespace fs = std::filesystem;

namespace tb::test {

namespace {

std::string StoredDescription(DataSetFile& f, int n) {
    AreaRecord rec;
    if (ReadAreaRecord(f, kDescriptionArea, n, rec) != 1) return {};
    std::string t(rec.bytes.begin(), rec.bytes.end());
    return t.substr(0, t.find('\0'));
}

// The source master with two more questions: 9 PICKS (multiple response, answer "1 3") and
// 10 SHOWN (a picture in pics/).
void AddSurveyItems(const fs::path& tb4) {
    DataSetFile f;
    ASSERT_TRUE(f.file.Open(tb4, BinFile::Mode::ReadWrite));
    ASSERT_EQ(f.ReadHeader(), 0);
    ASSERT_EQ(f.LoadNameCache(), 0);
    f.open = 1;
    tb::VarSpec picks;
    picks.record.number = 9;
    picks.record.kind = static_cast<int>(StorageKind::MultiResponse);
    picks.record.width = 52;
    picks.record.minimum = 1;
    picks.record.maximum = 3;
    picks.record.numCategories = 3;
    picks.record.rangeCheck = 1;
    picks.name = "PICKS";
    picks.AddLabel(1, "Red");
    picks.AddLabel(2, "Green");
    picks.AddLabel(3, "Blue");
    ASSERT_EQ(PutVariable(f, picks), 1);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, 9), 0);
    ASSERT_EQ(PutCaseText(f, info, 1, "1 3"), 1);
    tb::VarSpec shown;
    shown.record.number = 10;
    shown.record.kind = static_cast<int>(StorageKind::Float32);
    shown.name = "SHOWN";
    shown.description = "\\{10}pics/a.bmp\\deflang1033\\pard\\plain\\f0\\fs17 Look\\par ";
    ASSERT_EQ(PutVariable(f, shown), 1);
    ASSERT_EQ(f.WriteHeader(), 0);
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
}

class SurveyCopyTest : public DocumentTest {
protected:
    SurveyCopyTest() { doc.SetSurveySettingsFactory(SurveySettingsMaker()); }
};

}  // namespace

TEST_F(SurveyCopyTest, MultipleResponseAnswersAndPicturesGoAlong) {
    const fs::path from = dir / "from", to = dir / "to";
    fs::create_directories(from / "pics");
    fs::create_directories(to);
    const SurveyMasterFiles source = MakeSurveyMaster(from, "SRC");
    const SurveyMasterFiles dest = MakeSurveyMaster(to, "DST");
    AddSurveyItems(source.tb4);
    std::ofstream(from / "pics" / "a.bmp") << "picture";

    Open(dest.tb4);
    ASSERT_EQ(doc.MakeWorkingCopy(), 1);
    MoveSheet sheet;
    sheet.destination = &doc.dataSet;
    sheet.destinationEmpty = false;
    sheet.graphicFolder = doc.surveySettings->SurveyFolder();
    ASSERT_TRUE(sheet.source.file.Open(source.tb4, BinFile::Mode::Read));
    ASSERT_EQ(sheet.source.ReadHeader(), 0);
    ASSERT_EQ(sheet.source.LoadNameCache(), 0);
    sheet.source.sourcePath = source.tb4;
    sheet.source.open = 1;
    for (int v : {9, 10}) {
        VarInfo info;
        ASSERT_EQ(GetVarInfo(sheet.source, info, v), 0);
        sheet.chosen.push_back(info);
    }
    sheet.mode = CopyMode::Standard;
    sheet.caseMap = BuildCaseMap(CopyMode::Standard, 1, 1, {1.0f}, {});
    ASSERT_EQ(sheet.CopyVariables(NoProgress()), 1) << reporter.Last();

    DataSetFile& d = doc.dataSet;
    ASSERT_EQ(d.header.NumVars(), 10);
    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(d, info, rec, 9), 0);
    EXPECT_EQ(rec.kind, static_cast<int>(StorageKind::MultiResponse));
    EXPECT_EQ(rec.width, 52);
    std::string answer;
    ASSERT_EQ(GetCaseText(d, info, 1, answer), 1);
    EXPECT_EQ(answer.substr(0, 3), "1 3");
    EXPECT_EQ(StoredDescription(d, 10).rfind("\\{10}pics/a.bmp\\deflang1033", 0), 0u);
    std::ifstream copied(to / "pics" / "a.bmp");
    std::string bytes((std::istreambuf_iterator<char>(copied)), {});
    EXPECT_EQ(bytes, "picture");
    EXPECT_EQ(CheckInvariants(d), std::vector<std::string>());
}

TEST_F(SurveyCopyTest, AnExistingPictureIsNeverOverwritten) {
    const fs::path from = dir / "from", to = dir / "to";
    fs::create_directories(from / "pics");
    fs::create_directories(to / "pics");
    const SurveyMasterFiles source = MakeSurveyMaster(from, "SRC");
    const SurveyMasterFiles dest = MakeSurveyMaster(to, "DST");
    AddSurveyItems(source.tb4);
    std::ofstream(from / "pics" / "a.bmp") << "new picture";
    std::ofstream(to / "pics" / "a.bmp") << "their picture";
    Open(dest.tb4);
    ASSERT_EQ(doc.MakeWorkingCopy(), 1);
    MoveSheet sheet;
    sheet.destination = &doc.dataSet;
    sheet.destinationEmpty = false;
    sheet.graphicFolder = to;
    ASSERT_TRUE(sheet.source.file.Open(source.tb4, BinFile::Mode::Read));
    ASSERT_EQ(sheet.source.ReadHeader(), 0);
    ASSERT_EQ(sheet.source.LoadNameCache(), 0);
    sheet.source.sourcePath = source.tb4;
    sheet.source.open = 1;
    VarInfo info;
    ASSERT_EQ(GetVarInfo(sheet.source, info, 10), 0);
    sheet.chosen.push_back(info);
    sheet.mode = CopyMode::Standard;
    sheet.caseMap = BuildCaseMap(CopyMode::Standard, 1, 1, {1.0f}, {});
    ASSERT_EQ(sheet.CopyVariables(NoProgress()), 1);
    std::ifstream kept(to / "pics" / "a.bmp");
    std::string bytes((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(bytes, "their picture");
}

}  // namespace tb::test
