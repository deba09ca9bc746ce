// The Survey/Test pages of the new-file wizard offscreen: the project folder refusals, a test
// master with password checking (PASSWORD first, the password files copied) and a survey
// master without, each saved, opened again with its settings, and taking a question.
#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <fstream>

#include "../../../shell/DocumentFixture.h"
#include "../../../variables/VarFixture.h"
#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/Invariants.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "dialogs/WizardSheet.h"
#include "fileops/newfile/NewFileWizard.h"
#include "fileops/newfile/wizard/FileNewSheet.h"
#include "fileops/newfile/wizard/FileSurveyPages.h"
#include "platform/Text.h"
#include "platform/TypedText.h"
#include "settings/Folders.h"
#include "shell/DlgControlIds.h"
#include "shell/DocumentMessages.h"
#include "shell/ModalRunner.h"
#include "shell/StandardIds.h"
#include "support/SurveyMaster.h"
#include "survey/QuestionBank.h"
#include "survey/QuestionBankDlg.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveyGraphic.h"
#include "survey/SurveyOptions.h"
#include "survey/SurveySettings.h"
#include "variables/QuestionBankMoves.h"
#include "variables/VarEditor.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

using namespace newfilewiz;

class FileSurveyPagesTest : public DocumentTest {
protected:
    void SetUp() override {
        SetUserFolder(dir / "user");
        SetProgramFolder(dir / "program");
        doc.programFolder = dir / "program";
        doc.dataFolder = dir / "data";
        fs::create_directories(doc.dataFolder);
        fs::create_directories(doc.programFolder);
        const fs::path built = fs::path(TABULOR_BINARY_DIR) / "resources";
        fs::copy_file(built / kPasswordTemplate, doc.programFolder / kPasswordTemplate);
        fs::copy_file(built / kPasswordNotes, doc.programFolder / kPasswordNotes);
        doc.SetSurveySettingsFactory(SurveySettingsMaker());
        sheet = std::make_unique<FileNewSheet>(doc);
    }
    void TearDown() override {
        sheet.reset();
        SetUserFolder({});
        SetProgramFolder({});
        DocumentTest::TearDown();
    }
    int PageId() const { return sheet->ActivePage()->TemplateId(); }
    template <class T = QAbstractButton>
    T* Control(int id) const {
        T* c = ControlAs<T>(sheet->ActivePage(), id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    SurveySettings& Settings() { return dynamic_cast<SurveySettings&>(*doc.surveySettings); }

    // From the kind page to the master file page.
    void ToMaster(const char* folder, int type, int passwords) {
        Control(kSurveyTest)->click();
        Control<QLineEdit>(kDescription)->setText("Quiz of May");
        sheet->Next();
        ASSERT_EQ(PageId(), kSurveyPage);
        Control<QLineEdit>(kProjectFolder)->setText(folder);
        Control(1161 + type)->click();
        Control(1164 + passwords)->click();
        sheet->Next();
        ASSERT_EQ(PageId(), kSurvey2Page) << reporter.Last();
    }

    std::unique_ptr<FileNewSheet> sheet;
};

}  // namespace

TEST_F(FileSurveyPagesTest, FolderNamesThatCannotBeMadeKeepThePage) {
    fs::create_directories(doc.dataFolder / "Taken");
    Control(kSurveyTest)->click();
    sheet->Next();
    ASSERT_EQ(PageId(), kSurveyPage);
    struct Row {
        const char* typed;
        const char* message;
    };
    for (const Row& r : {Row{"   ", surveywiz::kNameFolder}, Row{"poll.tb4", surveywiz::kNoExtension},
                         Row{"Taken", surveywiz::kFolderExists},
                         Row{"../outside", surveywiz::kNoExtension},
                         Row{"sub/dir", surveywiz::kFolderExists}}) {
        SCOPED_TRACE(r.typed);
        reporter.Clear();
        Control<QLineEdit>(kProjectFolder)->setText(r.typed);
        sheet->Next();
        EXPECT_EQ(PageId(), kSurveyPage);
        EXPECT_EQ(reporter.Last(), r.message);
    }
    EXPECT_FALSE(fs::exists(dir / "outside"));
    EXPECT_EQ(doc.dataSet.open, 0);
}

TEST_F(FileSurveyPagesTest, TestMasterWithPasswordsSavesOpensAgainAndTakesQuestions) {
    ToMaster("Quiz", 1, 1);
    const fs::path project = doc.dataFolder / "Quiz";
    EXPECT_TRUE(fs::is_directory(project / "Temp"));
    EXPECT_TRUE(fs::exists(project / kPasswordFile));
    EXPECT_TRUE(fs::exists(project / kPasswordNotes));
    DataSetFile& f = doc.dataSet;
    EXPECT_EQ(f.header.Version(), 104);
    EXPECT_EQ(f.header.NumCases(), 1);
    EXPECT_EQ(f.header.CaseCapacity(), 4);
    EXPECT_EQ(f.header.LabelSetting(), 12);
    ASSERT_EQ(f.header.NumVars(), 1);
    EXPECT_EQ(f.header.CaseNameVar(), 1);
    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(f, info, rec, 1), 0);
    EXPECT_EQ(rec.kind, static_cast<int>(StorageKind::FixedText));
    EXPECT_EQ(rec.width, 30);
    EXPECT_EQ(Settings().block.entryType, 1);
    EXPECT_EQ(Settings().block.passwordChecking, 1);
    EXPECT_EQ(Settings().block.responseDestination, 3);
    EXPECT_EQ(Settings().block.pretestMode, 1);
    EXPECT_EQ(Settings().block.surveyFolder, NormalizeSurveyFolder(project.string()));
    EXPECT_TRUE(Control(kViewVariables)->isEnabled());
    // No bank in the bank folder: said, and nothing to select from.
    EXPECT_THAT(reporter.Texts(), ::testing::Contains(surveywiz::kNoBanks));
    for (const RecordingReporter::Entry& e : reporter.Entries()) {
        if (e.text == surveywiz::kNoBanks) {
            EXPECT_EQ(e.icon, MsgIcon::Information);
        }
    }
    EXPECT_EQ(Control<QListWidget>(kBankList)->count(), 0);
    EXPECT_FALSE(Control(kSelectVariables)->isEnabled());
    sheet->Next();
    ASSERT_EQ(PageId(), kSurvey3Page);
    EXPECT_EQ(ControlAs<QLabel>(sheet->ActivePage(), kProjectFolder)->text(), surveywiz::kReady);
    sheet->accept();

