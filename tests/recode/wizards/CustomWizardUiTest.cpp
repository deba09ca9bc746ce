// The custom recode wizard and the recode task driven offscreen as a user drives them: from
// the graphical menu to a new variable, the pages' checks, Cancel on every page, and the small
// dialogs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "StatesRecodeFixture.h"
#include "app/TaskFactory.h"
#include "datastore/CategoryLabels.h"
#include "datastore/Dates.h"
#include "datastore/VarInfo.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "menu/MenuTask.h"
#include "menu/MenuView.h"
#include "recode/RecodeLinkCheck.h"
#include "datastore/CaseReaders.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/RecodeCommit.h"
#include "recode/wizards/CustomSheet.h"
#include "recode/wizards/RecodeDialogs.h"
#include "recode/wizards/RecodeLaunch.h"
#include "recode/wizards/RecodeTask.h"
#include "recode/wizards/RecodeTaskRules.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "shell/TaskTable.h"
#include "support/SpellingProbe.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Each;
using ::testing::IsEmpty;

constexpr char kIncomeFlag[] = "IF \"INCOME\" GE 4500 THEN 1\nIF \"INCOME\" LT 4500 THEN 0";

template <class T>
T* On(QWidget* page, int id) {
    T* w = ControlAs<T>(page, id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Replaces the box's text key by key, as typed.
void Type(QWidget* page, int id, const char* text) {
    auto* box = On<QLineEdit>(page, id);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QString::fromLatin1(text));
}

void SetStatement(QWidget* page, const char* text) {
    On<QPlainTextEdit>(page, 1344)->setPlainText(QString::fromLatin1(text));
}

std::string CellText(LabelGrid* grid, int col, int row) {
    GridCell cell;
    grid->GetCellMerged(col, row, cell);
    return TrimRight(cell.GetText());
}

// Step 1: a name and a type (0 numeric, 1 alpha, 2 date), then Next.
void Step1(CCustomSheet& sheet, const char* name, int type) {
    ASSERT_EQ(sheet.ActivePage(), sheet.step1);
    Type(sheet.step1, 1209, name);
    On<QRadioButton>(sheet.step1, 1140 + type)->click();
    sheet.Next();
}

class CustomWizardTest : public StatesRecodeTest {
protected:
    // Runs the wizard for variable 19 with `drive` acting on the sheet; the other dialogs
    // it opens go to `other` (accepted when empty).
    int Run(const std::function<void(CCustomSheet&)>& drive,
            const std::function<int(QDialog&)>& other = {}) {
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* sheet = dynamic_cast<CCustomSheet*>(&d)) {
                sheet->show();
                drive(*sheet);
                const int result = sheet->result();
                sheet->hide();
                return result;
            }
            return other ? other(d) : QDialog::Accepted;
        });
        recode.insertVariable = 1;
        return RunCustomWizard(f, recode, block, selection, f.header.NumVars() + 1, wizardDoc,
                               nullptr, &committed);
    }
    CTabulorDoc* wizardDoc = nullptr;  // the document's spelling, when a test gives one
    RecodeInfo recode;
    bool committed = false;
};

TEST_F(CustomWizardTest, BoundBoxesFilterWhatIsTypedAndRangeCheckingFollows) {
    Run([&](CCustomSheet& sheet) {
        Step1(sheet, "RICH", 0);
        QWidget* page = sheet.numeric;
        ASSERT_EQ(sheet.ActivePage(), page);
        const std::vector<std::pair<const char*, const char*>> typed = {
            {"1-2", "12"}, {"1.2.3", "1.23"}, {"-4a", "-4"}};
        for (const auto& [keys, kept] : typed) {
            Type(page, 1139, keys);
            EXPECT_EQ(On<QLineEdit>(page, 1139)->text().toStdString(), kept) << keys;
        }
        EXPECT_TRUE(On<QCheckBox>(page, 1189)->isChecked());
        Type(page, 1139, "");
        EXPECT_FALSE(On<QCheckBox>(page, 1189)->isChecked());
        // Range checking without a bound is refused.
        On<QCheckBox>(page, 1189)->click();
        EXPECT_FALSE(On<QCheckBox>(page, 1189)->isChecked());
        EXPECT_EQ(reporter.Last(), kNeedBoundMessage);
        Type(page, 1303, "7");
        On<QLineEdit>(page, 1303)->editingFinished();
        EXPECT_EQ(reporter.Last(), kTooManyDecimalsMessage);
        EXPECT_EQ(On<QLineEdit>(page, 1303)->text(), "0");
        sheet.reject();
    });
    EXPECT_EQ(f.header.NumVars(), 18);
}

