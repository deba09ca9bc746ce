// The copy-variables wizard: the source file and its notes, the ways of lining up cases, the
// variables chosen by number, Finish; and the Duplicate Name dialog.
#include <map>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "datastore/Bytes.h"
#include "datastore/CaseReaders.h"
#include "fileops/FileOpsFixture.h"
#include "fileops/copy/CaseAlignment.h"
#include "fileops/copy/MoveWizard.h"
#include "fileops/copy/MoveWizardRules.h"
#include "platform/Progress.h"
#include "platform/Text.h"
#include "shell/DlgControlIds.h"
#include "shell/DocumentFixture.h"
#include "support/SurveyMaster.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr float M = kMissing;

class MoveWizardTest : public DocumentTest {
protected:
    void SetUp() override {
        MakeFile(dir / "dest.tb4", 3,
                 {{"ID", Coded(1, 9), {1, 2, 3}},
                  {"NAME", Text(StorageKind::FixedText, 8), {}, {"Ann", "Bob", "Cy"}}});
        MakeFile(dir / "src.tb4", 4,
                 {{"X", Coded(1, 99, StorageKind::Float32), {10, 20, 30, 40}},
                  {"WHO", Text(StorageKind::FixedText, 8), {}, {"cy", "ann", "Dee", "BOB"}},
                  {"Y", Coded(1, 9), {1, 2, 3, 4}}});
        Open(dir / "dest.tb4");
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        wizard = std::make_unique<MoveWizard>(doc, NoProgress());
        wizard->chooseFile = [this] { return chosenFile; };
    }

    QString Label(int id) { return ControlAs<QLabel>(wizard->ActivePage(), id)->text(); }
    void ChooseSource(const fs::path& path) {
        chosenFile = path;
        static_cast<MovePage0*>(wizard->ActivePage())->ChooseSource();
    }
    // A new wizard on `destination`'s working copy; `asked` counts the questions for a case.
    void StartWizardOn(const fs::path& destination, int& asked) {
        wizard.reset();
        doc.CloseDataSet();
        reporter.Clear();  // what the last file's run said
        Open(destination);
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        wizard = std::make_unique<MoveWizard>(doc, NoProgress());
        wizard->chooseFile = [this] { return chosenFile; };
        wizard->chooseCase = [&asked](const std::string&, const MatchColumn&) {
            ++asked;
            return 0;
        };
    }
    // Next brings `note` as an OK/Cancel question: Cancel stays on the page with the case map
    // as it was, and a second Next answered OK goes on, asking the same once more.
    void ExpectNoteCancelledThenTaken(const std::string& note, const char* caption) {
        const std::vector<float> before = wizard->Engine().caseMap;
        reporter.Clear();
        reporter.Script({MsgAnswer::Cancel});
        wizard->Next();
        ASSERT_EQ(reporter.Entries().size(), 1u);
        EXPECT_EQ(reporter.Last(), note);
        EXPECT_EQ(reporter.Entries()[0].caption, caption);
        EXPECT_EQ(reporter.Entries()[0].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(wizard->ActiveIndex(), 1);
        EXPECT_EQ(wizard->Engine().caseMap, before);
        reporter.Clear();
        wizard->Next();  // OK
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{note});
    }
    std::vector<float> Values(int v) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(doc.dataSet, info, v), 0);
        std::vector<float> out(static_cast<std::size_t>(doc.dataSet.header.NumCases()));
        EXPECT_EQ(GetCaseFloats(doc.dataSet, info, 1, doc.dataSet.header.NumCases(), out), 1);
        return out;
    }

    fs::path chosenFile;
    std::unique_ptr<MoveWizard> wizard;
};

// Copy Variables into a survey whose folder the teacher moved (the recorded folder is gone):
// a question's picture goes to the folder the survey is in now, which the wizard gives the
// copy, and the recorded folder is never made again.
class MovedSurveyCopyTest : public DocumentTest {};