    ui.answers = {project / "QUIZ.tb4"};
    doc.OnFileSaveAs();
    ASSERT_TRUE(fs::exists(project / "QUIZ.ss4")) << reporter.Last();
    doc.DeleteContents();
    reporter.Clear();
    Open(project / "QUIZ.tb4");
    EXPECT_EQ(Settings().block.entryType, 1);
    EXPECT_EQ(Settings().block.surveyFolder, NormalizeSurveyFolder(project.string()));

    // A question defined on the reopened master.
    ASSERT_EQ(doc.MakeWorkingCopy(), 1);
    VarEditor editor(doc.dataSet);
    ASSERT_TRUE(editor.SurveyMode());
    editor.survey = &Settings();
    editor.current.name = "Q1";
    editor.current.description = "\\deflang1033\\pard\\plain\\f0\\fs17 First\\par ";
    ASSERT_EQ(editor.OnContinue(), 1);
    EXPECT_EQ(doc.dataSet.header.NumVars(), 2);
}

TEST_F(FileSurveyPagesTest, SurveyMasterWithoutPasswordsOffersNoWayBack) {
    ToMaster("Poll2", 0, 0);
    EXPECT_EQ(doc.dataSet.header.NumVars(), 0);
    EXPECT_FALSE(fs::exists(doc.dataFolder / "Poll2" / kPasswordFile));
    EXPECT_FALSE(Control(kViewVariables)->isEnabled());
    // The master page offers Next only; a Back asked for anyway keeps the page and its master.
    auto* back = ControlAs<QAbstractButton>(sheet.get(), WizardSheet::kBackId);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(ControlAs<QAbstractButton>(sheet.get(), WizardSheet::kNextId)->isEnabled());
    const fs::path first = doc.dataSet.workFileName;
    sheet->Back();
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(doc.dataSet.open, 1);
    ASSERT_EQ(PageId(), kSurvey2Page);
    sheet->Next();
    EXPECT_EQ(ControlAs<QLabel>(sheet->ActivePage(), kProjectFolder)->text(), surveywiz::kNotReady);
    sheet->accept();
    ui.answers = {doc.dataFolder / "Poll2" / "POLL.tb4"};
    doc.OnFileSaveAs();
    ASSERT_TRUE(fs::exists(doc.dataFolder / "Poll2" / "POLL.ss4")) << reporter.Last();
    doc.DeleteContents();
    reporter.Clear();
    Open(doc.dataFolder / "Poll2" / "POLL.tb4");
    EXPECT_EQ(Settings().block.entryType, 0);
    EXPECT_EQ(Settings().block.passwordChecking, 0);
    EXPECT_EQ(doc.dataSet.header.Version(), 104);

    // Cancel on the master page leaves nothing open.
    sheet.reset();
    doc.DeleteContents();
    sheet = std::make_unique<FileNewSheet>(doc);
    ToMaster("Poll3", 2, 0);
    sheet->reject();
    EXPECT_EQ(doc.dataSet.open, 0);
    EXPECT_FALSE(doc.IsModified());
}

