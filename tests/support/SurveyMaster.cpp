/*
 * Builds small data sets and survey settings through the store's own calls. Each data set follows
 * the same order: Init, capacities, working file, layout, then variables and cases, and the header
 * last. The finished working file is copied to its target and removed, except in
 * LayOutWizardMaster, which leaves it open for the caller, and AddPictureQuestions, which edits an
 * existing master in place. Question numbers in the settings are positions in
 * SurveyMasterQuestions counted from 1, so the two must change together.
 */
#include "support/SurveyMaster.h"

#include <gtest/gtest.h>

#include "datastore/CaseWriters.h"
#include "datastore/Invariants.h"
#include "datastore/VarInfo.h"
#include "datastore/VarSpec.h"
#include "datastore/VarWriter.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace tb::test {

const std::vector<SurveyQuestion>& SurveyMasterQuestions() {
    static const std::vector<SurveyQuestion> questions = {
        {"REGION", 0, 2.0f},    {"DIVISION", 0, 4.0f},   {"POP75", 0, 3615.0f},
        {"INCOME", 0, 3624.0f}, {"ILLITERACY", 1, 2.1f}, {"LIFE_EXP", 2, 69.05f},
        {"HS_GRAD", 1, 41.3f},  {"FROST", 0, 20.0f},
    };
    return questions;
}

SurveySettingsData SurveyMasterSettings(const fs::path& surveyFolder) {
    SurveySettingsData s;
    s.block.surveyCode = "P1A2B";
    s.block.surveyCodeGiven = 1;
    // Recorded as the settings keep texts: in Windows-1252.
    s.block.surveyFolder = NormalizeSurveyFolder(Utf8ToCp1252(surveyFolder.string()));
    s.block.welcome = "{\\rtf1 Welcome to the poll.}";
    // Each skip is condition kind, question asked, question to go to, then its values: {2, 1, 3,
    // 4.0f, kMissing} goes from 1 to 3 when the answer equals 4. Kind 1 is no response and kind 3
    // a range. The stored answers meet only the third: REGION is 2, DIVISION is answered, and
    // ILLITERACY 2.1 lies in 1.5 to 2.5.
    s.skips = {{2, 1, 3, 4.0f, kMissing}, {1, 2, 4, kMissing, kMissing}, {3, 5, 7, 1.5f, 2.5f}};
    FilterRecord region;
    region.kind = 2;
    region.source = 1;
    region.low = 1.0f;
    // count has to match the number of omitted entries filled in below.
    region.count = 3;
    region.omitted[0] = 5, region.omitted[1] = 6, region.omitted[2] = 8;
    FilterRecord life;
    life.kind = 3;
    life.source = 6;
    life.low = 60.0f;
    life.high = 70.5f;
    life.count = 2;
    life.omitted[0] = 7, life.omitted[1] = 8;
    s.filters = {region, life};
    return s;
}

// Checks with EXPECT, not ASSERT, because ASSERT needs a function returning void. After a failure
// it therefore goes on and still returns the paths.
SurveyMasterFiles MakeSurveyMaster(const fs::path& folder, std::string_view name) {
    SurveyMasterFiles files;
    files.tb4 = folder / (std::string(name) + ".tb4");
    files.ss4 = folder / (std::string(name) + ".ss4");
    files.settings = SurveyMasterSettings(folder);

    DataSetFile f;
    f.Init();
    f.header.SetCaseCapacity(10);
    f.header.SetVarCapacity(20);
    EXPECT_EQ(f.CreateWorkFile(), 0);
    EXPECT_EQ(f.LayOutNewFile(), 0);
    const auto& questions = SurveyMasterQuestions();
    for (std::size_t i = 0; i < questions.size(); ++i) {
        VarSpec def;
        def.record.number = static_cast<std::int32_t>(i + 1);
        def.record.kind = static_cast<std::int32_t>(StorageKind::Float32);
        // For these Float32 variables width carries the decimals; in MakePasswordFile the text
        // variable has 30 there.
        def.record.width = questions[i].decimals;
        def.name = questions[i].name;
        // Only REGION gets a range and labels; its stored answer 2 reads as "South".
        if (i == 0) {
            def.record.minimum = 1, def.record.maximum = 4;
            def.AddLabel(1, "Northeast");
            def.AddLabel(2, "South");
            def.AddLabel(3, "N Central");
            def.AddLabel(4, "West");
        }
        EXPECT_EQ(PutVariable(f, def), 1) << questions[i].name;
        EXPECT_EQ(PutCaseValue(f, def.record, 1, questions[i].answer), 1) << questions[i].name;
    }
    f.header.SetNumCases(1);
    f.header.SetVersion(104);
    f.header.SetAllowedTasks(kNewFileTaskMask);  // as a new file gets them
    // Comes before the check and the copy, so that the file at files.tb4 carries the case count,
    // version and task mask just set.
    EXPECT_EQ(f.WriteHeader(), 0);
    EXPECT_EQ(CheckInvariants(f), std::vector<std::string>());
    EXPECT_TRUE(ReplaceFileFrom(files.tb4, f.file));
    const fs::path work = f.workFileName;
    f.file.Close();
    std::error_code ec;
    fs::remove(work, ec);

    std::vector<std::uint8_t> bytes;
    std::string why;
    EXPECT_TRUE(EncodeSurveySettings(files.settings, bytes, why)) << why;
    EXPECT_TRUE(ReplaceFile(files.ss4, bytes, &why)) << why;
    return files;
}