TEST_F(CustomWizardTest, ARefusedStatementSelectsItsCharacterAndNextStays) {
    Run([&](CCustomSheet& sheet) {
        Step1(sheet, "BAD", 0);
        QWidget* page = sheet.numeric;
        // The compiler stops at position 10, the plus sign.
        SetStatement(page, "\"INCOME\" + * 2");
        sheet.Next();
        EXPECT_EQ(sheet.ActivePage(), page);
        const QTextCursor cursor = On<QPlainTextEdit>(page, 1344)->textCursor();
        EXPECT_EQ(cursor.selectionStart(), 9);
        EXPECT_EQ(cursor.selectedText(), "+");
        EXPECT_EQ(reporter.Last(), "Expected number.");
        sheet.reject();
    });
}

TEST_F(CustomWizardTest, NextRightAfterAnEditChecksAgainAndStays) {
    Run([&](CCustomSheet& sheet) {
        Step1(sheet, "ABBR", 1);
        QWidget* page = sheet.alpha;
        ASSERT_EQ(sheet.ActivePage(), page);
        SetStatement(page, "LEFT$(\"NAME\",4) & \"ABBREV\"");
        sheet.Next();  // checks, shows the preview, stays
        EXPECT_EQ(sheet.ActivePage(), page);
        EXPECT_EQ(CellText(sheet.alpha->Preview(), 0, 0), "AlabAL");
        SetStatement(page, "LEFT$(\"NAME\",3) & \"ABBREV\"");
        sheet.Next();  // edited: checked again, stays
        EXPECT_EQ(sheet.ActivePage(), page);
        EXPECT_EQ(CellText(sheet.alpha->Preview(), 0, 0), "AlaAL");
        sheet.Next();
        EXPECT_EQ(sheet.ActivePage(), sheet.end);
        EXPECT_EQ(On<QLabel>(sheet.end, 1260)->text().toStdString(), kFinishEndText);
        sheet.Finish();
    });
    EXPECT_TRUE(committed);
    EXPECT_EQ(Texts(19).front(), "AlaAL");
    RecodeInfo stored;
    EXPECT_EQ(engine.GetRecode(f, stored, 19, false), 1);
}