// Cancel asks only on the finishing page, and there Return (the default answer) keeps the
// wizard. A cancelled run takes away the project folders it made - with their Temp folder,
// password files and pictures - and nothing else: a folder that was there before, and the
// folder of a run that finished, stay. The same name then makes a new master.
TEST_F(FileSurveyPagesTest, ACancelledRunTakesAwayOnlyTheFoldersItMade) {
    fs::create_directories(doc.dataFolder / "Taken" / "Temp");
    std::ofstream(doc.dataFolder / "Taken" / "keep.txt") << "theirs";
    ToMaster("Done", 0, 1);
    sheet->Next();
    sheet->accept();
    sheet.reset();
    doc.DeleteContents();
    sheet = std::make_unique<FileNewSheet>(doc);

    struct Row {
        const char* name;
        bool finishingPage;
    };
    for (const Row& r : {Row{"Mine", false}, Row{"Mine", true}}) {
        SCOPED_TRACE(r.finishingPage);
        reporter.Clear();
        // A refused name first: the folder that was there is not the run's.
        Control(kSurveyTest)->click();
        sheet->Next();
        Control<QLineEdit>(kProjectFolder)->setText("Taken");
        sheet->Next();
        ASSERT_EQ(reporter.Last(), surveywiz::kFolderExists);
        Control<QLineEdit>(kProjectFolder)->setText(r.name);
        Control(1164 + 1)->click();
        sheet->Next();
        ASSERT_EQ(PageId(), kSurvey2Page) << reporter.Last();
        const fs::path project = doc.dataFolder / r.name;
        ASSERT_TRUE(fs::is_directory(project / "Temp"));
        ASSERT_TRUE(fs::exists(project / kPasswordFile));
        std::ofstream(project / "pic.bmp") << "a picture taken on the way";
        if (r.finishingPage) {
            sheet->Next();
            ASSERT_EQ(PageId(), kSurvey3Page);
            // Return on the question answers No: the work stays.
            reporter.Clear();
            sheet->reject();
            ASSERT_EQ(reporter.Entries().size(), 1u);
            EXPECT_EQ(reporter.Entries()[0].text, kWizardDiscardQuestion);
            EXPECT_EQ(reporter.Entries()[0].byDefault, MsgAnswer::No);
            EXPECT_EQ(reporter.Entries()[0].answer, MsgAnswer::No);
            EXPECT_EQ(PageId(), kSurvey3Page);
            EXPECT_TRUE(fs::exists(project / "Temp"));
            EXPECT_EQ(doc.dataSet.open, 1);
            reporter.Script({MsgAnswer::Yes});
        }
        sheet->reject();
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
        EXPECT_EQ(doc.dataSet.open, 0);
        EXPECT_FALSE(fs::exists(project));
        EXPECT_TRUE(fs::exists(doc.dataFolder / "Taken" / "keep.txt"));
        EXPECT_TRUE(fs::is_directory(doc.dataFolder / "Taken" / "Temp"));
        EXPECT_TRUE(fs::exists(doc.dataFolder / "Done" / kPasswordFile));
        sheet = std::make_unique<FileNewSheet>(doc);
    }
    // The same name makes a new master.
    ToMaster("Mine", 0, 0);
    EXPECT_TRUE(fs::is_directory(doc.dataFolder / "Mine" / "Temp"));
}