void LayOutWizardMaster(DataSetFile& master) {
    master.Init();
    master.header.SetCaseCapacity(4);
    ASSERT_EQ(master.CreateWorkFile(), 0);
    ASSERT_EQ(master.LayOutNewFile(), 0);
    master.header.SetVersion(104);
    master.header.SetNumCases(1);
    master.header.SetLabelSetting(12);
    master.open = 1;
    master.workingCopy = 1;
    ASSERT_EQ(master.WriteHeader(), 0);
}

void PlaceSurveyAway(const std::filesystem::path& made, const std::filesystem::path& own,
                     bool taken) {
    namespace fs = std::filesystem;
    // The rename comes first to free the old folder name for NOUVEAU. Either way the settings now
    // at `own` still name the folder they were made in, which holds the original survey after a
    // copy and a different one after a move.
    if (taken) {
        fs::rename(made, own);
        fs::create_directories(made);
        MakeSurveyMaster(made, "NOUVEAU");
    } else {
        fs::copy(made, own, fs::copy_options::recursive);
    }
}

void MakePasswordFile(const std::filesystem::path& path) {
    DataSetFile f;
    f.Init();
    f.header.SetCaseCapacity(10);
    f.header.SetVarCapacity(5);
    ASSERT_EQ(f.CreateWorkFile(), 0);
    ASSERT_EQ(f.LayOutNewFile(), 0);
    VarSpec pw;
    pw.record.number = 1;
    pw.record.kind = static_cast<int>(StorageKind::FixedText);
    pw.record.width = 30;
    pw.name = "PASSWORD";
    ASSERT_EQ(PutVariable(f, pw), 1);
    VarSpec used;
    used.record.number = 2;
    used.record.kind = static_cast<int>(StorageKind::Float32);
    used.name = "USED";
    ASSERT_EQ(PutVariable(f, used), 1);
    // PutCaseText takes a VarInfo where PutCaseValue takes the variable's record, so it is fetched
    // once PASSWORD is stored.
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, 1), 0);
    for (int p = 1; p <= 3; ++p) {
        ASSERT_EQ(PutCaseText(f, info, p, "pw" + std::to_string(p)), 1);
        ASSERT_EQ(PutCaseValue(f, used.record, p, 1.0), 1);
    }
    f.header.SetNumCases(3);
    ASSERT_EQ(f.WriteHeader(), 0);
    ASSERT_TRUE(ReplaceFileFrom(path, f.file));
    const fs::path work = f.workFileName;
    f.file.Close();
    fs::remove(work);
}

// Adds to the master at `tb4` one question per picture name, named G1, G2, ...
void AddPictureQuestions(const std::filesystem::path& tb4,
                         const std::vector<std::string>& pictures) {
    DataSetFile f;
    ASSERT_TRUE(f.file.Open(tb4, BinFile::Mode::ReadWrite));
    ASSERT_EQ(f.ReadHeader(), 0);
    ASSERT_EQ(f.LoadNameCache(), 0);
    f.open = 1;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        tb::VarSpec q;
        // Numbers follow the variables already there: in a master from MakeSurveyMaster, which has
        // eight, G1 becomes variable 9.
        q.record.number = f.header.NumVars() + 1;
        q.record.kind = static_cast<int>(StorageKind::Float32);
        q.name = "G" + std::to_string(i + 1);
        // The picture name runs straight into the question text, so its length in bytes goes
        // before it: "a.png" gives \{5}a.pngLook.
        q.description = "\\{" + std::to_string(pictures[i].size()) + "}" + pictures[i] + "Look";
        ASSERT_EQ(PutVariable(f, q), 1);
    }
    ASSERT_EQ(f.WriteHeader(), 0);
}

}  // namespace tb::test