TEST_F(MovedSurveyCopyTest, PicturesGoToTheFolderTheSurveyIsInNow) {
    doc.SetSurveySettingsFactory(SurveySettingsMaker());
    const fs::path made = dir / "Enquête", now = dir / "Enquête déplacée", from = dir / "from";
    fs::create_directories(made);
    fs::create_directories(from / "pics");
    MakeSurveyMaster(made, "DST");
    MakeSurveyMaster(from, "SRC");
    AddPictureQuestions(from / "SRC.tb4", {"pics/a.bmp"});
    WriteBytes(from / "pics" / "a.bmp", {'b', 'm', 'p'});
    fs::rename(made, now);
    Open(now / "DST.tb4");
    ASSERT_EQ(doc.MakeWorkingCopy(), 1);
    MoveWizard wizard(doc, NoProgress());
    MoveSheet& sheet = wizard.Engine();
    sheet.destinationEmpty = false;
    ASSERT_TRUE(sheet.source.file.Open(from / "SRC.tb4", BinFile::Mode::Read));
    ASSERT_EQ(sheet.source.ReadHeader(), 0);
    ASSERT_EQ(sheet.source.LoadNameCache(), 0);
    sheet.source.sourcePath = from / "SRC.tb4";
    sheet.source.open = 1;
    VarInfo info;
    ASSERT_EQ(GetVarInfo(sheet.source, info, sheet.source.header.NumVars()), 0);
    sheet.chosen.push_back(info);
    sheet.mode = CopyMode::Standard;
    sheet.caseMap = BuildCaseMap(CopyMode::Standard, 1, 1, {1.0f}, {});
    ASSERT_EQ(sheet.CopyVariables(NoProgress()), 1) << reporter.Last();
    EXPECT_EQ(ReadBytes(now / "pics" / "a.bmp"), (std::vector<std::uint8_t>{'b', 'm', 'p'}));
    EXPECT_FALSE(fs::exists(made));
    int told = 0;
    for (const auto& e : reporter.Entries()) told += e.caption == kSurveyFolderMovedCaption;
    EXPECT_EQ(told, 1);
}

TEST_F(MoveWizardTest, TheSourceFileIsCheckedAndDescribed) {
    wizard->Next();
    EXPECT_EQ(reporter.Last(), movewiz::kChooseSource);
    EXPECT_EQ(wizard->ActiveIndex(), 0);

    ChooseSource(fs::path(doc.filePath.string()));
    EXPECT_EQ(reporter.Last(), movewiz::kItself);
    EXPECT_FALSE(wizard->Engine().source.open);

    ChooseSource(dir / "src.tb4");
    EXPECT_EQ(Label(1411), "4");
    EXPECT_EQ(Label(1407), "3");
    EXPECT_EQ(Label(1194).toStdString(), movewiz::kFewerDestinationCases);
    EXPECT_EQ(SourceNotes(4, 40, 50), movewiz::kMoreDestinationCases);
    EXPECT_EQ(SourceNotes(4, 50, 0), "");
    EXPECT_EQ(SourceNotes(3, 5, 5), movewiz::kTb3Note);
}

// A source whose case count its size cannot hold is refused by name and damage: no source is
// chosen (the page's labels are cleared), Next asks for one, and the destination is unchanged.
TEST_F(MoveWizardTest, ADamagedSourceIsRefusedAndNothingIsCopied) {
    ChooseSource(dir / "src.tb4");
    ASSERT_TRUE(wizard->Engine().source.open);
    auto bytes = ReadBytes(dir / "src.tb4");
    le::PutI32(&bytes[0], 2147483647);
    WriteBytes(dir / "bad.tb4", bytes);
    reporter.Clear();
    ChooseSource(dir / "bad.tb4");
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Last().rfind("Could not open the file '" + (dir / "bad.tb4").string() +
                                        "': the file is damaged (2147483647 cases",
                                    0),
              0u)
        << reporter.Last();
    EXPECT_FALSE(wizard->Engine().source.open);
    EXPECT_EQ(Label(1404), "");
    EXPECT_EQ(Label(1411), "");
    wizard->Next();
    EXPECT_EQ(reporter.Last(), movewiz::kChooseSource);
    EXPECT_EQ(wizard->ActiveIndex(), 0);
    EXPECT_EQ(doc.dataSet.header.NumVars(), 2);
}