// A statement naming INCOME twice previews it in one column beside the result.
TEST_F(CustomWizardTest, AVariableUsedTwiceIsPreviewedOnce) {
    Run([&](CCustomSheet& sheet) {
        Step1(sheet, "RICHFLAG", 0);
        QWidget* page = sheet.numeric;
        SetStatement(page, kIncomeFlag);
        On<QPushButton>(page, 1401)->click();
        LabelGrid* preview = sheet.numeric->Preview();
        EXPECT_EQ(preview->GetNumberCols(), 2);
        EXPECT_EQ(CellText(preview, 1, -1), "6) INCOME");
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
    EXPECT_FALSE(committed);
}

// The preview's area right of its last column is the page's white, not an unset colour.
TEST_F(CustomWizardTest, ThePreviewGridIsWhiteBeyondItsColumns) {
    Run([&](CCustomSheet& sheet) {
        Step1(sheet, "RICHFLAG", 0);
        SetStatement(sheet.numeric, kIncomeFlag);
        On<QPushButton>(sheet.numeric, 1401)->click();
        GridCell base;
        sheet.numeric->Preview()->GetGridDefault(base);
        EXPECT_EQ(base.backColor, 0xFFFFFF);
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
}

TEST_F(CustomWizardTest, CasePositionGivesTheNewDataTextAndNoRecord) {
    Run([&](CCustomSheet& sheet) {
        Step1(sheet, "CASENO", 0);
        QWidget* page = sheet.numeric;
        SetStatement(page, "V0");
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.end);
        EXPECT_EQ(On<QLabel>(sheet.end, 1260)->text().toStdString(), kNewDataEndText);
        sheet.Finish();
    });
    ASSERT_TRUE(committed);
    RecodeInfo stored;
    EXPECT_EQ(engine.GetRecode(f, stored, 19, false), 0);
    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(f, info, rec, 19), 0);
    EXPECT_EQ(rec.recodeKind, 0);
    EXPECT_THAT(CheckRecodeLinks(f), IsEmpty());
}

TEST_F(CustomWizardTest, MissingCategoriesAssignedOnStepOneHideTheirCases) {
    const auto fileNames = f.missingNames;
    Run(
        [&](CCustomSheet& sheet) {
            On<QPushButton>(sheet.step1, 1401)->click();
            EXPECT_EQ(recode.missingAssigned, 2);
            Step1(sheet, "KEPT", 0);
            QWidget* page = sheet.numeric;
            SetStatement(page, "\"REGION\"");
            On<QPushButton>(page, 1401)->click();
            const std::vector<std::string> want = Expected("region_kept");
            for (int row = 0; row < 50; ++row)
                EXPECT_EQ(CellText(sheet.numeric->Preview(), 0, row), want[row]) << row;
            sheet.Next();
            sheet.Finish();
        },
        [&](QDialog& d) {
            auto* dlg = dynamic_cast<MissingCategoriesDlg*>(&d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            dlg->Control<QLineEdit>(1142)->setText("South");
            dlg->Control<QLineEdit>(1143)->setText("West");
            dlg->Button(kIdOk)->click();
            EXPECT_EQ(dlg->entered, 2);
            EXPECT_EQ(dlg->header.Label(0), "");
            return dlg->result();
        });
    ASSERT_TRUE(committed);
    std::vector<double> want;
    for (const std::string& t : Expected("region_kept")) want.push_back(t.empty() ? kMissingD : std::stod(t));
    EXPECT_EQ(Values(19), want);
    EXPECT_EQ(f.missingNames, fileNames);
}

// Cancel, or Esc on a Step 2 page: the file and its missing-data names are as they were.
TEST_F(CustomWizardTest, CancelOnEveryPageLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        int type;   // -1: stay on Step 1
        bool end;   // go on to the End page
        bool escape;
    };
    const std::vector<Case> cases = {
        {"step1", -1, false, false},   {"numeric", 0, false, false}, {"numericEsc", 0, false, true},
        {"alpha", 1, false, false},    {"alphaEsc", 1, false, true}, {"date", 2, false, false},
        {"dateEsc", 2, false, true},   {"end", 0, true, false},
    };
    const std::vector<std::uint8_t> before = FileBytes();
    const auto names = f.missingNames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recode = RecodeInfo{};
        recode.header.SetLabel(0, "Alabama");
        const int result = Run([&](CCustomSheet& sheet) {
            if (c.type >= 0) {
                Step1(sheet, "GONE", c.type);
                SetStatement(sheet.ActivePage(), c.type == 0 ? "\"INCOME\"" : "STR$(\"FROST\")");
                On<QPushButton>(sheet.ActivePage(), 1401)->click();
                if (c.end) sheet.Next();
            }
            if (c.escape) {
                QTest::keyClick(&sheet, Qt::Key_Escape);
            } else {
                ControlAs<QPushButton>(&sheet, kIdCancel)->click();
            }
        });
        EXPECT_EQ(result, 2);
        EXPECT_FALSE(committed);
        EXPECT_EQ(f.missingNames, names);
        EXPECT_EQ(recode.header.Label(0), "Alabama");
        EXPECT_EQ(recode.wizardStep, 0);
    }
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(CustomWizardTest, TheStorageTableThroughTheNumericPage) {
    struct Case {
        const char *minimum, *maximum, *decimals;
        bool precision;
        int kind;
    };
    const std::vector<Case> cases = {
        {"1", "15", "0", false, 0}, {"1", "16", "0", false, 1},  {"0", "253", "0", false, 1},
        {"0", "254", "0", false, 3}, {"", "10", "0", false, 3},  {"", "", "0", true, 4},
        {"0", "6", "1", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minimum) + ".." + c.maximum);
        recode = RecodeInfo{};
        Run([&](CCustomSheet& sheet) {
            Step1(sheet, ("S" + std::to_string(f.header.NumVars() + 1)).c_str(), 0);
            QWidget* page = sheet.numeric;
            SetStatement(page, "\"REGION\"");
            Type(page, 1139, c.minimum);
            Type(page, 1138, c.maximum);
            Type(page, 1303, c.decimals);
            if (c.precision) On<QCheckBox>(page, 1390)->click();
            sheet.Next();
            ASSERT_EQ(sheet.ActivePage(), sheet.end);
            sheet.Finish();
        });
        ASSERT_TRUE(committed);
        VarInfo info;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(f, info, rec, f.header.NumVars()), 0);
        EXPECT_EQ(rec.kind, c.kind);
    }
}