// A master that cannot be written (a full disk at any write of its layout): the survey page
// stays and says why with the system's cause, the folder it made goes again so that the same
// name can be tried, and the data set open before is never called ready. Once the disk has
// room the same name goes on to a master of its own.
TEST_F(FileSurveyPagesTest, AMasterThatCannotBeWrittenKeepsTheSurveyPageAndSaysWhy) {
    const fs::path before = dir / "STATES.tb4";
    fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4", before);
    Open(before);
    ASSERT_GT(doc.dataSet.header.NumVars(), 0);
    const int oldVars = doc.dataSet.header.NumVars();
    Control(kSurveyTest)->click();
    sheet->Next();
    ASSERT_EQ(PageId(), kSurveyPage);
    Control<QLineEdit>(kProjectFolder)->setText("Full");
    int failures = 0;
    for (int after = 0; after < 200; ++after) {
        SCOPED_TRACE(after);
        reporter.Clear();
        BinFile::InjectWriteFailureAfter(after, ENOSPC);
        sheet->Next();
        BinFile::InjectWriteFailureAfter(-1);
        if (PageId() != kSurveyPage) break;
        // The master's own file, or its settings beside it, could not be written.
        const bool layout = reporter.Last() == std::string(wizardmsg::kCannotCreate) +
                                                   "\r\n\r\nCause: " + std::strerror(ENOSPC);
        EXPECT_TRUE(layout || reporter.Last() == docmsg::kSurveySettingsNotWritten)
            << reporter.Last();
        if (layout) {
            ++failures;
            // The document is still the data set open before.
            EXPECT_EQ(doc.dataSet.header.NumVars(), oldVars);
        }
        EXPECT_FALSE(fs::exists(doc.dataFolder / "Full"));
        EXPECT_FALSE(sheet->FileMade());
    }
    EXPECT_GE(failures, 3);
    ASSERT_EQ(PageId(), kSurvey2Page) << reporter.Last();
    EXPECT_EQ(doc.dataSet.header.NumVars(), 0);
    sheet->Next();
    ASSERT_EQ(PageId(), kSurvey3Page);
    EXPECT_EQ(ControlAs<QLabel>(sheet->ActivePage(), kProjectFolder)->text(), surveywiz::kNotReady);
}

namespace {

// A data set opened in place with the form's editor over it, as Define & Edit Variables has it.
struct FormOn {
    DataSetFile f;
    std::unique_ptr<VarEditor> editor;
    explicit FormOn(const fs::path& path) { OpenForEditing(path.string(), f, editor); }
    int Var(const std::string& name) { return FindVarInNameCache(f, name, false); }
};

std::vector<std::string> ShortLabels(DataSetFile& f, int n) {
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, n), 0);
    std::vector<std::string> shorts, longs, out;
    std::vector<float> values;
    GetMergedCategoryLabels(f, info, shorts, longs, values);
    for (std::size_t i = 0; i < shorts.size() && i < values.size(); ++i)
        out.push_back(std::to_string(static_cast<int>(values[i])) + "=" +
                      std::string(TrimRight(shorts[i])));
    return out;
}