// Matching WHO against NAME (letter case ignored), Dee paired by hand with nothing; X, chosen
// by typing its number, lands in the destination's matching cases.
TEST_F(MoveWizardTest, MatchedCasesChosenVariablesAndFinish) {
    ChooseSource(dir / "src.tb4");
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 1);
    EXPECT_TRUE(ControlAs<QRadioButton>(wizard->ActivePage(), 1162)->isChecked());
    EXPECT_FALSE(ControlAs<QRadioButton>(wizard->ActivePage(), 1161)->isEnabled());

    auto* page1 = static_cast<MovePage1*>(wizard->ActivePage());
    // WHO in the source, NAME in the destination: both variable 2.
    wizard->chooseVariable = [](DataSetFile&, const std::string&) { return 2; };
    page1->ChooseSourceMatch();
    page1->ChooseDestinationMatch();
    EXPECT_TRUE(ControlAs<QRadioButton>(wizard->ActivePage(), 1164)->isChecked());
    int asked = 0;
    wizard->chooseCase = [&](const std::string&, const MatchColumn&) {
        ++asked;
        return 0;
    };
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 2) << reporter.Last();
    EXPECT_EQ(asked, 0);  // every destination case was paired
    EXPECT_EQ(wizard->Engine().caseMap, (std::vector<float>{0, 3, 1, 0, 2}));
    // Back, and the standard copy chosen instead: the cases go in file order after all.
    wizard->Back();
    ControlAs<QRadioButton>(wizard->ActivePage(), 1162)->setChecked(true);
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 2) << reporter.Last();
    EXPECT_EQ(wizard->Engine().mode, CopyMode::Standard);
    EXPECT_EQ(wizard->Engine().caseMap, (std::vector<float>{0, 1, 2, 3, 0}));
    // And matching again: the pairs as before.
    wizard->Back();
    ControlAs<QRadioButton>(wizard->ActivePage(), 1164)->setChecked(true);
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 2) << reporter.Last();
    EXPECT_EQ(wizard->Engine().mode, CopyMode::Matched);
    EXPECT_EQ(wizard->Engine().caseMap, (std::vector<float>{0, 3, 1, 0, 2}));
    // The chosen-variables box has room for whole names even while it is empty.
    auto* chosen = ControlAs<QComboBox>(wizard->ActivePage(), 1022);
    EXPECT_GE(chosen->minimumSizeHint().width(), 20 * chosen->fontMetrics().averageCharWidth());

    // Nothing chosen: refused. "1" typed: X.
    wizard->Next();
    EXPECT_EQ(reporter.Last(), movewiz::kNoVariables);
    auto* numbers = ControlAs<QLineEdit>(wizard->ActivePage(), MovePage2::kNumbersId);
    QTest::keyClicks(numbers, "3-1");
    EXPECT_EQ(wizard->numbers[1], 3);
    EXPECT_EQ(wizard->numbers[3], 1);
    numbers->clear();
    QTest::keyClicks(numbers, "1");
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 3);
    EXPECT_TRUE(Label(1417).contains("Selected 1 variables to move."));
    EXPECT_TRUE(ControlAs<QRadioButton>(wizard->ActivePage(), 1161)->isChecked());
    wizard->Finish();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    ASSERT_EQ(doc.dataSet.header.NumVars(), 3);
    EXPECT_EQ(Values(3), (std::vector<float>{20, 40, 10}));
}