// Category names typed on the numeric page are stored whole up to the label width of 10
// characters and cut to it beyond.
TEST_F(CustomWizardTest, CategoryNamesAreStoredWholeUpToTheLabelWidth) {
    struct Case {
        const char* value;
        const char* typed;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"1", "Nine char", "Nine char"},
        {"2", "TenLetters", "TenLetters"},
        {"3", "ElevenChars", "ElevenChar"},
        {"4", "A", "A"},
    };
    Run([&](CCustomSheet& sheet) {
        Step1(sheet, "REGNAME", 0);
        QWidget* page = sheet.numeric;
        ASSERT_EQ(sheet.ActivePage(), page);
        SetStatement(page, "\"REGION\"");
        Type(page, 1139, "1");
        Type(page, 1138, "4");
        auto* grid = dynamic_cast<LabelGrid*>(ControlById(page, 1301));
        ASSERT_NE(grid, nullptr);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            grid->SetCellText(0, static_cast<int>(k), cases[k].value);
            grid->SetCellText(1, static_cast<int>(k), cases[k].typed);
        }
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.end);
        sheet.Finish();
    });
    ASSERT_TRUE(committed);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, f.header.NumVars()), 0);
    std::vector<std::string> labels;
    std::vector<float> values;
    GetCategoryLabelListV4(f, info, labels, values);
    ASSERT_EQ(labels.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].typed);
        EXPECT_EQ(values[k], std::stof(cases[k].value));
        EXPECT_EQ(TrimRight(labels[k]), cases[k].stored);
    }
}

TEST_F(CustomWizardTest, ReopeningStoredRecodesKeepsTheirSideAndFormat) {
    struct Case {
        const char* statement;
        VarRecord target;
        int disabledType;  // the type button that would cross between numbers and texts
        int checkedFormat;  // date format button, 0 for none
    };
    VarRecord date;
    date.kind = 7;
    date.width = 5;
    date.rangeCheck = -1;
    date.numCategories = 6;
    const std::vector<Case> cases = {
        {"STR$(\"FROST\")", date, 1140, 1205},
        {"\"INCOME\" / 2", NumericTarget(kMissing, kMissing, 1), 1141, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        RecodeInfo made = Custom(c.statement, c.target, "STORED" + std::to_string(f.header.NumVars()));
        made.Payload<CustomRecodeInfo>()->variableType = c.target.kind == 7 ? 2 : 0;
        ASSERT_EQ(CommitRecode(f, made, selection), 1);
        const int v = f.header.NumVars();
        recode = RecodeInfo{};
        ASSERT_TRUE(LoadRecodeForEdit(f, recode, v));
        const std::vector<std::uint8_t> before = FileBytes();
        ScopedModalRunner runner([&](QDialog& d) -> int {
            auto& sheet = dynamic_cast<CCustomSheet&>(d);
            EXPECT_FALSE(On<QRadioButton>(sheet.step1, c.disabledType)->isEnabled());
            sheet.Next();
            if (c.checkedFormat) {
                EXPECT_TRUE(On<QRadioButton>(sheet.ActivePage(), c.checkedFormat)->isChecked());
            }
            sheet.reject();
            return sheet.result();
        });
        EXPECT_EQ(RunCustomWizard(f, recode, block, selection, v), 2);
        EXPECT_EQ(FileBytes(), before);
    }
}

// The description's spelling: the switch starts off; on, unknown words are underlined with
// suggestions, and leaving the description asks about each, the correction going back into
// it. A context menu taking the focus is not leaving. Without a dictionary it is disabled.
TEST_F(CustomWizardTest, TheDescriptionIsSpellCheckedWhenTheSwitchIsOn) {
    Run([&](CCustomSheet& sheet) {
        EXPECT_FALSE(On<QCheckBox>(sheet.step1, 1279)->isEnabled());
        sheet.reject();
    });
    const std::filesystem::path dictionary = InstalledDictionary();
    if (dictionary.empty()) GTEST_SKIP() << "no English dictionary installed";
    CTabulorDoc doc;
    doc.spellingPath = dictionary;
    wizardDoc = &doc;
    int asked = 0;
    std::string description;
    Run(
        [&](CCustomSheet& sheet) {
            auto* toggle = On<QCheckBox>(sheet.step1, 1279);
            auto* text = On<QPlainTextEdit>(sheet.step1, 1117);
            EXPECT_TRUE(toggle->isEnabled());
            EXPECT_FALSE(toggle->isChecked());
            text->setPlainText("Teh income flag");
            EXPECT_TRUE(UnderlinedWords(text).empty());
            toggle->click();
            EXPECT_EQ(UnderlinedWords(text), std::vector<std::string>{"Teh"});
            EXPECT_TRUE(SuggestionsFor(text, 1).contains("The"));
            QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
            QApplication::sendEvent(text, &popup);
            EXPECT_EQ(asked, 0);
            QApplication::setActiveWindow(&sheet);
            text->setFocus();
            QTest::mouseClick(On<QLineEdit>(sheet.step1, 1209), Qt::LeftButton);
            EXPECT_EQ(asked, 1);
            description = text->toPlainText().toStdString();
            sheet.reject();
        },
        [&](QDialog& d) {
            if (!ChangeSpellingTo(d, "The")) return int(QDialog::Rejected);
            ++asked;
            return d.result();
        });
    EXPECT_EQ(description, "The income flag");
}

TEST(RecodeDialogsTest, FunctionLinesAndEditRecodeWordForWord) {
    RecodeFunctionsDlg functions;
    auto* list = functions.Control<QListWidget>(1398);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 52);
    const std::vector<std::string>& lines = RecodeFunctionLines();
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->text().toStdString(), lines[static_cast<std::size_t>(i)]);
    EXPECT_EQ(functions.windowTitle(), "Recode functions");

    EditRecodeDlg edit(kRecodeCustom);
    EXPECT_EQ(edit.Control<QLineEdit>(1067)->text(), "Custom recode");
    EXPECT_TRUE(edit.Control<QRadioButton>(1161)->isChecked());
    edit.Control<QRadioButton>(1162)->click();
    edit.Button(kIdOk)->click();
    EXPECT_EQ(edit.choice, 1);
    EditRecodeDlg rank(kRecodeRank);
    EXPECT_EQ(rank.Control<QLineEdit>(1067)->text(), "Rank recode");
}