float CaseOne(DataSetFile& f, int n) {
    VarInfo info;
    EXPECT_EQ(GetVarInfo(f, info, n), 0);
    std::vector<float> order;
    EXPECT_TRUE(ReadCaseOrder(f, 1, 1, order));
    double v = 0;
    GetCaseValue(f, info, SlotFromEntry(order.at(0), f.header.CaseCapacity()), v);
    return static_cast<float>(v);
}

}  // namespace

// A bank made through Define & Edit Variables' bank move holds REGION of a survey master (with
// a picture and its one answer) and SEX of TITANIC (with the analyzer's short phrases). The
// master page lists it beside a damaged bank, shows each description, and takes the two
// questions, in the order chosen, with labels, picture, phrases and answer; a name the master
// holds is not taken again. Labels as the samples' dictionaries give them, the phrases as the
// sample is built with (tools/CMakeLists.txt).
TEST_F(FileSurveyPagesTest, TheMasterPageTakesQuestionsOfABankMadeByTheForm) {
    QuestionBank bank(BankFolder());
    ASSERT_EQ(bank.Create("class", "Questions for the May quiz"), 1) << reporter.Last();
    const fs::path poll = dir / "poll";
    fs::create_directories(poll);
    const SurveyMasterFiles master = MakeSurveyMaster(poll);
    std::ofstream(poll / "map.bmp") << "map bytes";
    float answer = 0;
    {
        FormOn form(master.tb4);
        const int region = form.Var("REGION");
        ASSERT_GT(region, 0);
        answer = CaseOne(form.f, region);
        ASSERT_EQ(form.editor->MoveTo(region), 1);
        form.editor->item.graphic = "map.bmp";
        ASSERT_EQ(form.editor->OnContinue(), 1) << reporter.Last();
        ASSERT_EQ(form.editor->MoveTo(region), 1);
        BankMoveAsks asks;
        asks.surveyFolder = poll;
        ASSERT_EQ(AddQuestionToBank(*form.editor, bank, asks), 1) << reporter.Last();
    }
    {
        const fs::path titanic = dir / "TITANIC.tb4";
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/TITANIC.tb4", titanic);
        FormOn form(titanic);
        ASSERT_EQ(form.editor->MoveTo(form.Var("SEX")), 1);
        ASSERT_EQ(AddQuestionToBank(*form.editor, bank, {}), 1) << reporter.Last();
    }
    bank.Close();
    std::ofstream(BankFolder() / "broken.qb") << "not a data set";

    reporter.Clear();
    ToMaster("Quiz", 0, 0);
    const fs::path project = doc.dataFolder / "Quiz";
    auto* list = Control<QListWidget>(kBankList);
    auto* text = Control<QLineEdit>(kBankDescription);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "BROKEN");
    EXPECT_EQ(list->item(1)->text(), "CLASS");
    EXPECT_EQ(text->text(), surveywiz::kBankProblem);
    list->setCurrentRow(1);
    EXPECT_EQ(text->text(), "Questions for the May quiz");
    ASSERT_TRUE(Control(kSelectVariables)->isEnabled());
    EXPECT_FALSE(Control(kViewVariables)->isEnabled());

    // Picked as "2,1": SEX first.
    auto pick = [&](const char* typed) {
        int shown = 0;
        ScopedModalRunner runner([&](QDialog& dlg) {
            ++shown;
            auto* picker = dynamic_cast<QuestionBankDlg*>(&dlg);
            EXPECT_NE(picker, nullptr);
            if (!picker) return static_cast<int>(QDialog::Rejected);
            EXPECT_EQ(dlg.windowTitle(), "Select from Question Bank: CLASS");
            dlg.show();
            auto* entry = picker->Control<QLineEdit>(kIdBankEntry);
            entry->setFocus();
            QTest::keyClicks(entry, typed);
            QTest::mouseClick(picker->Control<QPushButton>(kIdOk), Qt::LeftButton);
            return dlg.result();
        });
        QTest::mouseClick(Control(kSelectVariables), Qt::LeftButton);
        EXPECT_EQ(shown, 1);
    };
    pick("2,1");
    DataSetFile& f = doc.dataSet;
    ASSERT_EQ(f.header.NumVars(), 2) << reporter.Last();
    EXPECT_EQ(FindVarInNameCache(f, "SEX", false), 1);
    EXPECT_EQ(FindVarInNameCache(f, "REGION", false), 2);
    EXPECT_THAT(ShortLabels(f, 1), ::testing::ElementsAre("1=Male", "2=Female"));
    EXPECT_THAT(ShortLabels(f, 2),
                ::testing::ElementsAre("1=Northeast", "2=South", "3=N Central", "4=West"));
    std::vector<std::string> phrases;
    EXPECT_EQ(GetVarShortPhrases(f, 1, phrases), 2);
    EXPECT_THAT(phrases, ::testing::ElementsAre("men", "women"));
    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(f, info, rec, 1), 0);
    EXPECT_NE(rec.hasShortPhrases, 0);
    EXPECT_EQ(rec.recodeKind, 0);
    EXPECT_EQ(f.header.VzCount(), 2);
    EXPECT_EQ(f.header.VzVar(1), 1);
    std::string stored;
    GetVarDescriptionN(f, 2, stored, kDescriptionReadMax);
    EXPECT_EQ(SplitGraphicReference(stored).graphic, "map.bmp");
    std::ifstream picture(project / "map.bmp");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(picture)), {}), "map bytes");
    EXPECT_EQ(CaseOne(f, 2), answer);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(Control(kViewVariables)->isEnabled());
    EXPECT_THAT(CheckInvariants(f), ::testing::IsEmpty());

    // REGION again: the master has it, so nothing is taken.
    pick("1");
    EXPECT_EQ(f.header.NumVars(), 2);

    sheet->Next();
    EXPECT_EQ(ControlAs<QLabel>(sheet->ActivePage(), kProjectFolder)->text(), surveywiz::kReady);
    sheet->accept();
    ui.answers = {project / "QUIZ.tb4"};
    doc.OnFileSaveAs();
    doc.DeleteContents();
    reporter.Clear();
    Open(project / "QUIZ.tb4");
    EXPECT_EQ(doc.dataSet.header.NumVars(), 2);
    EXPECT_EQ(GetVarShortPhrases(doc.dataSet, 1, phrases), 2);
    EXPECT_THAT(ShortLabels(doc.dataSet, 2),
                ::testing::ElementsAre("1=Northeast", "2=South", "3=N Central", "4=West"));
}

