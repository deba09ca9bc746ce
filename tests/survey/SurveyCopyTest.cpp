// Copy Variables between two survey files: a multiple-response question keeps its kind and
// its answers, a question with a picture keeps its reference and the picture is copied into
// the destination's survey folder (never over a file there, with the user's usual bits, as a new
// bank's and a picture the new-file wizard takes from a bank).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>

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
#include "fileops/newfile/wizard/SurveyMaster.h"
#include "platform/CNumber.h"
#include "platform/Progress.h"
#include "support/FileTesting.h"
#include "support/SurveyMaster.h"
#include "survey/QuestionBank.h"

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

    // Copies the source's variables `vars` into the destination master opened as the document,
    // its pictures going to `pictures`, the taken-name question answered by `ask`.
    void Copy(const fs::path& sourceTb4, const fs::path& destTb4, const fs::path& pictures,
              const std::vector<int>& vars, AskGraphicName ask) {
        doc.DeleteContents();
        reporter.Clear();
        Open(destTb4);
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        MoveSheet sheet;
        sheet.destination = &doc.dataSet;
        sheet.destinationEmpty = false;
        sheet.graphicFolder = pictures;
        sheet.askGraphic = std::move(ask);
        ASSERT_TRUE(sheet.source.file.Open(sourceTb4, BinFile::Mode::Read));
        ASSERT_EQ(sheet.source.ReadHeader(), 0);
        ASSERT_EQ(sheet.source.LoadNameCache(), 0);
        sheet.source.sourcePath = sourceTb4;
        sheet.source.open = 1;
        for (int v : vars) {
            VarInfo info;
            ASSERT_EQ(GetVarInfo(sheet.source, info, v), 0);
            sheet.chosen.push_back(info);
        }
        sheet.mode = CopyMode::Standard;
        sheet.caseMap = BuildCaseMap(CopyMode::Standard, 1, 1, {1.0f}, {});
        ASSERT_EQ(sheet.CopyVariables(NoProgress()), 1) << reporter.Last();
    }
};

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Two masters below `root`, "from" (SRC, with AddSurveyItems) and "to" (DST): pics/a.bmp
// holds `ours` in the source's folder and, unless `theirs` is null, `theirs` in the
// destination's.
struct TakenPicture {
    fs::path from, to;
    SurveyMasterFiles source, dest;
};
TakenPicture MakeTakenPicture(const fs::path& root, const char* ours = "new picture",
                              const char* theirs = "their picture") {
    TakenPicture t{root / "from", root / "to", {}, {}};
    fs::create_directories(t.from / "pics");
    fs::create_directories(theirs ? t.to / "pics" : t.to);
    t.source = MakeSurveyMaster(t.from, "SRC");
    t.dest = MakeSurveyMaster(t.to, "DST");
    AddSurveyItems(t.source.tb4);
    std::ofstream(t.from / "pics" / "a.bmp") << ours;
    if (theirs) std::ofstream(t.to / "pics" / "a.bmp") << theirs;
    return t;
}

}  // namespace

TEST_F(SurveyCopyTest, MultipleResponseAnswersAndPicturesGoAlong) {
    const TakenPicture t = MakeTakenPicture(dir.Path(), "picture", nullptr);
    const fs::path& to = t.to;
    const SurveyMasterFiles &source = t.source, &dest = t.dest;

    Copy(source.tb4, dest.tb4, to, {9, 10}, {});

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
    const TakenPicture t = MakeTakenPicture(dir.Path());
    Copy(t.source.tb4, t.dest.tb4, t.to, {10}, {});
    EXPECT_EQ(Bytes(t.to / "pics" / "a.bmp"), "their picture");
}