TEST(RecodeStartTest, ManyCasesWarnAndAFullVariableCountRefuses) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    DataSetFile f;
    f.header.SetNumVars(3);
    f.header.SetNumCases(35'001);
    EXPECT_TRUE(CheckRecodeStart(f));
    EXPECT_EQ(reporter.Last(),
              "This file has 35001 cases.  Some recodes, such as ranking, may take 10 minutes "
              "or more.");
    reporter.Clear();
    f.header.SetNumCases(35'000);
    EXPECT_TRUE(CheckRecodeStart(f));
    EXPECT_TRUE(reporter.Empty());
    f.header.SetNumVars(0);
    EXPECT_FALSE(CheckRecodeStart(f));
    EXPECT_EQ(reporter.Last(), kNoVariablesMessage);
    f.header.SetNumVars(32767);
    EXPECT_FALSE(CheckRecodeStart(f));
    EXPECT_EQ(reporter.Last(), kNoSpaceMessage);
}

// The whole road: the graphical menu's button, the RECODE TASK dialog, the custom wizard, and
// the dialog ready for the next variable.
class RecodeTaskUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetTaskFactory(MakeTask);
        doc.programFolder = std::filesystem::path(TABULOR_BINARY_DIR) / "resources";
        doc.dataFolder = dir.Path();
        frame = std::make_unique<CMainFrame>(doc);
        frame->resize(1280, 800);
        frame->show();
    }
    void TearDown() override {
        frame.reset();
        doc.DeleteTasks(1);
    }
    void Open(const char* sample) {
        const auto path = dir / sample;
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples" / sample, path);
        ASSERT_TRUE(doc.OpenDocumentFile(path)) << reporter.Last();
        reporter.Clear();
    }

    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    CTabulorDoc doc;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(RecodeTaskUiTest, CustomFromTheGraphicalMenuAddsVariable19) {
    Open("STATES.tb4");
    ASSERT_TRUE(TaskCanStart(kRecodeTaskIndex));
    doc.ShowTask(kTaskMenu);
    auto* menu = dynamic_cast<MenuView*>(frame->CurrentView());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->ButtonActive(1, 5));

    int shownAfter = 0;
    std::array<std::string, 3> labelsAfter;
    std::vector<std::string> preview;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (auto* task = dynamic_cast<RecodeTaskDlg*>(&d)) {
            EXPECT_EQ(task->Control<QLineEdit>(RecodeTaskDlg::kNewVar)->text(), "19");
            EXPECT_TRUE(task->Button(RecodeTaskDlg::kCustom)->isEnabled());
            EXPECT_TRUE(task->Button(RecodeTaskDlg::kRank)->isEnabled());
            // STATES.tb4 is not a time-series file.
            EXPECT_FALSE(task->Button(RecodeTaskDlg::kTime)->isEnabled());
            task->Button(RecodeTaskDlg::kCustom)->click();
            shownAfter = task->Control<QLineEdit>(RecodeTaskDlg::kNewVar)->text().toInt();
            for (int i = 0; i < 3; ++i) labelsAfter[static_cast<std::size_t>(i)] = task->Recode().header.Label(i);
            task->Button(kIdOk)->click();
            return task->result();
        }
        if (auto* sheet = dynamic_cast<CCustomSheet*>(&d)) {
            Step1(*sheet, "RICH", 0);
            QWidget* page = sheet->numeric;
            SetStatement(page, kIncomeFlag);
            Type(page, 1139, "0");
            Type(page, 1138, "1");
            On<QPushButton>(page, 1401)->click();
            for (int row = 0; row < 50; ++row) preview.push_back(CellText(sheet->numeric->Preview(), 0, row));
            sheet->Next();
            EXPECT_EQ(sheet->ActivePage(), sheet->end);
            sheet->Finish();
            return sheet->result();
        }
        return int(QDialog::Rejected);
    });
    // The Data Management tab, then its Recode Variables button, as a user clicks them.
    auto click = [&](const MenuRect& r) {
        const QPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(p), QPointF(menu->viewport()->mapToGlobal(p)),
                          Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(menu->viewport(), &e);
        }
        QCoreApplication::sendPostedEvents();
    };
    click(menu->Geometry().tabs[1]);
    ASSERT_EQ(menu->Task().currentGroup, 1);
    click(menu->Geometry().buttons[1][5]);
    QCoreApplication::processEvents();

    EXPECT_EQ(shownAfter, 20);
    EXPECT_THAT(labelsAfter, Each(std::string()));
    DataSetFile& f = doc.dataSet;
    ASSERT_EQ(f.header.NumVars(), 19);
    EXPECT_TRUE(doc.IsModified());
    ReferenceCsv expected("recode/wizards", "custom_expected.csv");
    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(f, info, rec, 19), 0);
    EXPECT_EQ(rec.kind, 0);
    EXPECT_EQ(rec.recodeKind, kRecodeCustom);
    EXPECT_EQ(rec.foundMin, 0.0f);
    EXPECT_EQ(rec.foundMax, 1.0f);
    std::vector<double> values(50);
    ASSERT_EQ(GetCase(f, info, 1, 50, values), 1);
    for (int c = 0; c < 50; ++c) {
        EXPECT_EQ(values[static_cast<std::size_t>(c)], expected.Number(c, "income_flag")) << c;
        EXPECT_EQ(preview[static_cast<std::size_t>(c)], expected.Text(c, "income_flag")) << c;
    }
    RecodeEngine engine;
    RecodeInfo stored;
    ASSERT_EQ(engine.GetRecode(f, stored, 19, false), 1);
    EXPECT_EQ(stored.Kind(), kRecodeCustom);
    EXPECT_THAT(stored.sources, ElementsAre(6));
    EXPECT_THAT(stored.wizardVars, Each(std::int16_t(6)));
    RecodeInfo income;
    engine.GetRecode(f, income, 6, true);
    EXPECT_THAT(income.dependents, ElementsAre(19));
    EXPECT_THAT(CheckRecodeLinks(f), IsEmpty());
    EXPECT_EQ(doc.CurrentTaskIndex(), kTaskMenu);
}

TEST_F(RecodeTaskUiTest, TheTaskStartsOnTitanic) {
    Open("TITANIC.tb4");
    // The file has grown past the old limit of the used end.
    EXPECT_GE(doc.dataSet.header.UsedEnd(), 50'001);
    int ran = 0;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        auto* task = dynamic_cast<RecodeTaskDlg*>(&d);
        EXPECT_NE(task, nullptr);
        ++ran;
        if (task) {
            EXPECT_EQ(task->NewVar(), doc.dataSet.header.NumVars() + 1);
        }
        return int(QDialog::Accepted);
    });
    doc.ShowTask(kRecodeTaskIndex);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

}  // namespace
}  // namespace tb::test