// Step 2 offers "Standard Copy using Case Names", and says both files have case-name
// variables, only when both have them (and their values match); otherwise the option is off
// and the note is not shown, whichever file has one.
TEST_F(MoveWizardTest, TheCaseNameNoteShowsOnlyWhenBothFilesHaveCaseNames) {
    // The source again, with WHO as its case-name variable.
    fs::copy_file(dir / "src.tb4", dir / "named.tb4");
    {
        DataSetFile f;
        ASSERT_TRUE(f.file.Open(dir / "named.tb4", BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        f.header.SetCaseNameVar(2);
        ASSERT_EQ(f.WriteHeader(), 0);
    }
    const struct {
        const char* name;
        bool sourceNamed, destinationNamed;
    } rows[] = {
        {"none", false, false},
        {"source only", true, false},
        {"destination only", false, true},
        {"both", true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        doc.dataSet.header.SetCaseNameVar(r.destinationNamed ? 2 : 0);
        wizard = std::make_unique<MoveWizard>(doc, NoProgress());
        wizard->chooseFile = [this] { return chosenFile; };
        wizard->show();
        reporter.Clear();
        ChooseSource(dir / (r.sourceNamed ? "named.tb4" : "src.tb4"));
        wizard->Next();
        ASSERT_EQ(wizard->ActiveIndex(), 1) << reporter.Last();
        QWidget* page = wizard->ActivePage();
        const bool both = r.sourceNamed && r.destinationNamed;
        auto* named = ControlAs<QRadioButton>(page, 1161);
        auto* note = ControlAs<QLabel>(page, 1260);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), "Both files have Case Name variables selected.");
        EXPECT_EQ(named->isEnabled(), both);
        EXPECT_EQ(named->isChecked(), both);
        EXPECT_EQ(ControlAs<QRadioButton>(page, 1162)->isChecked(), !both);
        EXPECT_EQ(note->isVisible(), both);
        EXPECT_EQ(note->isEnabled(), both);
        EXPECT_EQ(Label(1413), both ? "WHO" : "");
        EXPECT_EQ(Label(1415), both ? "NAME" : "");
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{});
        wizard.reset();
    }
}