// A picture whose name the destination's folder holds: the question is asked, and the answer
// decides what the folder and the copied question's reference hold.
TEST_F(SurveyCopyTest, ATakenPictureNameAsksToReplaceOrRename) {
    struct Row {
        const char* what;
        std::optional<GraphicChoice> answer;
        const char* reference;  // the copied question's picture, "" for none
        const char* kept;       // what pics/a.bmp holds afterwards
        const char* renamed;    // what pics/b.bmp holds, nullptr when absent
        int left;               // pictures the closing message says stayed behind
    };
    const Row rows[] = {
        {"rename", GraphicChoice{false, "pics/b.bmp"}, "pics/b.bmp", "their picture",
         "new picture", 0},
        {"replace", GraphicChoice{true, ""}, "pics/a.bmp", "new picture", nullptr, 0},
        {"given up", std::nullopt, "", "their picture", nullptr, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const TakenPicture t = MakeTakenPicture(dir / r.what);
        const fs::path &from = t.from, &to = t.to;
        const SurveyMasterFiles &source = t.source, &dest = t.dest;
        std::vector<std::string> asked;
        Copy(source.tb4, dest.tb4, to, {10}, [&](const std::string& taken) {
            asked.push_back(taken);
            return r.answer;
        });
        EXPECT_EQ(asked, std::vector<std::string>{"pics/a.bmp"});
        const GraphicReference ref = SplitGraphicReference(StoredDescription(doc.dataSet, 9));
        EXPECT_EQ(ref.graphic, r.reference);
        EXPECT_EQ(ref.text.rfind("\\deflang1033", 0), 0u);
        EXPECT_EQ(Bytes(to / "pics" / "a.bmp"), r.kept);
        EXPECT_EQ(fs::exists(to / "pics" / "b.bmp"), r.renamed != nullptr);
        if (r.renamed) {
            EXPECT_EQ(Bytes(to / "pics" / "b.bmp"), r.renamed);
        }
        EXPECT_EQ(Bytes(from / "pics" / "a.bmp"), "new picture");
        EXPECT_EQ(reporter.Last(), r.left == 0 ? std::string(movemsg::kCopied)
                                               : CFormat(movemsg::kCopiedWithoutGraphics, r.left));
        EXPECT_EQ(CheckInvariants(doc.dataSet), std::vector<std::string>());
    }
}

// Picture names from the source file are refused when they would reach outside the source's
// folder or the destination's, by their spelling or through a linked subfolder at any depth;
// the question is copied without its picture, the user is told which question and which
// picture, and the closing message says that pictures stayed behind. A name with subfolders
// to any depth, written with either separator, is copied. Nothing is written anywhere but the
// destination's folder, and there only the sound pictures.
TEST_F(SurveyCopyTest, PictureNamesThatLeaveTheirFoldersAreRefused) {
    const fs::path from = dir / "a" / "from", to = dir / "b" / "to";
    fs::create_directories(from / "pics" / "deeper");
    fs::create_directories(from / "pics2");
    fs::create_directories(from / "pics3" / "deep");
    fs::create_directories(from / "a" / "b");
    fs::create_directories(to / "pics3");
    fs::create_directories(dir / "b" / "elsewhere");
    std::ofstream(dir / "a" / "up.bmp") << "outside the source";
    std::ofstream(dir / "abs.bmp") << "absolute";
    std::ofstream(from / "pics" / "ok.bmp") << "inside";
    std::ofstream(from / "pics" / "bs.bmp") << "stored with a backslash";
    std::ofstream(from / "pics" / "deeper" / "a.bmp") << "two folders down";
    std::ofstream(from / "a" / "b" / "c.bmp") << "three parts deep";
    std::ofstream(from / "pics2" / "x.bmp") << "inside, its folder linked out of the destination";
    std::ofstream(from / "pics3" / "deep" / "y.bmp") << "inside, linked out two folders down";
    std::ofstream(from / "C:up.bmp") << "a drive";
    // Subfolders of the source that lead out of it, and of the destination, one and two
    // folders down.
    fs::create_directory_symlink(dir / "a", from / "out");
    fs::create_directory_symlink(dir / "a", from / "pics" / "deeper" / "out");
    fs::create_directory_symlink(dir / "b" / "elsewhere", to / "pics2");
    fs::create_directory_symlink(dir / "b" / "elsewhere", to / "pics3" / "deep");
    const SurveyMasterFiles source = MakeSurveyMaster(from, "SRC");
    const SurveyMasterFiles dest = MakeSurveyMaster(to, "DST");

    struct Row {
        std::string name;
        const char* reference;  // the copied question's picture; "" when refused
    };
    const std::vector<Row> rows = {
        {"../up.bmp", ""},
        {(dir / "abs.bmp").string(), ""},
        {"/up.bmp", ""},
        {"\\up.bmp", ""},
        {"pics/../../up.bmp", ""},
        {"..\\up.bmp", ""},
        {"pics\\..\\..\\up.bmp", ""},
        {"pics/deeper/../../../up.bmp", ""},
        {"C:up.bmp", ""},
        {"pics/C:up.bmp", ""},
        {"out/up.bmp", ""},
        {"pics/deeper/out/up.bmp", ""},
        {"pics/deeper//a.bmp", ""},
        {"pics/./deeper/a.bmp", ""},
        {"pics2/x.bmp", ""},
        {"pics3/deep/y.bmp", ""},
        {"pics/ok.bmp", "pics/ok.bmp"},
        {"pics\\bs.bmp", "pics/bs.bmp"},
        {"pics/deeper/a.bmp", "pics/deeper/a.bmp"},
        {"a\\b/c.bmp", "a/b/c.bmp"},
    };
    std::vector<std::string> names;
    for (const Row& r : rows) names.push_back(r.name);
    AddPictureQuestions(source.tb4, names);
    const auto before = FilesBelow(dir.Path());

    const int first = 9;  // the master's eight questions come first
    std::vector<int> vars;
    for (std::size_t i = 0; i < rows.size(); ++i) vars.push_back(first + static_cast<int>(i));
    int asked = 0;
    Copy(source.tb4, dest.tb4, to, vars, [&](const std::string&) {
        ++asked;
        return std::optional<GraphicChoice>{};
    });

    EXPECT_EQ(asked, 0);
    ASSERT_EQ(doc.dataSet.header.NumVars(), 8 + static_cast<int>(rows.size()));
    long refused = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const GraphicReference ref =
            SplitGraphicReference(StoredDescription(doc.dataSet, first + static_cast<int>(i)));
        EXPECT_EQ(ref.graphic, rows[i].reference);
        EXPECT_EQ(ref.text, "Look");
        if (*rows[i].reference == '\0') ++refused;
    }
    // Each refusal names its question and its picture; the end says pictures stayed behind.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (*rows[i].reference == '\0') {
            const std::string q = "G" + std::to_string(i + 1);
            expected.push_back(CFormat(kGraphicRefusedMessage, q.c_str(), rows[i].name.c_str()));
        }
    expected.push_back(CFormat(movemsg::kCopiedWithoutGraphics, static_cast<int>(refused)));
    EXPECT_EQ(reporter.Texts(), expected);

    // Every file that was there is unchanged; the only new ones are the two sound pictures in
    // the destination's folder (beside the destination's own working files).
    auto after = FilesBelow(dir.Path());
    for (const auto& [path, bytes] : before) {
        SCOPED_TRACE(path);
        ASSERT_EQ(after.count(path), 1u);
        EXPECT_EQ(after[path], bytes);
    }
    std::vector<std::string> added;
    for (const auto& [path, bytes] : after)
        if (!before.count(path) && path.rfind("tmp/", 0) != 0) added.push_back(path);
    EXPECT_EQ(added, (std::vector<std::string>{"b/to/a/b/c.bmp", "b/to/pics/bs.bmp",
                                               "b/to/pics/deeper/a.bmp", "b/to/pics/ok.bmp"}));
    EXPECT_EQ(Bytes(to / "pics" / "ok.bmp"), "inside");
    EXPECT_EQ(Bytes(to / "pics" / "bs.bmp"), "stored with a backslash");
    EXPECT_EQ(Bytes(to / "pics" / "deeper" / "a.bmp"), "two folders down");
    EXPECT_EQ(Bytes(to / "a" / "b" / "c.bmp"), "three parts deep");
    EXPECT_TRUE(fs::is_empty(dir / "b" / "elsewhere"));
    EXPECT_EQ(CheckInvariants(doc.dataSet), std::vector<std::string>());
}