namespace {

// The names directly in `folder`, as the file system spells them.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// A project folder typed with accents (French, German, Spanish) is made under its UTF-8 name,
// listed as typed, recorded in Windows-1252, proposed by Save, holds the saved survey and a
// picture attached from it, and is the survey folder again when the survey is opened. A name
// with letters Windows-1252 lacks (Polish) is refused where typed, by those letters, and
// nothing is made. The bytes are written out here.
TEST_F(FileSurveyPagesTest, AccentedProjectFoldersAreMadeUnderTheirNamesAndServeTheSurvey) {
    struct Row {
        const char* typed;    // UTF-8, as the user types it
        std::string stored;   // the name in Windows-1252
        const char* picture;  // UTF-8
        std::string storedPicture;
    };
    const std::vector<Row> rows = {
        {"Voyage d'\xC3\xA9tude", "Voyage d'\xE9tude", "Ch\xC3\xA2teau.bmp", "Ch\xE2teau.bmp"},
        {"Ausflug K\xC3\xB6ln", "Ausflug K\xF6ln",
         "K\xC3\xBC"
         "che.bmp",
         "K\xFC"
         "che.bmp"},
        {"Excursi\xC3\xB3n ni\xC3\xB1os", "Excursi\xF3n ni\xF1os",
         "Se\xC3\xB1"
         "al.bmp",
         "Se\xF1"
         "al.bmp"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        sheet = std::make_unique<FileNewSheet>(doc);
        reporter.Clear();
        ASSERT_NO_FATAL_FAILURE(ToMaster(r.typed, 0, 0));
        const fs::path project = doc.dataFolder / r.typed;
        EXPECT_THAT(NamesIn(doc.dataFolder), ::testing::Contains(std::string(r.typed)));
        EXPECT_THAT(NamesIn(doc.dataFolder), ::testing::Not(::testing::Contains(r.stored)));
        EXPECT_TRUE(fs::is_directory(project / "Temp"));
        // The dialogs list the folder by its name as typed.
        EXPECT_TRUE(QDir(QString::fromStdString(doc.dataFolder.string()))
                        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                        .contains(QString::fromUtf8(r.typed)));
        EXPECT_EQ(Settings().block.surveyFolder, doc.dataFolder.string() + "/" + r.stored + "/");
        sheet->Next();
        ASSERT_EQ(PageId(), kSurvey3Page);
        sheet->accept();

        // Save proposes the folder and its name.
        ui.requests.clear();
        ui.answers = {project / "QUIZ.tb4"};
        doc.OnFileSaveAs();
        ASSERT_EQ(ui.requests.size(), 1u);
        EXPECT_EQ(NormalizeSurveyFolder(ui.requests[0].folder.string()), project.string() + "/");
        EXPECT_EQ(ui.requests[0].proposedName, r.typed);
        ASSERT_TRUE(fs::exists(project / "QUIZ.ss4")) << reporter.Last();

        // A picture of the folder attached to a question, kept by its stored name.
        std::ofstream(project / r.picture) << "picture bytes";
        std::string name;
        ASSERT_TRUE(GraphicNameInFolder(project / r.picture, SurveyFolderOf(doc), name, reporter))
            << reporter.Last();
        EXPECT_EQ(name, r.storedPicture);
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        {
            VarEditor editor(doc.dataSet);
            editor.survey = &Settings();
            editor.current.name = "Q1";
            editor.current.description = "\\deflang1033\\pard\\plain\\f0\\fs17 First\\par ";
            editor.item.graphic = name;
            ASSERT_EQ(editor.OnContinue(), 1) << reporter.Last();
        }
        doc.SetModifiedFlag(true);
        doc.OnFileSave();
        doc.DeleteContents();
        reporter.Clear();

        // Opened again: the folder is the survey's, found as recorded, the picture in it.
        Open(project / "QUIZ.tb4");
        EXPECT_EQ(SurveyFolderOf(doc), project.string() + "/");
        EXPECT_TRUE(reporter.Entries().empty()) << reporter.Last();
        ASSERT_EQ(doc.dataSet.header.NumVars(), 1);
        std::string stored;
        GetVarDescriptionN(doc.dataSet, 1, stored, kDescriptionReadMax);
        const std::string graphic = SplitGraphicReference(stored).graphic;
        EXPECT_EQ(graphic, r.storedPicture);
        const auto picture = GraphicPathIn(project, graphic);
        ASSERT_TRUE(picture.has_value());
        EXPECT_TRUE(fs::is_regular_file(*picture)) << picture->string();
        sheet.reset();
        doc.DeleteContents();
    }

    // Letters Windows-1252 lacks: refused by name, the page kept, nothing made.
    const std::vector<std::string> before = NamesIn(doc.dataFolder);
    sheet = std::make_unique<FileNewSheet>(doc);
    reporter.Clear();
    Control(kSurveyTest)->click();
    sheet->Next();
    ASSERT_EQ(PageId(), kSurveyPage);
    Control<QLineEdit>(kProjectFolder)
        ->setText(QString::fromUtf8("Wycieczka \xC5\x81\xC3\xB3"
                                    "d\xC5\xBA"));
    sheet->Next();
    EXPECT_EQ(PageId(), kSurveyPage);
    EXPECT_EQ(reporter.Last(), UnstorableLettersMessage({0x141, 0x17A}));
    EXPECT_EQ(NamesIn(doc.dataFolder), before);
    EXPECT_EQ(doc.dataSet.open, 0);
}

}  // namespace tb::test
