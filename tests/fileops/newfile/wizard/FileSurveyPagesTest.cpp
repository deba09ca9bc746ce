// The Survey/Test pages of the new-file wizard offscreen: the project folder refusals, a test
// master with password checking (PASSWORD first, the password files copied) and a survey
// master without, each saved, opened again with its settings, and taking a question.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "../../../shell/DocumentFixture.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "fileops/newfile/wizard/FileNewSheet.h"
#include "fileops/newfile/wizard/FileSurveyPages.h"
#include "settings/Folders.h"
#include "shell/DlgControlIds.h"
#include "survey/SurveyOptions.h"
#include "survey/SurveySettings.h"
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

TEST_F(FileSurveyPagesTest, SurveyMasterWithoutPasswordsAndBackMakesItAgain) {
    ToMaster("Poll", 0, 0);
    EXPECT_EQ(doc.dataSet.header.NumVars(), 0);
    EXPECT_FALSE(fs::exists(doc.dataFolder / "Poll" / kPasswordFile));
    EXPECT_FALSE(Control(kViewVariables)->isEnabled());
    const fs::path first = doc.dataSet.workFileName;
    sheet->Back();
    EXPECT_EQ(PageId(), kSurveyPage);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(doc.dataSet.open, 0);
    // The folder exists now: a new name is needed to go on.
    sheet->Next();
    EXPECT_EQ(PageId(), kSurveyPage);
    EXPECT_EQ(reporter.Last(), surveywiz::kFolderExists);
    Control<QLineEdit>(kProjectFolder)->setText("Poll2");
    sheet->Next();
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

}  // namespace tb::test