// Case names matched with a blank name in each file: the blank pairs with the blank, and Next
// says so with the pair before anything is built. Cancel stays on the page with no case map;
// OK goes on with the pairs as matched.
TEST_F(MoveWizardTest, APairOfBlankCaseNamesIsToldBeforeTheMatchIsUsed) {
    MakeFile(dir / "blanks.tb4", 3,
             {{"ID", Coded(1, 9), {1, 2, 3}},
              {"NAME", Text(StorageKind::FixedText, 8), {}, {"Ann", "", "Cy"}}});
    MakeFile(dir / "pupils.tb4", 4,
             {{"X", Coded(1, 99, StorageKind::Float32), {10, 20, 30, 40}},
              {"WHO", Text(StorageKind::FixedText, 8), {}, {"cy", "", "Dee", "ann"}}});
    for (const auto& [file, v] : {std::pair{dir / "blanks.tb4", 2}, {dir / "pupils.tb4", 2}}) {
        DataSetFile f;
        ASSERT_TRUE(f.file.Open(file, BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        f.header.SetCaseNameVar(v);
        ASSERT_EQ(f.WriteHeader(), 0);
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    int asked = 0;
    StartWizardOn(dir / "blanks.tb4", asked);
    ASSERT_FALSE(HasFatalFailure());
    ChooseSource(dir / "pupils.tb4");
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 1) << reporter.Last();
    ASSERT_TRUE(ControlAs<QRadioButton>(wizard->ActivePage(), 1161)->isChecked());
    const std::string note =
        "Note: 1 case was paired only because both values are blank: WHO in the Source file and "
        "NAME in the Destination file (Source case 2 with Destination case 2).  Their values will "
        "be copied as paired.  Press OK to go on, or Cancel to line up the cases another way.";
    ExpectNoteCancelledThenTaken(note, alignmsg::kPairedByNothingCaption);
    ASSERT_EQ(wizard->ActiveIndex(), 2);
    EXPECT_EQ(asked, 0);  // every destination case was paired
    EXPECT_EQ(wizard->Engine().caseMap, (std::vector<float>{0, 3, 2, 0, 1}));
}

// Grades copied into each class by pupil name, both files imported from CSVs (their figures
// from tests/fileops/data/class_reference.py): class B and its grade file both hold two pupils
// named "Léa Müller", and the grade file lacks one pupil. Next names the repeated name with its
// counts before the pairs are used (Cancel stays with no case map built; OK goes on as paired),
// the pairs keep file order, and the closing message names the pupil left without a grade.
// Class A's names are unique: no note, and nothing more than the copy said at the end.
TEST_F(MoveWizardTest, RepeatedCaseNamesAreToldFirstAndCasesWithoutPartnersLast) {
    const fs::path data = SourceDir() / "tests/fileops/data";
    struct Expect {
        std::vector<std::string> repeated;  // name, in source, in destination
        std::vector<std::pair<int, std::string>> unpaired;
        std::map<int, std::string> grades;  // per destination case: the copied grade or "M"
    };
    std::map<std::string, Expect> ref;
    for (const auto& row : ReferenceRows("tests/fileops/data/class_reference.txt")) {
        if (row[0] == "R")
            ref[row[1]].repeated = {Utf8ToCp1252(row[2]), row[3], row[4]};
        else if (row[0] == "U")
            ref[row[1]].unpaired.emplace_back(std::stoi(row[2]), Utf8ToCp1252(row[3]));
        else if (row[0] == "G")
            ref[row[1]].grades[std::stoi(row[2])] = row[3];
    }
    for (const std::string tag : {"B", "A"}) {
        SCOPED_TRACE(tag);
        const Expect& e = ref[tag];
        const fs::path classFile = dir / ("5e " + tag + ".tb4");
        const fs::path gradeFile = dir / ("notes 5e " + tag + ".tb4");
        ImportCsv(data / ("class_" + std::string(tag == "A" ? "a" : "b") + ".csv"), classFile, 1);
        ImportCsv(data / ("grades_" + std::string(tag == "A" ? "a" : "b") + ".csv"), gradeFile, 1);
        int asked = 0;
        StartWizardOn(classFile, asked);
        ASSERT_FALSE(HasFatalFailure());
        ChooseSource(gradeFile);
        wizard->Next();
        ASSERT_EQ(wizard->ActiveIndex(), 1) << reporter.Last();
        ASSERT_TRUE(ControlAs<QRadioButton>(wizard->ActivePage(), 1161)->isChecked());
        reporter.Clear();
        if (!e.repeated.empty()) {
            const std::string note =
                "Note: 1 name stands more than once in PUPIL in the Source file or NAME in the "
                "Destination file: \"" +
                e.repeated[0] + "\" (Source " + e.repeated[1] + ", Destination " + e.repeated[2] +
                ").  Cases of the same name are paired in file order, the first with the first, "
                "the second with the second, whether or not they belong together.  Their values "
                "will be copied as paired.  Press OK to go on, or Cancel to line up the cases "
                "another way.";
            ExpectNoteCancelledThenTaken(note, alignmsg::kRepeatedCaption);
        } else {
            wizard->Next();
            EXPECT_EQ(reporter.Texts(), std::vector<std::string>{});
        }
        ASSERT_EQ(wizard->ActiveIndex(), 2);
        EXPECT_EQ(asked, 0);  // every grade found its pupil
        QTest::keyClicks(ControlAs<QLineEdit>(wizard->ActivePage(), MovePage2::kNumbersId), "2");
        wizard->Next();
        ASSERT_EQ(wizard->ActiveIndex(), 3);
        reporter.Clear();
        wizard->Finish();
        std::string closing = movemsg::kCopied;
        if (!e.unpaired.empty()) {
            ASSERT_EQ(e.unpaired.size(), 1u);
            closing +=
                "\r\n\r\n1 Destination case has no partner in the Source file, so its "
                "copied variables are Missing Data: case " +
                std::to_string(e.unpaired[0].first) + " \"" + e.unpaired[0].second + "\".";
        }
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{closing});
        // The grades as paired: repeated names in file order, the pupil without one missing.
        const int grade = doc.dataSet.header.NumVars();
        const std::vector<float> got = Values(grade);
        ASSERT_EQ(got.size(), e.grades.size() + e.unpaired.size());
        for (int k = 1; k <= static_cast<int>(got.size()); ++k) {
            SCOPED_TRACE(k);
            const auto it = e.grades.find(k);
            const float v = got[static_cast<std::size_t>(k - 1)];
            if (it == e.grades.end() || it->second == "M")
                EXPECT_TRUE(IsMissing(v)) << v;
            else
                EXPECT_FLOAT_EQ(v, std::stof(it->second));
        }
    }
}

// The destination cases left without a partner are named in the closing message wherever
// they stand: after the last case the source has, first, by a number, by a date (shown as the
// file writes it); and their copied variable is Missing Data while the others get theirs.
TEST_F(MoveWizardTest, DestinationCasesWithoutPartnersAreNamedWhereverTheyStand) {
    const VarRecord name = Text(StorageKind::FixedText, 12);
    const VarRecord date = Text(StorageKind::DateText, 10, 1);
    const VarRecord id = Coded(1, 99, StorageKind::Code8);
    const struct {
        const char* name;
        Var destination, source;    // the matching variables
        std::vector<float> copied;  // X in the destination's cases
        std::string unpaired;
    } rows[] = {
        {"the last, after the source's cases",
         {"NAME", name, {}, {"Ann", "Bob", "Cy", "Zo\xe9"}},
         {"WHO", name, {}, {"cy", "ann", "bob"}},
         {20, 30, 10, M},
         "1 Destination case has no partner in the Source file, so its copied variables are "
         "Missing Data: case 4 \"Zo\xe9\"."},
        {"the first",
         {"NAME", name, {}, {"Eve", "Ann", "Bob"}},
         {"WHO", name, {}, {"ann", "bob"}},
         {M, 10, 20},
         "1 Destination case has no partner in the Source file, so its copied variables are "
         "Missing Data: case 1 \"Eve\"."},
        {"a number, last",
         {"ID", id, {1, 2, 3, 12}},
         {"WHO", id, {3, 1, 2}},
         {20, 30, 10, M},
         "1 Destination case has no partner in the Source file, so its copied variables are "
         "Missing Data: case 4 (ID 12)."},
        {"two, the last two",
         {"NAME", name, {}, {"Ann", "Bob", "Cy", "Dee"}},
         {"WHO", name, {}, {"bob", "ann"}},
         {20, 10, M, M},
         "2 Destination cases have no partner in the Source file, so their copied variables are "
         "Missing Data: case 3 \"Cy\", case 4 \"Dee\"."},
        {"a date, last",
         {"BORN", date, {}, {"01/02/2011", "03/04/2012", "11/30/2010"}},
         {"WHO", date, {}, {"03/04/2012", "01/02/2011"}},
         {20, 10, M},
         "1 Destination case has no partner in the Source file, so its copied variables are "
         "Missing Data: case 3 \"11/30/2010\"."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const int n = static_cast<int>(std::max(r.source.values.size(), r.source.texts.size()));
        const int m = static_cast<int>(r.copied.size());
        std::vector<float> x;
        for (int k = 1; k <= n; ++k) x.push_back(static_cast<float>(10 * k));
        MakeFile(dir / "class.tb4", m, {r.destination});
        MakeFile(dir / "grades.tb4", n, {{"X", Coded(1, 99, StorageKind::Float32), x}, r.source});
        int asked = 0;
        StartWizardOn(dir / "class.tb4", asked);
        ASSERT_FALSE(HasFatalFailure());
        ChooseSource(dir / "grades.tb4");
        wizard->Next();
        ASSERT_EQ(wizard->ActiveIndex(), 1) << reporter.Last();
        auto* page1 = static_cast<MovePage1*>(wizard->ActivePage());
        wizard->chooseVariable = [](DataSetFile& f, const std::string&) {
            return f.header.NumVars();  // the matching variable is each file's last
        };
        page1->ChooseSourceMatch();
        page1->ChooseDestinationMatch();
        wizard->Next();
        ASSERT_EQ(wizard->ActiveIndex(), 2) << reporter.Last();
        EXPECT_EQ(asked, 0);  // every source case was paired
        QTest::keyClicks(ControlAs<QLineEdit>(wizard->ActivePage(), MovePage2::kNumbersId), "1");
        wizard->Next();
        ASSERT_EQ(wizard->ActiveIndex(), 3);
        reporter.Clear();
        wizard->Finish();
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{std::string(movemsg::kCopied) +
                                                             "\r\n\r\n" + r.unpaired});
        EXPECT_EQ(Values(doc.dataSet.header.NumVars()), r.copied);
    }
}

TEST_F(MoveWizardTest, OrderedBySourceVariableHighToLow) {
    ChooseSource(dir / "src.tb4");
    wizard->Next();
    auto* page1 = static_cast<MovePage1*>(wizard->ActivePage());
    wizard->Next();  // standard order is the default
    ASSERT_EQ(wizard->ActiveIndex(), 2);
    EXPECT_EQ(wizard->Engine().caseMap, (std::vector<float>{0, 1, 2, 3, 0}));
    wizard->Back();
    wizard->chooseVariable = [](DataSetFile&, const std::string&) { return 1; };
    page1->ChooseOrder();
    ControlAs<QRadioButton>(wizard->ActivePage(), 1165)->setChecked(true);
    wizard->Next();
    ASSERT_EQ(wizard->ActiveIndex(), 2);
    // X is 10, 20, 30, 40: high to low puts source case 4 first.
    EXPECT_EQ(wizard->Engine().caseMap, (std::vector<float>{0, 0, 3, 2, 1}));
}

TEST_F(MoveWizardTest, DuplicateNameDialogRefusesWhatCannotBeDone) {
    doc.dataSet.header.SetCaseNameVar(2);
    DuplicateNameDlg dlg(doc.dataSet, 2, "NAME");
    EXPECT_FALSE(ControlAs<QRadioButton>(&dlg, 1163)->isEnabled());
    EXPECT_TRUE(ControlAs<QLabel>(&dlg, 1260)->text().contains("can't be replaced"));
    ControlAs<QRadioButton>(&dlg, 1162)->setChecked(true);
    dlg.accept();
    EXPECT_EQ(reporter.Last(), movewiz::kNeedName);
    QTest::keyClicks(ControlAs<QLineEdit>(&dlg, 1067), "ID");
    dlg.accept();
    EXPECT_EQ(reporter.Last(), movewiz::kNameTaken);
    ControlAs<QLineEdit>(&dlg, 1067)->setText("NAME2");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Choice(), DuplicateChoice::Rename);
    EXPECT_EQ(dlg.Name(), "NAME2");
}

// By keys: Return in the new name's box presses OK; Return on a focused Cancel Copy cancels.
TEST_F(MoveWizardTest, DuplicateNameDialogAnswersReturn) {
    DuplicateNameDlg named(doc.dataSet, 2, "NAME");
    named.show();
    ControlAs<QRadioButton>(&named, 1162)->setChecked(true);
    auto* box = ControlAs<QLineEdit>(&named, 1067);
    QTest::keyClicks(box, "NOTE");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(named.result(), QDialog::Accepted);
    EXPECT_TRUE(named.isHidden());
    EXPECT_EQ(named.Choice(), DuplicateChoice::Rename);
    EXPECT_EQ(named.Name(), "NOTE");

    DuplicateNameDlg cancelled(doc.dataSet, 2, "NAME");
    cancelled.show();
    auto* cancel = ControlAs<QPushButton>(&cancelled, kIdCancel);
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_TRUE(cancelled.isHidden());
}

}  // namespace
}  // namespace tb::test