// A picture that goes into a survey's folder - taken from a bank by the new-file wizard, or
// carried by Copy Variables - and a new bank get the user's usual bits (0666 less the umask),
// as every other file the user makes: the respondents' program may run under another account.
TEST_F(SurveyCopyTest, NewPicturesAndBanksFollowTheUmask) {
    const auto bits = [](const fs::path& p) {
        std::error_code ec;
        return static_cast<unsigned>(fs::status(p, ec).permissions() & fs::perms::mask);
    };
    const ScopedUmask umask(022);
    for (const unsigned mask : {022u, 077u, 002u}) {
        SCOPED_TRACE("umask 0" + std::to_string(mask / 8) + std::to_string(mask % 8));
        umask.Set(mask);
        const unsigned want = 0666 & ~mask;
        const fs::path root = dir / ("umask" + std::to_string(mask));

        // A new bank, then a question of it with a picture two folders down.
        QuestionBank bank(root / "QBank");
        ASSERT_EQ(bank.Create("poll", "Reading habits"), 1) << reporter.Last();
        EXPECT_EQ(bits(root / "QBank" / "poll.qb"), want) << "new bank";
        fs::create_directories(root / "QBank" / "pics" / "art");
        std::ofstream(root / "QBank" / "pics" / "art" / "b.bmp") << "bank picture";
        VarRecord record{};
        record.number = 1;
        record.kind = static_cast<std::int32_t>(StorageKind::Float32);
        ASSERT_EQ(
            PutVariable(bank.File(), record, "SEEN", "\\{14}pics/art/b.bmpSeen?", 0, {}, {}, {}),
            1);
        ASSERT_EQ(bank.File().WriteHeader(), 0);

        // The new-file wizard takes it into a fresh master of a new survey folder.
        DataSetFile master;
        ASSERT_NO_FATAL_FAILURE(LayOutWizardMaster(master));
        fs::create_directories(root / "Quiz");
        ASSERT_EQ(TakeBankQuestions(master, bank, {1}, root / "Quiz", {}), 1) << reporter.Last();
        EXPECT_EQ(Bytes(root / "Quiz" / "pics" / "art" / "b.bmp"), "bank picture");
        EXPECT_EQ(bits(root / "Quiz" / "pics" / "art" / "b.bmp"), want) << "wizard";
        const fs::path work = master.workFileName;
        master.file.Close();
        fs::remove(work);
        bank.Close();

        // Copy Variables carries a picture into another survey's folder.
        const TakenPicture t = MakeTakenPicture(root, "picture", nullptr);
        const fs::path& to = t.to;
        const SurveyMasterFiles &source = t.source, &dest = t.dest;
        Copy(source.tb4, dest.tb4, to, {10}, {});
        EXPECT_EQ(Bytes(to / "pics" / "a.bmp"), "picture");
        EXPECT_EQ(bits(to / "pics" / "a.bmp"), want) << "Copy Variables";
        doc.DeleteContents();
    }
}

}  // namespace tb::test
