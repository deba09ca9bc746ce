// The question forms offscreen on copies of STATES and TITANIC: the panel over the grid (51)
// and the form by case (50). Expected values come from the samples' own source tables
// (the sample sources, resources/samples/*.csv); what is stored is read back through the store.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "datastore/CaseOrder.h"
#include "datastore/CaseReaders.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "entry/DataEntryTask.h"
#include "entry/EntryCells.h"
#include "entry/EntryDialogs.h"
#include "EntrySetupChoice.h"
#include "StoredCell.h"
#include "support/CrashRun.h"
#include "entry/EntryEdit.h"
#include "entry/EntryRecodes.h"
#include "entry/QuestionEntryView.h"
#include "entry/QuestionGridView.h"
#include "grid/GridCell.h"
#include "platform/Text.h"
#include "shell/CommandIds.h"
#include "shell/CommandRouter.h"
#include "shell/DocumentFixture.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "variables/VarConvert.h"
#include "support/SpellingProbe.h"

namespace tb::test {
namespace {

class QuestionEntryTest : public DocumentTest {
protected:
    void SetUp() override { UseSample("STATES.tb4"); }
    void TearDown() override {
        ClosePanel();
        DocumentTest::TearDown();
    }
    // Closes the panel shown, grid or form, and ends the task.
    void ClosePanel() {
        delete plain;
        plain = nullptr;
        delete grid;
        grid = nullptr;
        delete form;
        form = nullptr;
        task.reset();
    }
    void UseSample(const std::string& name) {
        OpenSample(name);
        ASSERT_TRUE(doc.MakeWorkingCopy());
        reporter.Clear();
    }
    // Writes `rec` over v's definition `old`; with `carry` the values are carried over.
    void WriteDefinition(std::int32_t v, const VarRecord& old, VarRecord rec, bool carry) {
        DataSetFile& f = doc.dataSet;
        if (carry) {
            ValueChange change;
            ASSERT_TRUE(PlanValueChange(f, old, rec, false, false, change));
            ASSERT_TRUE(ApplyValueChange(f, v, old, rec, change));
        }
        const auto raw = EncodeRecord(rec);
        ASSERT_EQ(PutFixedRecord(f, kDescriptorArea,
                                 std::vector<std::uint8_t>(raw.begin(), raw.end()), v),
                  1);
        reporter.Clear();
    }
    // Redefines variable v: `kind` with the range, checked or open, values carried over.
    void Redefine(std::int32_t v, int kind, float low, float high, bool checked) {
        VarInfo info;
        VarRecord old;
        ASSERT_EQ(GetVarRecord(doc.dataSet, info, old, v), 0);
        VarRecord rec = old;
        rec.kind = kind;
        rec.minimum = low;
        rec.maximum = high;
        rec.rangeCheck = checked ? 1 : -1;
        if (kind <= 1) {
            rec.width = 0;
            rec.numCategories = high - low + 1;
        }
        ASSERT_NO_FATAL_FAILURE(WriteDefinition(v, old, rec, kind != old.kind));
    }
    // Redefines v as a text (kind 8) of `width` characters or a date (kind 7) of format
    // `format`, its values carried over.
    void RedefineAsText(std::int32_t v, int kind, int width, int format) {
        VarInfo info;
        VarRecord old;
        ASSERT_EQ(GetVarRecord(doc.dataSet, info, old, v), 0);
        VarRecord rec = old;
        rec.kind = kind;
        rec.width = width;
        rec.numCategories = static_cast<float>(format);
        rec.minimum = rec.maximum = kMissing;
        rec.rangeCheck = -1;
        ASSERT_NO_FATAL_FAILURE(WriteDefinition(v, old, rec, true));
    }
    // Starts Enter Data with the form radio (0 the grid alone, 1 by case, 2 with grid) and the
    // case option.
    void Start(int radio, const std::string& option, bool rekey = false) {
        ScopedModalRunner runner([&](QDialog& d) {
            auto* setup = dynamic_cast<EntrySetupDlg*>(&d);
            if (!setup) return int(QDialog::Rejected);
            if (!ChooseCaseOption(*setup, option, false)) return int(QDialog::Rejected);
            setup->Control<QRadioButton>(radio == 0   ? kIdEntryGridRadio
                                         : radio == 1 ? kIdEntryByCaseRadio
                                                      : kIdEntryWithGridRadio)
                ->setChecked(true);
            setup->Control<QCheckBox>(kIdEntryRekey)->setChecked(rekey);
            setup->Button(kIdOk)->click();
            return d.result();
        });
        task = std::make_unique<DataEntryTask>(doc, 14);
        ASSERT_EQ(task->Start(), 1) << reporter.Last();
        reporter.Clear();
    }
    // Closes any panel, starts All Cases with the form radio and shows its view: the grid
    // alone (0), the form by case over `byCaseVars` (1) or the panel over the grid (2).
    void ShowAllCases(int radio, std::vector<std::int32_t> byCaseVars) {
        ClosePanel();
        ASSERT_NO_FATAL_FAILURE(Start(radio, "All Cases"));
        if (radio == 1) {
            task->state.variables = std::move(byCaseVars);
            ASSERT_NO_FATAL_FAILURE(ShowForm());
        } else if (radio == 2) {
            ASSERT_NO_FATAL_FAILURE(ShowGrid());
        } else {
            ASSERT_NO_FATAL_FAILURE(ShowPlainGrid());
        }
    }
    void ShowGrid() {
        ASSERT_EQ(task->EntryPanel(), kQuestionGridPanel);
        grid = new CUGQuesView(*task);
        grid->resize(1000, 700);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
        grid->OnInitialUpdate();
        reporter.Clear();  // the layout's own notes
    }
    void ShowForm() {
        ASSERT_EQ(task->EntryPanel(), kQuestionEntryPanel);
        form = new QuestionEntry(*task);
        form->resize(900, 600);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        form->OnInitialUpdate();
    }
    // The value stored for logical case `c` (0-based) of variable v, "" when missing.
    std::string Stored(std::int32_t v, int c) {
        return StoredCell(doc.dataSet, v, c);
    }
    // Field `col` of data row r of a sample's source table.
    static std::string Csv(int r, int col, const char* file = "states.csv") {
        std::ifstream in(std::filesystem::path(TABULOR_SOURCE_DIR) / "resources/samples" / file);
        std::string line;
        for (int k = 0; k <= r + 1; ++k) std::getline(in, line);
        std::size_t a = 0;
        for (int k = 0; k < col; ++k) a = line.find(',', a) + 1;
        std::string field = line.substr(a, line.find(',', a) - a);
        field.erase(std::remove(field.begin(), field.end(), '"'), field.end());
        return field;
    }
    int GridCol(std::int32_t v) {
        const auto& vars = task->state.variables;
        return static_cast<int>(std::find(vars.begin(), vars.end(), v) - vars.begin());
    }
    void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w, key, mods);
        QApplication::processEvents();
    }
    // The form's answer box: its text replaced by `typed`, then Return.
    void AnswerInBox(const char* typed) {
        EntryEdit* edit = form->ShortEdit();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        Key(edit, Qt::Key_Return);
    }
    // Saves, closes the panel, the task and the data set, and opens the saved file again.
    void SaveAndOpenAgain() {
        task->FinishPendingEntry();
        doc.OnFileSave();
        ClosePanel();
        doc.CloseDataSet();
        reporter.Clear();
        Open(data);
    }
    // One way of leaving the question being answered.
    struct WayOut {
        const char* name;
        std::function<void()> leave;
    };
    // The ways out of a cell of the panel in column `col`: Enter, a click on the cell of row
    // `clickRow`, Save, and the task switch, which asks the panel to leave `leaves` times.
    std::vector<WayOut> PanelWaysOut(int col, int clickRow, int leaves) {
        DataGrid* g = grid->Grid();
        return {
            {"Enter", [this] { Key(grid->AnswerEdit(), Qt::Key_Return); }},
            {"click on another cell",
             [g, col, clickRow] {
                 g->GotoCell(col, clickRow);
                 QApplication::processEvents();
             }},
            {"Save", [this] { task->FinishPendingEntry(); }},
            {"task switch",
             [this, leaves] {
                 for (int k = 0; k < leaves; ++k) grid->LeavePanel();
             }},
        };
    }
    // Goes to the panel's cell and types `text` over its answer.
    void TypeInPanel(int col, int row, const char* text) {
        grid->Grid()->GotoCell(col, row);
        QApplication::processEvents();
        EntryEdit* e = grid->AnswerEdit();
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Answers each rekey mismatch: its two texts (stored, typed) go to `asked`; the existing
    // value is kept unless *choice is 1.
    static ModalRunner AnswerMismatches(std::vector<std::pair<std::string, std::string>>& asked,
                                        const int* choice = nullptr) {
        return [&asked, choice](QDialog& d) {
            auto* mismatch = dynamic_cast<MismatchDlg*>(&d);
            if (!mismatch) return int(QDialog::Rejected);
            const QList<QLabel*> labels = mismatch->findChildren<QLabel*>();
            if (labels.size() < 2) return int(QDialog::Rejected);
            asked.emplace_back(labels[0]->text().toStdString(), labels[1]->text().toStdString());
            const bool takeNew = choice && *choice != 0;
            (takeNew ? mismatch->NewRadio() : mismatch->ExistingRadio())->setChecked(true);
            mismatch->Button(kIdOk)->click();
            return d.result();
        };
    }

    void ShowPlainGrid() {
        ASSERT_EQ(task->EntryPanel(), kEntryGridPanel);
        plain = new CUGDataView(*task);
        task->view = plain;
        plain->resize(1000, 700);
        plain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(plain));
        plain->OnInitialUpdate();
        reporter.Clear();
    }
    // Types `text` into `w` as a keyboard does: a key event carrying each character.
    static void TypeKeys(QWidget* w, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }

    std::unique_ptr<DataEntryTask> task;
    CUGDataView* plain = nullptr;  // the grid alone
    CUGQuesView* grid = nullptr;
    QuestionEntry* form = nullptr;
};

// REGION as 4-bit codes 1-4: "[blank]" and the four labelled regions, the stored value
// selected; double-clicking "[blank]" stores missing and moves on to the next column.
TEST_F(QuestionEntryTest, PanelListsTheCategoriesAndBlankStoresMissing) {
    const std::int32_t region = VarNamed("REGION");
    Redefine(region, 0, 1, 4, true);
    Start(2, "All Cases");
    ShowGrid();
    DataGrid* g = grid->Grid();
    const int col = GridCol(region);
    g->GotoCell(col, 0);
    QApplication::processEvents();
    QListWidget* list = grid->CategoryList();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> items;
    for (int k = 0; k < list->count(); ++k) items.push_back(list->item(k)->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"[blank]", "1) Northeast", "2) South",
                                              "3) N Central", "4) West"}));
    EXPECT_EQ(list->currentRow(), std::stoi(Csv(0, 2)));
    EXPECT_NE(grid->QuestionText()->toPlainText().toStdString().find("Census region"), std::string::npos);

    const std::vector<std::uint8_t> before = WorkBytes();
    list->setCurrentRow(0);
    EXPECT_EQ(WorkBytes(), before);  // choosing alone writes nothing
    emit list->itemDoubleClicked(list->item(0));
    QApplication::processEvents();
    EXPECT_EQ(Stored(region, 0), "");
    EXPECT_EQ(g->GetCurrentCol(), col + 1);
    EXPECT_EQ(g->GetCurrentRow(), 0);
    EXPECT_EQ(Stored(region, 1), Csv(1, 2));
    EXPECT_TRUE(reporter.Empty()) << ::testing::PrintToString(reporter.Texts());
}

// While the question grid is the active view File Settings is greyed; the grid's own edit
// commands still answer as on the plain entry grid.
TEST_F(QuestionEntryTest, PanelGreysFileSettings) {
    Start(2, "All Cases");
    ShowGrid();
    CommandState settings;
    settings.enabled = true;
    EXPECT_TRUE(grid->OnUpdateCommand(kCmdFileSettings, settings));
    EXPECT_FALSE(settings.enabled);
    EXPECT_FALSE(QueryCommand({grid, &doc}, kCmdFileSettings).enabled);
    CommandState copy;
    copy.enabled = false;
    EXPECT_TRUE(grid->OnUpdateCommand(kCmdCopy, copy));
    EXPECT_TRUE(copy.enabled);
    CommandState save;
    EXPECT_FALSE(grid->OnUpdateCommand(kCmdFileSave, save));  // left to the document
}

// Typing in the panel writes nothing; an answer outside a checked range is refused at the
// move and the stored value stays; a prefix is never stored, whichever way the cell is left.
TEST_F(QuestionEntryTest, PanelWritesOnceCheckedOnEveryWayOut) {
    const std::int32_t income = VarNamed("INCOME");
    Redefine(income, 3, 1000, 9000, true);
    Start(2, "All Cases");
    ShowGrid();
    DataGrid* g = grid->Grid();
    const int col = GridCol(income);
    g->GotoCell(col, 0);
    QApplication::processEvents();
    EXPECT_EQ(grid->RangePrompt()->text().toStdString(), "Limited to range: 1000 to 9000");
    EntryEdit* edit = grid->AnswerEdit();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "12000");
    EXPECT_EQ(Stored(income, 0), Csv(0, 5));  // nothing while typing
    Key(edit, Qt::Key_Return);
    EXPECT_FALSE(reporter.Empty());
    EXPECT_EQ(Stored(income, 0), Csv(0, 5));
    EXPECT_EQ(g->GetCurrentCol(), col);  // the cursor stays on the question
    EXPECT_EQ(edit->text().toStdString(), "12000");

    const std::vector<WayOut> ways = PanelWaysOut(col, 7, 1);
    for (std::size_t k = 0; k < ways.size(); ++k) {
        SCOPED_TRACE(ways[k].name);
        const int row = static_cast<int>(k) + 1;
        ASSERT_NO_FATAL_FAILURE(TypeInPanel(col, row, "4321"));
        EXPECT_EQ(Stored(income, row), Csv(row, 5));
        EXPECT_TRUE(grid->PanelPending());
        ways[k].leave();
        EXPECT_EQ(Stored(income, row), "4321");
    }
    // After Save the answers read back from the file.
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain());
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(Stored(income, row), "4321") << row;
    EXPECT_EQ(Stored(income, 0), Csv(0, 5));
}

// Rekey in the panel: a typed answer kept out by "Use Existing Value" leaves the cell as
// stored whichever way it is left, and the panel then shows the stored answer.
TEST_F(QuestionEntryTest, PanelUseExistingValueKeepsTheCellOnEveryWayOut) {
    const std::int32_t income = VarNamed("INCOME");
    Start(2, "All Cases", true);
    ShowGrid();
    DataGrid* g = grid->Grid();
    const int col = GridCol(income);
    std::vector<std::pair<std::string, std::string>> asked;
    ScopedModalRunner runner(AnswerMismatches(asked));
    // By the menu the task switch and then the panel switch each ask the panel to leave.
    const std::vector<WayOut> ways = PanelWaysOut(col, 9, 2);
    for (std::size_t k = 0; k < ways.size(); ++k) {
        SCOPED_TRACE(ways[k].name);
        const int row = static_cast<int>(k) + 1;
        ASSERT_NO_FATAL_FAILURE(TypeInPanel(col, row, "4321"));
        ways[k].leave();
        ASSERT_EQ(asked.size(), k + 1);
        EXPECT_EQ(asked.back(), std::make_pair(Csv(row, 5), std::string("4321")));
        EXPECT_EQ(Stored(income, row), Csv(row, 5));
        // Still in the panel on the cell, it shows the stored answer.
        if (std::string(ways[k].name) != "task switch" &&
            g->GetCurrentRow() == row && g->GetCurrentCol() == col) {
            EXPECT_EQ(grid->AnswerEdit()->text().toStdString(), Csv(row, 5));
        }
        task->FinishPendingEntry();
        EXPECT_EQ(Stored(income, row), Csv(row, 5));
        EXPECT_EQ(asked.size(), k + 1);
    }
}

// On the case-name cell, a character typed with the panel's answer box focused starts the
// case's new name, as it does in the grid; the answer box shows the name and takes no value.
TEST_F(QuestionEntryTest, PanelTypingOnTheCaseNameStartsItsNewName) {
    Start(2, "All Cases");
    ShowGrid();
    DataGrid* g = grid->Grid();
    const int nameCol = GridCol(doc.dataSet.header.CaseNameVar());
    ASSERT_EQ(nameCol, 0);
    // A letter beyond ASCII starts the name as typed; the name is stored in Windows-1252.
    struct Case {
        const char* typed;   // UTF-8
        const char* answer;  // UTF-8
        const char* stored;  // Windows-1252
    };
    const Case cases[] = {{"Q", "Quivira", "Quivira"}, {"\u00c9", "\u00c9ire", "\xc9ire"}};
    for (int k = 0; k < 2; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.answer);
        std::vector<std::string> opened;
        ScopedModalRunner runner([&](QDialog& d) {
            auto* name = dynamic_cast<EditCaseNameDlg*>(&d);
            if (!name) return int(QDialog::Rejected);
            opened.push_back(name->Edit()->text().toStdString());
            name->Edit()->setText(QString::fromUtf8(c.answer));
            name->Button(kIdOk)->click();
            return d.result();
        });
        g->GotoCell(nameCol, 2 + k);
        QApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, QString::fromUtf8(c.typed));
        QApplication::processEvents();
        ASSERT_EQ(opened, std::vector<std::string>{c.typed});
        EXPECT_EQ(Stored(doc.dataSet.header.CaseNameVar(), 2 + k), c.stored);
        EXPECT_EQ(reporter.Last(), "");
    }
}

// Shift+Tab on the first editable column goes to the last editable column of the case before.
TEST_F(QuestionEntryTest, ShiftTabOnTheFirstColumnGoesToThePreviousCase) {
    Start(2, "All Cases");
    ShowGrid();
    DataGrid* g = grid->Grid();
    const int columns = static_cast<int>(task->state.variables.size());
    int first = 0;
    while (grid->Source().ReadOnlyColumn(first)) ++first;
    g->GotoCell(first, 5);
    QApplication::processEvents();
    ASSERT_NE(grid->AnswerEdit(), nullptr);
    Key(grid->AnswerEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g->GetCurrentRow(), 4);
    EXPECT_EQ(g->GetCurrentCol(), columns - 1);
    Key(grid->AnswerEdit(), Qt::Key_Tab);
    EXPECT_EQ(g->GetCurrentRow(), 5);
    EXPECT_EQ(g->GetCurrentCol(), first);
}

// All Cases: the answer to the last case's last question is written, and Tab keeps the
// question there and says why (STATES has a map: it takes no new cases).
TEST_F(QuestionEntryTest, TabOnTheLastCaseKeepsTheQuestionAndSaysWhy) {
    Start(2, "All Cases");
    ShowGrid();
    DataGrid* g = grid->Grid();
    const int lastCol = g->GetNumberCols() - 1, lastRow = task->state.rows - 1;
    ASSERT_EQ(lastRow, 49);
    g->GotoCell(lastCol, lastRow);
    QApplication::processEvents();
    EntryEdit* edit = grid->AnswerEdit();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "44.5");
    Key(edit, Qt::Key_Tab);
    EXPECT_EQ(reporter.Last(), kLastCaseMapMessage);
    EXPECT_EQ(g->GetCurrentCol(), lastCol);
    EXPECT_EQ(g->GetCurrentRow(), lastRow);
    EXPECT_EQ(g->GetNumberRows(), 50);
    EXPECT_EQ(Stored(task->state.variables[static_cast<std::size_t>(lastCol)], lastRow), "44.5000");
}

// TITANIC is full: next-case mode grows the store before the panel shows; Enter on the new
// case's last cell keeps it and appends another.
TEST_F(QuestionEntryTest, NextCaseGrowsAndEnterOnTheLastCellAppends) {
    UseSample("TITANIC.tb4");
    ASSERT_EQ(doc.dataSet.header.NumCases(), doc.dataSet.header.CaseCapacity());
    const std::int32_t cases = doc.dataSet.header.NumCases();
    Start(2, "Next Case");
    ShowGrid();
    DataGrid* g = grid->Grid();
    EXPECT_GT(doc.dataSet.header.CaseCapacity(), cases + 1);
    EXPECT_EQ(g->GetCurrentRow(), cases);
    EXPECT_TRUE(grid->QuestionBar()->isVisible());
    g->GotoCell(3, cases);
    QApplication::processEvents();
    // SURVIVED is stored as codes: its answer is chosen from "[blank]", "0) No", "1) Yes".
    QListWidget* list = grid->CategoryList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    list->setCurrentRow(2);
    Key(list, Qt::Key_Return);
    EXPECT_EQ(doc.dataSet.header.NumCases(), cases + 1);
    EXPECT_EQ(Stored(4, cases), "1");
    EXPECT_EQ(g->GetCurrentRow(), cases + 1);
    EXPECT_EQ(g->GetCurrentCol(), 0);
    EXPECT_EQ(task->state.rows, cases + 2);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// By case: 11 against a checked range 1-10 is "Value is out of range.", nothing is written
// and the question stays; a number too long for its field takes every key and is refused
// whole at Return: nothing written, the box emptied, never a part of the number kept.
TEST_F(QuestionEntryTest, FormRefusesOutOfRangeAndTooLongNumbers) {
    const std::int32_t illiteracy = VarNamed("ILLITERACY");
    Redefine(illiteracy, 3, 1, 10, true);
    Start(1, "All Cases");
    task->state.variables = {illiteracy, VarNamed("LIFE_EXP")};
    ShowForm();
    EXPECT_EQ(form->Prompt()->text().toStdString(),
              "Type a number between 1.0 and 10.0 and press [Enter].");
    const std::vector<std::uint8_t> before = WorkBytes();
    EntryEdit* edit = form->ShortEdit();
    edit->selectAll();
    QTest::keyClicks(edit, "11");
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(reporter.Last(), kOutOfRangeMessage);
    EXPECT_EQ(WorkBytes(), before);
    EXPECT_EQ(form->Run().CurrentQuestion(), 0);
    EXPECT_EQ(Stored(illiteracy, 0), Csv(0, 6));

    // One decimal: 2500000.0 needs eight digits, one more than the field holds.
    reporter.Clear();
    edit->selectAll();
    QTest::keyClicks(edit, "2500000");
    EXPECT_EQ(edit->text().toStdString(), "2500000");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{std::string(kTooLongNumberMessage) + " 2500000.0"});
    EXPECT_EQ(edit->text().toStdString(), "");
    EXPECT_EQ(WorkBytes(), before);
    EXPECT_EQ(form->Run().CurrentQuestion(), 0);
    EXPECT_EQ(Stored(illiteracy, 0), Csv(0, 6));
    edit->selectAll();
    QTest::keyClicks(edit, "7.5");
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(Stored(illiteracy, 0), "7.5");
    EXPECT_EQ(form->Run().CurrentQuestion(), 1);

    // Leaving the panel or saving writes a typed answer only when it passes its checks.
    const std::int32_t life = VarNamed("LIFE_EXP");
    Redefine(life, 3, 60, 80, true);
    edit->selectAll();
    QTest::keyClicks(edit, "99");
    reporter.Clear();
    form->LeavePanel();
    EXPECT_EQ(reporter.Last(), kOutOfRangeMessage);
    EXPECT_EQ(Stored(life, 0), Csv(0, 7));
    edit->selectAll();
    QTest::keyClicks(edit, "71.5");
    task->FinishPendingEntry();
    EXPECT_EQ(Stored(life, 0), "71.50");
}

// The form by case: a number too long for its field is refused whole, never the number less
// a digit stored. Leaving the panel writes nothing and the box shows the emptied answer;
// Return on the emptied box, typed by nobody, moves on and the stored answer stays.
TEST_F(QuestionEntryTest, FormEmptiedBoxStoresNoPartOfTheNumber) {
    const std::int32_t life = VarNamed("LIFE_EXP");
    Start(1, "All Cases");
    task->state.variables = {life, VarNamed("MURDER76")};
    ShowForm();
    EntryEdit* edit = form->ShortEdit();
    const std::vector<std::uint8_t> before = WorkBytes();
    const std::pair<const char*, const char*> cases[] = {{"25000000000", "25000000000.00"},
                                                         {"1234567.89", "1234567.89"}};
    for (const auto& [typed, printed] : cases) {
        SCOPED_TRACE(typed);
        reporter.Clear();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        form->LeavePanel();
        EXPECT_EQ(reporter.Texts(),
                  std::vector<std::string>{std::string(kTooLongNumberMessage) + " " + printed});
        EXPECT_EQ(edit->text().toStdString(), "");
        EXPECT_EQ(WorkBytes(), before);
    }
    reporter.Clear();
    Key(edit, Qt::Key_Return);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(Stored(life, 0), Csv(0, 7));
    EXPECT_EQ(WorkBytes(), before);
    EXPECT_EQ(form->Run().CurrentQuestion(), 1);
}

// The panel over the grid takes every key of a number and checks it whole when it is
// committed: one too long for its field names its print (entry_expected.py), writes nothing
// and comes back emptied, the cursor on it; Return on the emptied answer, typed by nobody,
// still writes nothing. One that fits is stored whole.
TEST_F(QuestionEntryTest, PanelRefusesTooLongNumbersWhole) {
    const std::int32_t life = VarNamed("LIFE_EXP"), illiteracy = VarNamed("ILLITERACY");
    Start(2, "All Cases");
    ShowGrid();
    DataGrid* g = grid->Grid();
    struct Case {
        std::int32_t v;
        const char* typed;
        const char* refused;  // the print the message names; nullptr when stored
        const char* stored;   // nullptr: as it was
    };
    const std::vector<Case> cases = {
        {illiteracy, "2500000", "2500000.0", nullptr},
        {life, "25000000000", "25000000000.00", nullptr},
        {life, "1234567.89", "1234567.89", nullptr},
        {life, "12345.678", nullptr, "12345.68"},
        {life, "99999.99", nullptr, "99999.99"},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.typed);
        const int row = static_cast<int>(k) + 1, col = GridCol(c.v);
        const std::string stored = Stored(c.v, row);
        ASSERT_NE(stored, "");
        reporter.Clear();
        ASSERT_NO_FATAL_FAILURE(TypeInPanel(col, row, c.typed));
        EXPECT_EQ(grid->AnswerEdit()->text().toStdString(), c.typed);  // every key taken
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        const std::vector<std::uint8_t> typed = WorkBytes();
        Key(grid->AnswerEdit(), Qt::Key_Return);
        if (!c.refused) {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            EXPECT_EQ(Stored(c.v, row), c.stored);
            continue;
        }
        EXPECT_EQ(reporter.Texts(),
                  std::vector<std::string>{std::string(kTooLongNumberMessage) + " " + c.refused});
        EXPECT_EQ(WorkBytes(), typed);
        EXPECT_EQ(Stored(c.v, row), stored);
        EXPECT_EQ(g->GetCurrentCol(), col);
        EXPECT_EQ(g->GetCurrentRow(), row);
        ASSERT_NE(grid->AnswerEdit(), nullptr);
        EXPECT_EQ(grid->AnswerEdit()->text().toStdString(), "");
        Key(grid->AnswerEdit(), Qt::Key_Return);
        EXPECT_EQ(Stored(c.v, row), stored);
        EXPECT_EQ(WorkBytes(), typed);
        EXPECT_EQ(reporter.Texts().size(), 1u);
    }
}

// A refused number changes nothing, by case and in the panel. LIFE_EXP holds 12.51; 123456.78
// is refused and the box emptied. Whichever way the question is then left, 12.51 is still
// stored; Escape shows it again, and drops a typed answer as well.
TEST_F(QuestionEntryTest, RefusedNumberKeepsTheStoredAnswer) {
    const std::int32_t life = VarNamed("LIFE_EXP"), illiteracy = VarNamed("ILLITERACY");
    const std::string refusal = std::string(kTooLongNumberMessage) + " 123456.78";
    // By case: the ways out of the second question (LIFE_EXP) of case 1.
    const std::vector<WayOut> formWays = {
        {"next", [this] { Key(form->ShortEdit(), Qt::Key_Return); }},
        {"previous", [this] {
             form->OnBarNotify(kIdQuestionSpin, BarNotify::SpinChanged, form->Run().CurrentQuestion());
             QApplication::processEvents();
         }},
        {"menu", [this] { form->LeavePanel(); form->LeavePanel(); }},
        {"save", [this] { task->FinishPendingEntry(); }},
        {"escape, then next", [this] {
             Key(form->ShortEdit(), Qt::Key_Escape);
             EXPECT_EQ(form->ShortEdit()->text().toStdString(), "12.51");
             QTest::keyClicks(form->ShortEdit(), "50");
             Key(form->ShortEdit(), Qt::Key_Escape);
             EXPECT_EQ(form->ShortEdit()->text().toStdString(), "12.51");
             Key(form->ShortEdit(), Qt::Key_Return);
         }},
    };
    for (const WayOut& way : formWays) {
        SCOPED_TRACE(std::string("by case: ") + way.name);
        ClosePanel();
        Start(1, "All Cases");
        task->state.variables = {illiteracy, life, VarNamed("MURDER76")};
        ASSERT_EQ(StoreEntryText(doc.dataSet, life, task->state.rowOrder[0], "12.51"),
                  EntryStore::Written);
        ShowForm();
        Key(form->ShortEdit(), Qt::Key_Return);  // the first question as it stands
        ASSERT_EQ(form->Run().CurrentQuestion(), 1);
        ASSERT_EQ(form->ShortEdit()->text().toStdString(), "12.51");
        reporter.Clear();
        form->ShortEdit()->selectAll();
        QTest::keyClicks(form->ShortEdit(), "123456.78");
        Key(form->ShortEdit(), Qt::Key_Return);
        ASSERT_EQ(reporter.Texts(), std::vector<std::string>{refusal});
        ASSERT_EQ(form->ShortEdit()->text().toStdString(), "");
        way.leave();
        EXPECT_EQ(Stored(life, 0), "12.51");
        EXPECT_EQ(reporter.Texts().size(), 1u) << reporter.Last();
    }

    // The panel over the grid: each way out on its own row.
    ClosePanel();
    Start(2, "All Cases");
    for (int row = 1; row <= 5; ++row)
        ASSERT_EQ(StoreEntryText(doc.dataSet, life, task->state.rowOrder[row], "12.51"),
                  EntryStore::Written);
    ShowGrid();
    const int col = GridCol(life);
    std::vector<WayOut> panelWays = PanelWaysOut(col, 9, 2);
    panelWays.insert(panelWays.begin(), WayOut{"escape, then enter", [this] {
        Key(grid->AnswerEdit(), Qt::Key_Escape);
        EXPECT_EQ(grid->AnswerEdit()->text().toStdString(), "12.51");
        QTest::keyClicks(grid->AnswerEdit(), "50");
        Key(grid->AnswerEdit(), Qt::Key_Escape);
        EXPECT_EQ(grid->AnswerEdit()->text().toStdString(), "12.51");
        EXPECT_FALSE(grid->PanelPending());
        Key(grid->AnswerEdit(), Qt::Key_Return);
    }});
    for (std::size_t k = 0; k < panelWays.size(); ++k) {
        SCOPED_TRACE(std::string("panel: ") + panelWays[k].name);
        const int row = static_cast<int>(k) + 1;
        reporter.Clear();
        ASSERT_NO_FATAL_FAILURE(TypeInPanel(col, row, "123456.78"));
        Key(grid->AnswerEdit(), Qt::Key_Return);
        ASSERT_EQ(reporter.Texts(), std::vector<std::string>{refusal});
        ASSERT_EQ(grid->AnswerEdit()->text().toStdString(), "");
        panelWays[k].leave();
        EXPECT_EQ(Stored(life, row), "12.51");
        EXPECT_EQ(reporter.Texts().size(), 1u) << reporter.Last();
    }
}

// By case: a stored value that typing would refuse (a float holding 123456790528.00) is no
// answer of the user's: Return passes the question without a word and the value stays.
TEST_F(QuestionEntryTest, FormPassesAnUntypedStoredValue) {
    const std::int32_t life = VarNamed("LIFE_EXP");
    Start(1, "All Cases");
    task->state.variables = {life, VarNamed("MURDER76")};
    ASSERT_EQ(StoreEntryText(doc.dataSet, life, task->state.rowOrder[0], "123456789012"),
              EntryStore::Written);
    ShowForm();
    ASSERT_EQ(form->ShortEdit()->text().toStdString(), "123456790528.00");
    const std::vector<std::uint8_t> before = WorkBytes();
    reporter.Clear();
    Key(form->ShortEdit(), Qt::Key_Return);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(form->Run().CurrentQuestion(), 1);
    EXPECT_EQ(Stored(life, 0), "123456790528.00");
    EXPECT_EQ(WorkBytes(), before);
}

// Next Case shows a new case; leaving it without an answer leaves nothing to save and the
// case order as it was, in either question form: in a file with room for the case (a made
// one of 5 cases in 20 slots) and in a full one (TITANIC: the store grows first, its new
// slots unused).
TEST_F(QuestionEntryTest, NextCaseLeftWithoutAnAnswerChangesNothing) {
    for (const int radio : {1, 2}) {
        for (const bool full : {false, true}) {
        SCOPED_TRACE(std::to_string(radio) + (full ? " full" : " with room"));
        ClosePanel();
        if (full) {
            UseSample("TITANIC.tb4");
        } else {
            doc.CloseDataSet();
            data = dir / "ROOM.tb4";
            MakeDataSet(data, DataSetShape{});
            Open(data);
            ASSERT_TRUE(doc.MakeWorkingCopy());
            // Its statistics made current, as a saved file's are.
            for (std::int32_t v = 1; v <= doc.dataSet.header.NumVars(); ++v)
                ASSERT_TRUE(RescanRange(doc.dataSet, v));
            reporter.Clear();
        }
        DataSetFile& f = doc.dataSet;
        const std::int32_t cases = f.header.NumCases(), capacity = f.header.CaseCapacity();
        std::vector<float> order, inverse;
        ASSERT_TRUE(ReadOrderEntries(f, -1, 1, capacity, order));
        ASSERT_TRUE(ReadOrderEntries(f, 0, 1, capacity, inverse));
        ASSERT_FALSE(doc.IsModified());
        ASSERT_NO_FATAL_FAILURE(Start(radio, "Next Case"));
        PanelView* view = nullptr;
        if (radio == 1) {
            ASSERT_NO_FATAL_FAILURE(ShowForm());
            EXPECT_EQ(form->Run().CurrentCase(), cases);
            view = form;
        } else {
            ASSERT_NO_FATAL_FAILURE(ShowGrid());
            EXPECT_EQ(grid->Grid()->GetCurrentRow(), cases);
            view = grid;
        }
        ASSERT_TRUE(view->LeavePanel());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(f.header.NumCases(), cases);
        EXPECT_EQ(f.header.FreeSlots(), 0);
        std::vector<float> after;
        ASSERT_TRUE(ReadOrderEntries(f, -1, 1, capacity, after));
        EXPECT_EQ(after, order);
        ASSERT_TRUE(ReadOrderEntries(f, 0, 1, capacity, after));
        EXPECT_EQ(after, inverse);
        EXPECT_EQ(ValidateCaseOrder(f), 1);
        }
    }
}

// Next-case mode stores exactly one new case; All Cases ends after the last case; answers
// read back after Save.
TEST_F(QuestionEntryTest, FormCasesEndWhereTheyShould) {
    UseSample("TITANIC.tb4");
    const std::int32_t cases = doc.dataSet.header.NumCases();
    Start(1, "Next Case");
    ShowForm();
    EXPECT_EQ(form->Run().CurrentCase(), cases);
    const char* answers[] = {"2", "1", "2", "0"};
    for (const char* a : answers) AnswerInBox(a);
    EXPECT_EQ(reporter.Last(), kCaseCompleteQuestion);
    EXPECT_EQ(form->Run().CurrentCase(), -1);
    EXPECT_EQ(doc.dataSet.header.NumCases(), cases + 1);
    ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain());
    ASSERT_EQ(doc.dataSet.header.NumCases(), cases + 1);
    for (int v = 1; v <= 4; ++v) EXPECT_EQ(Stored(v, cases), answers[v - 1]) << v;

    // All Cases over STATES' 50 cases, one question each: the fiftieth Yes ends entry.
    UseSample("STATES.tb4");
    Start(1, "All Cases");
    task->state.variables = {VarNamed("DIVISION")};
    ShowForm();
    int asked = 0;
    for (int c = 0; c < 50; ++c) {
        ASSERT_EQ(form->Run().CurrentCase(), c);
        Key(form->List(), Qt::Key_Return);
        asked += reporter.Last() == kCaseCompleteQuestion;
        reporter.Clear();
    }
    EXPECT_EQ(asked, 50);
    EXPECT_EQ(form->Run().CurrentCase(), -1);
}

// The question form's run goes on after Save, or after the program's exit was given up (the
// leaving step ran, then the form stayed): Next Case answered through still stores its one new
// case, and All Cases still goes on to the next case.
TEST_F(QuestionEntryTest, FormGoesOnAfterSaveOrAnExitGivenUp) {
    const struct Way {
        const char* name;
        std::function<void(QuestionEntry&)> pause;
    } ways[] = {
        {"Save", [this](QuestionEntry&) { task->FinishPendingEntry(); }},
        {"exit given up",
         [](QuestionEntry& f) {
             ASSERT_TRUE(f.LeavePanel());
             f.StayOnPanel();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ClosePanel();
        UseSample("TITANIC.tb4");
        const std::int32_t cases = doc.dataSet.header.NumCases();
        Start(1, "Next Case");
        ShowForm();
        ASSERT_EQ(form->Run().CurrentCase(), cases);
        way.pause(*form);
        const char* answers[] = {"2", "1", "2", "0"};
        for (const char* a : answers) AnswerInBox(a);
        EXPECT_EQ(form->Run().CurrentCase(), -1);
        EXPECT_EQ(doc.dataSet.header.NumCases(), cases + 1);
        SaveAndOpenAgain();
        EXPECT_EQ(doc.dataSet.header.NumCases(), cases + 1);
        if (doc.dataSet.header.NumCases() == cases + 1) {
            for (int v = 1; v <= 4; ++v) EXPECT_EQ(Stored(v, cases), answers[v - 1]) << v;
        }

        // All Cases: the first case answered after the pause goes on to the second.
        ClosePanel();
        UseSample("STATES.tb4");
        Start(1, "All Cases");
        task->state.variables = {VarNamed("DIVISION")};
        ShowForm();
        way.pause(*form);
        EXPECT_EQ(form->Run().CurrentCase(), 0);
        Key(form->List(), Qt::Key_Return);
        EXPECT_EQ(reporter.Last(), kCaseCompleteQuestion);
        EXPECT_EQ(form->Run().CurrentCase(), 1);
    }
}

// Rekey by case: REGION stored 2 answered 3 asks, keeping 2 or taking 3; a category 0 of a
// range from 0 verifies without a mismatch.
TEST_F(QuestionEntryTest, FormRekeyBothWaysAndCategoryZero) {
    const std::int32_t region = VarNamed("REGION");
    Redefine(region, 0, 1, 4, true);
    Start(1, "All Cases", true);
    task->state.variables = {region};
    ShowForm();
    std::vector<std::pair<std::string, std::string>> asked;
    int choice = 0;
    ScopedModalRunner runner(AnswerMismatches(asked, &choice));
    // Cases 1 and 3 of the table are in region 2 (Alabama, Arkansas).
    ASSERT_EQ(Csv(0, 2), "2");
    ASSERT_EQ(Csv(3, 2), "2");
    EXPECT_EQ(form->List()->currentRow(), -1);  // not yet verified: nothing selected
    auto answer = [&](int item) {
        form->List()->setCurrentRow(item);
        emit form->List()->itemDoubleClicked(form->List()->item(item));
        QApplication::processEvents();
    };
    answer(3);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(std::string("2"), std::string("3")));
    EXPECT_EQ(Stored(region, 0), "2");
    for (int c = 1; c < 3; ++c) answer(std::stoi(Csv(c, 2)));  // the same answers: no question
    EXPECT_EQ(asked.size(), 1u);
    choice = 1;
    answer(3);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Stored(region, 3), "3");

    // TITANIC's SURVIVED as codes 0-1: a stored 0 answered "0) No" verifies.
    ClosePanel();
    UseSample("TITANIC.tb4");
    Redefine(4, 0, 0, 1, true);
    Start(1, "All Cases", true);
    task->state.variables = {4};
    ShowForm();
    int zero = 0;
    while (Csv(zero, 3, "titanic.csv") != "0") ++zero;
    for (int c = 0; c <= zero; ++c) {
        const int item = std::stoi(Csv(c, 3, "titanic.csv")) + 1;
        ASSERT_EQ(form->List()->item(item)->text().toStdString(), item == 1 ? "0) No" : "1) Yes");
        answer(item);
    }
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(task->state.Verified(zero, 0));
    EXPECT_EQ(Stored(4, zero), "0");
}

// Rekey by case of typed questions: a number and a fixed text. The answer box stays empty
// until the question is verified; the stored answer is only compared, never shown.
TEST_F(QuestionEntryTest, FormRekeyOfTypedAnswersIsBlind) {
    const std::int32_t illiteracy = VarNamed("ILLITERACY");
    const std::int32_t abbrev = VarNamed("ABBREV");
    Start(1, "All Cases", true);
    task->state.variables = {illiteracy, abbrev};
    ShowForm();
    std::vector<std::pair<std::string, std::string>> asked;
    ScopedModalRunner runner(AnswerMismatches(asked));
    struct Answer {
        int row;            // of states.csv
        int question;       // 0 ILLITERACY, 1 ABBREV
        std::string typed;  // "" : the stored answer typed again
    };
    const std::vector<Answer> answers = {
        {0, 0, ""}, {0, 1, ""}, {1, 0, "9.9"}, {1, 1, "ZZ"},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(std::to_string(a.row) + "/" + std::to_string(a.question));
        ASSERT_EQ(form->Run().CurrentCase(), a.row);
        ASSERT_EQ(form->Run().CurrentQuestion(), a.question);
        const std::int32_t v = a.question == 0 ? illiteracy : abbrev;
        const std::string stored = Csv(a.row, a.question == 0 ? 6 : 1);
        ASSERT_EQ(Stored(v, a.row), stored);
        EntryEdit* edit = form->ShortEdit();
        EXPECT_TRUE(edit->isVisible());
        EXPECT_FALSE(form->List()->isVisible());
        EXPECT_EQ(edit->text().toStdString(), "");
        QTest::keyClicks(edit, QString::fromStdString(a.typed.empty() ? stored : a.typed));
        Key(edit, Qt::Key_Return);
        // A different answer asks, and the stored one is kept.
        if (!a.typed.empty()) {
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.back(), std::make_pair(stored, a.typed));
        }
        EXPECT_EQ(Stored(v, a.row), stored);
        EXPECT_TRUE(task->state.Verified(a.row, a.question));
    }
    EXPECT_EQ(asked.size(), 2u);
}

// Rekey by case over ILLITERACY, ABBREV and REGION (codes 1-4) of case 1: only an answer given
// is compared with the stored one. Going back from the second question asks nothing when
// nobody typed or chose an answer there (touched or not, a box left empty is none), and
// leaves it to be verified; a typed answer asks as it goes. Return on the empty box, or on
// the list with nothing chosen, answers "[no answer]" and asks.
TEST_F(QuestionEntryTest, FormRekeyComparesOnlyAnAnswerGiven) {
    const std::int32_t illiteracy = VarNamed("ILLITERACY");
    const std::int32_t abbrev = VarNamed("ABBREV");
    const std::int32_t region = VarNamed("REGION");
    Redefine(region, 0, 1, 4, true);
    const std::string stateAbbrev = Csv(0, 1), stateRegion = Csv(0, 2);
    ASSERT_EQ(stateAbbrev, "AL");
    struct Row {
        const char* name;
        std::int32_t asked;         // the second question
        std::function<void()> act;  // what is done there
        bool asks;
        std::string typed;          // the new value the question shows
    };
    const auto back = [this] {
        form->OnBarNotify(kIdQuestionSpin, BarNotify::SpinChanged, form->Run().CurrentQuestion());
        QApplication::processEvents();
    };
    const std::vector<Row> rows = {
        {"back, the box untouched", abbrev, back, false, ""},
        {"back, typed and erased", abbrev,
         [&] {
             QTest::keyClicks(form->ShortEdit(), "Z");
             Key(form->ShortEdit(), Qt::Key_Backspace);
             back();
         },
         false, ""},
        {"back, the list untouched", region, back, false, ""},
        {"back, typed", abbrev,
         [&] {
             QTest::keyClicks(form->ShortEdit(), "ZZ");
             back();
         },
         true, "ZZ"},
        {"Return on the empty box", abbrev, [&] { Key(form->ShortEdit(), Qt::Key_Return); }, true,
         kNoAnswerItem},
        {"Return on the list, nothing chosen", region, [&] { Key(form->List(), Qt::Key_Return); },
         true, kNoAnswerItem},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ClosePanel();
        Start(1, "All Cases", true);
        task->state.variables = {illiteracy, r.asked};
        ShowForm();
        doc.SetModifiedFlag(false);
        std::vector<std::pair<std::string, std::string>> asked;
        ScopedModalRunner runner(AnswerMismatches(asked));  // keeps the stored value
        QTest::keyClicks(form->ShortEdit(), QString::fromStdString(Stored(illiteracy, 0)));
        Key(form->ShortEdit(), Qt::Key_Return);
        ASSERT_EQ(form->Run().CurrentQuestion(), 1);
        ASSERT_TRUE(asked.empty());
        const std::string stored = r.asked == abbrev ? stateAbbrev : stateRegion;
        ASSERT_EQ(Stored(r.asked, 0), stored);
        const std::vector<std::uint8_t> before = WorkBytes();
        r.act();
        EXPECT_EQ(Stored(r.asked, 0), stored);
        if (r.asks) {
            EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{stored, r.typed}}));
            EXPECT_TRUE(task->state.Verified(0, 1));
        } else {
            EXPECT_TRUE(asked.empty()) << asked[0].first << " / " << asked[0].second;
            EXPECT_EQ(form->Run().CurrentQuestion(), 0);
            EXPECT_FALSE(task->state.Verified(0, 1));
            EXPECT_EQ(WorkBytes(), before);
            EXPECT_FALSE(doc.IsModified());
        }
    }
}

// Rekey: Escape drops what was typed. On a question verified already the box shows its
// stored answer again, never emptied; on one not yet verified it is blank again (the stored
// answer is never shown before). In the form by case and in the panel over the grid.
TEST_F(QuestionEntryTest, RekeyEscapeShowsAVerifiedAnswerAgain) {
    const std::int32_t illiteracy = VarNamed("ILLITERACY");
    const std::int32_t abbrev = VarNamed("ABBREV");
    const std::string stored = Stored(illiteracy, 0);
    ASSERT_EQ(stored, Csv(0, 6));
    std::vector<std::pair<std::string, std::string>> asked;
    ScopedModalRunner runner(AnswerMismatches(asked));
    for (const int radio : {1, 2}) {
        SCOPED_TRACE(radio == 1 ? "by case" : "with grid");
        ClosePanel();
        Start(radio, "All Cases", true);
        task->state.variables = {illiteracy, abbrev};
        EntryEdit* edit = nullptr;
        // ILLITERACY of case 1 answered as stored (verified), then shown again.
        if (radio == 1) {
            ShowForm();
            QTest::keyClicks(form->ShortEdit(), QString::fromStdString(stored));
            Key(form->ShortEdit(), Qt::Key_Return);
            ASSERT_EQ(form->Run().CurrentQuestion(), 1);
            form->OnBarNotify(kIdQuestionSpin, BarNotify::SpinChanged, 1);
            QApplication::processEvents();
            ASSERT_EQ(form->Run().CurrentQuestion(), 0);
            edit = form->ShortEdit();
        } else {
            ShowGrid();
            const int col = GridCol(illiteracy);
            TypeInPanel(col, 0, stored.c_str());
            Key(grid->AnswerEdit(), Qt::Key_Return);
            grid->Grid()->GotoCell(col, 0);
            QApplication::processEvents();
            edit = grid->AnswerEdit();
        }
        ASSERT_TRUE(asked.empty());
        ASSERT_TRUE(task->state.Verified(0, 0));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), stored);
        edit->selectAll();
        QTest::keyClicks(edit, "9.9");
        Key(edit, Qt::Key_Escape);
        EXPECT_EQ(edit->text().toStdString(), stored);
        // Not verified yet: case 1's ABBREV in the form, case 2's ILLITERACY in the panel.
        int row = 1, question = 0;
        if (radio == 1) {
            Key(edit, Qt::Key_Return);
            ASSERT_EQ(form->Run().CurrentQuestion(), 1);
            row = 0;
            question = 1;
            QTest::keyClicks(edit, "ZZ");
        } else {
            TypeInPanel(GridCol(illiteracy), 1, "9.9");
            edit = grid->AnswerEdit();
        }
        ASSERT_NE(edit->text().toStdString(), "");
        Key(edit, Qt::Key_Escape);
        EXPECT_EQ(edit->text().toStdString(), "");
        EXPECT_FALSE(task->state.Verified(row, question));
        EXPECT_EQ(Stored(illiteracy, 0), stored);
        EXPECT_EQ(Stored(abbrev, 0), Csv(0, 1));
        EXPECT_EQ(Stored(illiteracy, 1), Csv(1, 6));
        EXPECT_TRUE(asked.empty());
    }
}

// Rekey by case: a mismatch answered "Use Existing Value" drops the typed answer on every way
// the question is then left, and no later commit (leaving again, saving) writes it; for a
// category list chosen with one click and for a typed multiple-response answer.
TEST_F(QuestionEntryTest, FormUseExistingValueWritesNothingOnAnyWayOut) {
    // The calls the frame and the document make for each way out.
    const std::vector<WayOut> ways = {
        // Menu: the task switch and then the panel switch each ask the panel to leave.
        {"menu", [&] { form->LeavePanel(); form->LeavePanel(); }},
        {"next", [&] {
             QWidget* answer = form->List()->isVisible() ? static_cast<QWidget*>(form->List())
                                                         : form->ShortEdit();
             Key(answer, Qt::Key_Return);
         }},
        {"previous", [&] {
             form->OnBarNotify(kIdQuestionSpin, BarNotify::SpinChanged, form->Run().CurrentQuestion());
             QApplication::processEvents();
         }},
        // Closing the file: the panel leaves, the pending entry is finished, the view goes.
        {"close", [&] {
             form->LeavePanel();
             task->FinishPendingEntry();
             delete form;
             form = nullptr;
         }},
        {"save", [&] { task->FinishPendingEntry(); }},
        // The run itself, committed twice without the form showing the question again.
        {"commit twice", [&] { form->Run().CommitOnly(); form->Run().CommitOnly(); }},
    };
    struct Question {
        const char* sample;  // "" : a small file with a multiple-response item
        std::string stored;  // the answer stored for case 1 ("*" a blank position)
    };
    const std::vector<Question> questions = {{"STATES.tb4", Csv(0, 2)}, {"", "1*1"}};
    for (const Question& q : questions) {
        std::int32_t first = 1, tested = 2;
        if (*q.sample) {
            UseSample(q.sample);
            first = VarNamed("ILLITERACY");
            tested = VarNamed("REGION");
            Redefine(tested, 0, 1, 4, true);
        } else {
            doc.CloseDataSet();
            data = dir / "TICKS.tb4";
            DataSetShape shape;
            shape.cases = 3;
            shape.vars = {{"AGE"}, {"Q1", StorageKind::MultiResponse, 52}};
            MakeDataSet(data, shape);
            Open(data);
            ASSERT_TRUE(doc.MakeWorkingCopy());
            VarInfo info;
            VarRecord rec;
            ASSERT_EQ(GetVarRecord(doc.dataSet, info, rec, tested), 0);
            rec.numCategories = 3;
            std::vector<std::uint8_t> raw(VarRecord::kBytes);
            rec.Encode(raw.data());
            ASSERT_EQ(PutFixedRecord(doc.dataSet, kDescriptorArea, raw, tested), 1);
            ASSERT_EQ(StoreEntryText(doc.dataSet, tested, 1, q.stored), EntryStore::Written);
            reporter.Clear();
        }
        ASSERT_EQ(Stored(tested, 0), q.stored);
        for (const WayOut& way : ways) {
            SCOPED_TRACE(std::string(*q.sample ? "list: " : "multiple response: ") + way.name);
            ClosePanel();
            Start(1, "All Cases", true);
            task->state.variables = {first, tested};
            ShowForm();
            doc.SetModifiedFlag(false);
            std::vector<std::pair<std::string, std::string>> asked;
            ScopedModalRunner runner(AnswerMismatches(asked));
            // The first question answered as stored (no mismatch) leads to the tested one.
            if (form->List()->isVisible()) FAIL() << "the first question is typed";
            QTest::keyClicks(form->ShortEdit(), QString::fromStdString(Stored(first, 0)));
            Key(form->ShortEdit(), Qt::Key_Return);
            ASSERT_EQ(form->Run().CurrentQuestion(), 1);
            ASSERT_TRUE(asked.empty());
            if (*q.sample) {
                form->List()->setCurrentRow(std::stoi(q.stored) == 2 ? 3 : 2);  // one click
            } else {
                QTest::keyClicks(form->ShortEdit(), "011");
            }
            way.leave();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].first, q.stored);
            EXPECT_EQ(Stored(tested, 0), q.stored);
            // Still on the question, it shows the stored answer.
            if (form && std::string(way.name) != "commit twice" && form->Run().CurrentCase() == 0 &&
                form->Run().CurrentQuestion() == 1) {
                if (*q.sample)
                    EXPECT_EQ(form->List()->currentRow(), std::stoi(q.stored));
                else
                    EXPECT_EQ(form->ShortEdit()->text().toStdString(), q.stored);
            }
            // Whatever follows writes nothing either, and leaves nothing to save.
            if (form) form->LeavePanel();
            task->FinishPendingEntry();
            EXPECT_EQ(Stored(tested, 0), q.stored);
            EXPECT_EQ(asked.size(), 1u);
            // (The made file's statistics are first written by the update after entry.)
            if (*q.sample) {
                EXPECT_FALSE(doc.IsModified());
            }
        }
        // And the saved file holds the stored answer (with the set-up above, saved here).
        doc.SetModifiedFlag(true);
        ASSERT_NO_FATAL_FAILURE(SaveAndOpenAgain());
        EXPECT_EQ(Stored(tested, 0), q.stored);
    }
}

// The case name among the questions is said and left out; when the frame then shows and
// focuses the panel, the first answer box has the keyboard focus, in either form.
TEST_F(QuestionEntryTest, FormFocusesTheFirstAnswerAfterTheStartMessages) {
    const std::int32_t name = doc.dataSet.header.CaseNameVar();
    ASSERT_GT(name, 0);
    for (const int radio : {1, 2}) {
        SCOPED_TRACE(radio);
        Start(radio, "All Cases");
        task->state.variables = {name, VarNamed("ILLITERACY")};
        QWidget* view = nullptr;
        EntryEdit* answer = nullptr;
        if (radio == 1) {
            form = new QuestionEntry(*task);
            view = form;
        } else {
            grid = new CUGQuesView(*task);
            view = grid;
        }
        view->resize(1000, 700);
        // Before the frame shows the panel, as the frame does.
        dynamic_cast<PanelView*>(view)->OnInitialUpdate();
        if (radio == 1) {
            EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kCaseNameRekeyMessage});
            answer = form->ShortEdit();
        } else {
            answer = grid->AnswerEdit();
        }
        ASSERT_NE(answer, nullptr);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        view->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), answer);
        QTest::keyClicks(QApplication::focusWidget(), "3.5");
        Key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Stored(VarNamed("ILLITERACY"), 0), "3.5");
        delete view;
        form = nullptr;
        grid = nullptr;
        task.reset();
    }
}

// A run killed after answers were committed leaves the saved file as it was.
TEST_F(QuestionEntryTest, KilledFormLeavesTheSavedFile) {
    auto fileBytes = [this] {
        std::ifstream in(data, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<char> original = fileBytes();
    const std::int32_t region = VarNamed("REGION");
    Start(1, "All Cases");
    task->state.variables = {region};
    ASSERT_TRUE(RunThenKilled([&] {
        QuestionRun run(doc.dataSet, task->state, task->runner);
        if (!run.Start()) return false;
        run.Show();
        run.Type("4");
        return run.Commit(true) == QuestionRun::Move::Moved;
    }));
    EXPECT_EQ(fileBytes(), original);
    task.reset();
    doc.SetModifiedFlag(false);
    doc.CloseDataSet();
    reporter.Clear();
    Open(data);
    EXPECT_EQ(Stored(region, 0), Csv(0, 2));
    EXPECT_EQ(ValidateCaseOrder(doc.dataSet), 1);
}

// With a dictionary, an open-ended answer is spell-checked in both forms: its unknown words
// are underlined with suggestions, and Enter asks about each before the answer is written,
// the chosen correction being what is stored. The switch turns the underlines off.
TEST_F(QuestionEntryTest, OpenEndedAnswersAreSpellChecked) {
    const std::filesystem::path dictionary = InstalledDictionary();
    if (dictionary.empty()) GTEST_SKIP() << "no English dictionary installed";
    doc.spellingPath = dictionary;
    const std::int32_t name = VarNamed("ABBREV");
    Redefine(name, 9, kMissing, kMissing, false);
    // Each question about a word takes the suggestion "the".
    int asked = 0;
    ScopedModalRunner runner([&](QDialog& d) {
        if (!ChangeSpellingTo(d, "the")) return int(QDialog::Rejected);
        ++asked;
        return d.result();
    });
    // The switch of a form: its check box 1279.
    const auto switchOf = [](QWidget* form) -> QCheckBox* {
        for (QCheckBox* box : form->findChildren<QCheckBox*>())
            if (box->property("tbId").toInt() == 1279) return box;
        return nullptr;
    };
    struct Form {
        const char* name;
        std::function<QWidget*()> show;  // the form, its open-ended question shown
        int row;                         // the case answered
    };
    const Form forms[] = {
        {"with grid",
         [&] {
             Start(2, "All Cases");
             ShowGrid();
             grid->Grid()->GotoCell(GridCol(name), 1);
             QApplication::processEvents();
             return static_cast<QWidget*>(grid);
         },
         1},
        {"by case",
         [&] {
             Start(1, "All Cases");
             task->state.variables = {name};
             ShowForm();
             return static_cast<QWidget*>(form);
         },
         0},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        asked = 0;
        QWidget* shown = f.show();
        EntryEdit* edit = grid ? grid->AnswerEdit() : form->LongEdit();
        ASSERT_NE(edit, nullptr);
        QCheckBox* spelling = switchOf(shown);
        ASSERT_NE(spelling, nullptr);
        EXPECT_TRUE(spelling->isEnabled());
        EXPECT_TRUE(spelling->isVisible());
        edit->selectAll();
        QTest::keyClicks(edit, "teh state");
        EXPECT_TRUE(SuggestionsFor(edit, 1).contains("the"));
        ExpectSwitchTurnsMarking(spelling, edit, "teh", 1);
        Key(edit, Qt::Key_Return);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Stored(name, f.row), "the state");
        ClosePanel();
    }
}

// Return on the question about a word keeps the word as typed, so an open-ended answer with
// accented names (which the English dictionary knows only without their accents) is stored
// as typed in both forms, even when keys typed on at speed reach the question before Return.
// Changing a word takes the Change button (above).
TEST_F(QuestionEntryTest, ReturnOnTheSpellingQuestionKeepsTheTypedAccentedWords) {
    const std::filesystem::path dictionary = InstalledDictionary();
    if (dictionary.empty()) GTEST_SKIP() << "no English dictionary installed";
    doc.spellingPath = dictionary;
    const std::int32_t name = VarNamed("ABBREV");
    Redefine(name, 9, kMissing, kMissing, false);
    const QString typed = QStringLiteral("Zo\u00eb lit Bront\u00eb");
    const std::string bytes = "Zo\xEB lit Bront\xEB";
    std::vector<QString> asked;
    ScopedModalRunner runner([&](QDialog& d) {
        QWidget* word = ControlById(&d, CVSpell1::kWordText);
        if (!word) return int(QDialog::Rejected);
        asked.push_back(word->property("text").toString().section('"', 1, 1));
        d.show();
        // The keys go where the question puts the focus (the dialog itself when it chose none).
        QWidget* focus = d.focusWidget() ? d.focusWidget() : &d;
        QTest::keyClicks(focus, "next");
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_TRUE(d.isHidden()) << "Return answered the question";
        return d.result();
    });
    // Typed as a keyboard does: key events carrying the letters (keyClicks takes ASCII only).
    const auto type = [&](QWidget* w) {
        for (const QChar ch : typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    };
    const struct {
        const char* name;
        bool onGrid;
        int row;  // the case answered
    } forms[] = {{"with grid", true, 1}, {"by case", false, 0}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        asked.clear();
        if (f.onGrid) {
            Start(2, "All Cases");
            ShowGrid();
            grid->Grid()->GotoCell(GridCol(name), 1);
            QApplication::processEvents();
        } else {
            Start(1, "All Cases");
            task->state.variables = {name};
            ShowForm();
        }
        EntryEdit* edit = f.onGrid ? grid->AnswerEdit() : form->LongEdit();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        type(edit);
        ASSERT_EQ(edit->text(), typed);
        Key(edit, Qt::Key_Return);
        EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("Zo\u00eb"),
                                               QStringLiteral("Bront\u00eb")}));
        EXPECT_EQ(Stored(name, f.row), bytes);
        ClosePanel();
    }
}

// Without a dictionary the switch is off and disabled, and Enter stores the answer as typed.
TEST_F(QuestionEntryTest, WithoutADictionaryAnswersAreStoredAsTyped) {
    doc.spellingPath = "/nonexistent/en_XX";
    const std::int32_t name = VarNamed("ABBREV");
    Redefine(name, 9, kMissing, kMissing, false);
    Start(1, "All Cases");
    task->state.variables = {name};
    ShowForm();
    QCheckBox* spelling = nullptr;
    for (QCheckBox* box : form->findChildren<QCheckBox*>())
        if (box->property("tbId").toInt() == 1279) spelling = box;
    ASSERT_NE(spelling, nullptr);
    EXPECT_FALSE(spelling->isEnabled());
    EXPECT_FALSE(spelling->isChecked());
    EXPECT_FALSE(spelling->toolTip().isEmpty());
    EntryEdit* edit = form->LongEdit();
    edit->selectAll();
    QTest::keyClicks(edit, "teh state");
    EXPECT_TRUE(UnderlinedWords(edit).empty());
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(Stored(name, 0), "teh state");
}

// Letters beyond ASCII are stored as the file's single bytes (Windows-1252), not as UTF-8,
// and shown back as typed, in the form and in the panel over the grid.
TEST_F(QuestionEntryTest, TypedLettersAreStoredAsTheFilesBytesAndShownBack) {
    doc.spellingPath = "/nonexistent/en_XX";
    const std::int32_t name = VarNamed("ABBREV");
    Redefine(name, 9, kMissing, kMissing, false);
    const QString typed = QStringLiteral("Zo\u00eb \u20ac5");
    const std::string bytes = "Zo\xEB \x80" "5";
    // Typed as a keyboard does: key events carrying the letters (keyClicks takes ASCII only).
    const auto type = [&](QWidget* w) {
        for (const QChar ch : typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    };
    {
        SCOPED_TRACE("form by case");
        Start(1, "All Cases");
        task->state.variables = {name};
        ShowForm();
        EntryEdit* edit = form->LongEdit();
        edit->selectAll();
        type(edit);
        Key(edit, Qt::Key_Return);
        EXPECT_EQ(Stored(name, 0), bytes);
        delete form;
        form = nullptr;
        task.reset();
    }
    {
        SCOPED_TRACE("panel over the grid");
        Start(2, "All Cases");
        ShowGrid();
        DataGrid* g = grid->Grid();
        g->GotoCell(GridCol(name), 1);
        QApplication::processEvents();
        EntryEdit* edit = grid->AnswerEdit();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        type(edit);
        Key(edit, Qt::Key_Return);
        EXPECT_EQ(Stored(name, 1), bytes);
        g->GotoCell(GridCol(name), 0);
        QApplication::processEvents();
        ASSERT_NE(grid->AnswerEdit(), nullptr);
        EXPECT_EQ(grid->AnswerEdit()->text(), typed);  // the form's answer, shown back
    }
}

// A letter the file cannot hold (Windows-1252 has no r with caron and no Greek) is refused where it is
// typed, in the grid's cell, the panel over the grid, the form by case and Edit Case Name: the
// message names the letters, nothing is written and the box keeps the text as typed for the
// user to mend. Letters the code page has are stored exactly as typed.
TEST_F(QuestionEntryTest, LettersTheFileCannotHoldAreRefusedWhereTyped) {
    doc.spellingPath = "/nonexistent/en_XX";
    const std::int32_t answer = VarNamed("ABBREV");
    Redefine(answer, 9, kMissing, kMissing, false);  // open-ended
    const std::int32_t caseName = doc.dataSet.header.CaseNameVar();
    ASSERT_GT(caseName, 0);
    const std::string why = ": texts hold Western European letters (Windows-1252) only. ";
    const struct Text {
        QString typed;
        std::string stored;   // the bytes stored; "" : refused
        std::string message;  // UTF-8, as shown
    } texts[] = {
        {QStringLiteral("Dvo\u0159\u00e1k"), "",
         "Tabulor cannot store the letter \u0159" + why + "Please replace it."},
        {QStringLiteral("\u039d\u03af\u03ba\u03bf\u03c2"), "",
         "Tabulor cannot store the letters \u039d, \u03af, \u03ba, \u03bf and \u03c2" + why +
             "Please replace them."},
        {QStringLiteral("Zo\u00eb"), "Zo\xEB", ""},
    };
    enum class View { Grid, Paste, Panel, Form, CaseName };
    const struct Way {
        const char* name;
        View view;
    } ways[] = {{"grid cell", View::Grid},
                {"pasted into the grid", View::Paste},
                {"panel over the grid", View::Panel},
                {"form by case", View::Form},
                {"Edit Case Name, typed in the name cell", View::CaseName}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const bool byCase = way.view == View::Form;
        Start(way.view == View::Panel ? 2 : byCase ? 1 : 0, "All Cases");
        if (byCase) {
            task->state.variables = {answer};
            ShowForm();
        } else if (way.view == View::Panel) {
            ShowGrid();
        } else {
            ShowPlainGrid();
        }
        const std::int32_t v = way.view == View::CaseName ? caseName : answer;
        for (const Text& t : texts) {
            SCOPED_TRACE(t.typed.toStdString());
            const int row = byCase ? form->Run().CurrentCase() : 3;
            const std::string before = Stored(v, row);
            const std::vector<std::uint8_t> bytes = WorkBytes();
            reporter.Clear();
            QString kept;  // the box's text after the Return or OK
            switch (way.view) {
                case View::Paste: {
                    QApplication::clipboard()->setText(t.typed);
                    plain->Grid()->ClearSelection();
                    plain->Grid()->GotoCell(GridCol(answer), row);
                    plain->OnCommand(kCmdPaste, 0);
                    QApplication::processEvents();
                    kept = QApplication::clipboard()->text();  // nothing to keep but the clipboard
                    break;
                }
                case View::Grid: {
                    DataGrid* g = plain->Grid();
                    g->GotoCell(GridCol(answer), row);
                    // The first key opens the cell's edit with it, as typed.
                    TypeKeys(g->CellArea(), t.typed.left(1));
                    ASSERT_NE(g->Editor(), nullptr);
                    EXPECT_EQ(g->Editor()->text().toStdString(), t.typed.left(1).toStdString());
                    TypeKeys(g->Editor(), t.typed.mid(1));
                    Key(g->Editor(), Qt::Key_Return);
                    if (g->Editor() && g->GetCurrentRow() == row) kept = g->Editor()->text();
                    break;
                }
                case View::Panel: {
                    grid->Grid()->GotoCell(GridCol(answer), row);
                    QApplication::processEvents();
                    EntryEdit* e = grid->AnswerEdit();
                    ASSERT_NE(e, nullptr);
                    e->selectAll();
                    TypeKeys(e, t.typed);
                    Key(e, Qt::Key_Return);
                    if (grid->Grid()->GetCurrentRow() == row) kept = e->text();
                    break;
                }
                case View::Form: {
                    EntryEdit* e = form->LongEdit();
                    e->selectAll();
                    TypeKeys(e, t.typed);
                    Key(e, Qt::Key_Return);
                    if (form->Run().CurrentCase() == row) kept = e->text();
                    break;
                }
                case View::CaseName: {
                    QString opened;
                    ScopedModalRunner runner([&](QDialog& d) {
                        auto* dlg = dynamic_cast<EditCaseNameDlg*>(&d);
                        if (!dlg) return int(QDialog::Rejected);
                        opened = dlg->Edit()->text();
                        TypeKeys(dlg->Edit(), t.typed.mid(1));
                        dlg->Button(kIdOk)->click();
                        kept = dlg->Edit()->text();
                        if (d.result() != QDialog::Accepted) dlg->Button(kIdCancel)->click();
                        return d.result();
                    });
                    DataGrid* g = plain->Grid();
                    g->GotoCell(GridCol(caseName), row);
                    TypeKeys(g->CellArea(), t.typed.left(1));
                    QApplication::processEvents();
                    EXPECT_EQ(opened.toStdString(), t.typed.left(1).toStdString());  // as typed
                    break;
                }
            }
            if (t.stored.empty()) {
                ASSERT_EQ(reporter.Texts().size(), 1u);
                EXPECT_EQ(MessageTextToUtf8(reporter.Last()), t.message);
                EXPECT_EQ(Stored(v, row), before);
                EXPECT_EQ(WorkBytes(), bytes);
                EXPECT_EQ(kept.toStdString(), t.typed.toStdString()) << "the box keeps the text";
                if (way.view == View::Grid) plain->Grid()->EndEdit(false);
            } else {
                for (const std::string& m : reporter.Texts())
                    EXPECT_EQ(m.find("cannot store"), std::string::npos) << m;
                EXPECT_EQ(TrimRight(Stored(v, row)), t.stored);
            }
        }
        ClosePanel();
    }
}

// The panel over the grid keeps its height whatever the cell shows (a category list, an
// edit, nothing for a whole row): the grid never moves under the pointer, so the second click
// of a double-click on a case's heading lands on that case.
TEST_F(QuestionEntryTest, PanelKeepsTheGridStillWhateverTheCellShows) {
    Start(2, "All Cases");
    ShowGrid();
    DataGrid* g = grid->Grid();
    const auto gridTop = [&] {
        QApplication::processEvents();
        return g->mapTo(grid, QPoint(0, 0)).y();
    };
    g->GotoCell(GridCol(VarNamed("REGION")), 0);
    ASSERT_NE(grid->CategoryList(), nullptr);
    const int top = gridTop();
    g->GotoCell(GridCol(VarNamed("INCOME")), 1);
    ASSERT_NE(grid->AnswerEdit(), nullptr);
    EXPECT_EQ(gridTop(), top) << "an edit";
    g->SideHeadingClicked(2, 1);
    EXPECT_EQ(gridTop(), top) << "a whole row";
}

// A text longer than its field: typed, its letters stop at the field's length in the grid's
// cell, the panel over the grid and the form by case alike; pasted, what fits is stored and
// the cut is told, once for the paste. The length is counted in stored characters: an accent
// written apart from its letter is one. Expected cuts are written out by hand.
TEST_F(QuestionEntryTest, TextsLongerThanTheirFieldStopOrAreTold) {
    const std::int32_t text = VarNamed("ABBREV"), date = VarNamed("AREA");
    ASSERT_NO_FATAL_FAILURE(RedefineAsText(text, 8, 20, 0));
    ASSERT_NO_FATAL_FAILURE(RedefineAsText(date, 7, 10, 1));
    enum class Way {
        GridTyped,
        GridPasted,
        GridEditPaste,
        PanelTyped,
        PanelPaste,
        FormTyped,
        FormPaste
    };
    const std::string cutName =
        "\"Maximilian Abercrombie-Jones\" is longer than its field of 20 characters and was cut "
        "to \"Maximilian Abercromb\".";
    const std::string cutAccents =
        "\"\u00c9lo\u00efse Lef\u00e8vre-Dupont\" is longer than its field of 20 characters and "
        "was cut to \"\u00c9lo\u00efse Lef\u00e8vre-Dupon\".";
    const struct Case {
        const char* name;
        Way way;
        std::int32_t var;
        QString given;       // typed or on the clipboard
        std::string takes;   // UTF-8: what the edit holds before Return ("" : no edit)
        std::string stored;  // UTF-8: what the file holds afterwards
        std::string said;    // UTF-8: the one message, "" for none
    } cases[] = {
        {"grid, typed", Way::GridTyped, text, "Maximilian Abercrombie-Jones",
         "Maximilian Abercromb", "Maximilian Abercromb", ""},
        {"grid, typed with accents", Way::GridTyped, text,
         QStringLiteral("\u00c9lo\u00efse Lef\u00e8vre-Dupont"),
         "\u00c9lo\u00efse Lef\u00e8vre-Dupon", "\u00c9lo\u00efse Lef\u00e8vre-Dupon", ""},
        {"grid, typed to the last letter", Way::GridTyped, text, "Anne-Sophie Beaulieu",
         "Anne-Sophie Beaulieu", "Anne-Sophie Beaulieu", ""},
        {"grid, a date typed long", Way::GridTyped, date, "12/25/20234", "12/25/2023",
         "12/25/2023", ""},
        {"grid, pasted", Way::GridPasted, text, "Maximilian Abercrombie-Jones\n", "",
         "Maximilian Abercromb", cutName},
        {"grid, pasted with accents", Way::GridPasted, text,
         QStringLiteral("\u00c9lo\u00efse Lef\u00e8vre-Dupont"), "",
         "\u00c9lo\u00efse Lef\u00e8vre-Dupon", cutAccents},
        {"grid, pasted to the last letter", Way::GridPasted, text, "Anne-Sophie Beaulieu", "",
         "Anne-Sophie Beaulieu", ""},
        {"grid, accents written apart fit", Way::GridPasted, text,
         QStringLiteral("Le\u0301a Mu\u0308ller-Rousseaux"), "",
         "L\u00e9a M\u00fcller-Rousseaux", ""},
        {"grid, a date pasted long", Way::GridPasted, date, "12/25/20234", "", "12/25/2023",
         "\"12/25/20234\" is longer than its field of 10 characters and was cut to "
         "\"12/25/2023\"."},
        {"grid's open edit, pasted", Way::GridEditPaste, text, "Maximilian Abercrombie-Jones",
         "Maximilian Abercromb", "Maximilian Abercromb", cutName},
        {"grid's open edit, accents written apart fit", Way::GridEditPaste, text,
         QStringLiteral("Le\u0301a Mu\u0308ller-Rousseaux"), "L\u00e9a M\u00fcller-Rousseaux",
         "L\u00e9a M\u00fcller-Rousseaux", ""},
        {"panel, typed", Way::PanelTyped, text, "Maximilian Abercrombie-Jones",
         "Maximilian Abercromb", "Maximilian Abercromb", ""},
        {"panel, pasted", Way::PanelPaste, text, "Maximilian Abercrombie-Jones\n",
         "Maximilian Abercromb", "Maximilian Abercromb", cutName},
        {"panel, pasted with accents", Way::PanelPaste, text,
         QStringLiteral("\u00c9lo\u00efse Lef\u00e8vre-Dupont"),
         "\u00c9lo\u00efse Lef\u00e8vre-Dupon", "\u00c9lo\u00efse Lef\u00e8vre-Dupon",
         cutAccents},
        {"form, typed", Way::FormTyped, text, "Maximilian Abercrombie-Jones",
         "Maximilian Abercromb", "Maximilian Abercromb", ""},
        {"form, typed with accents", Way::FormTyped, text,
         QStringLiteral("\u00c9lo\u00efse Lef\u00e8vre-Dupont"),
         "\u00c9lo\u00efse Lef\u00e8vre-Dupon", "\u00c9lo\u00efse Lef\u00e8vre-Dupon", ""},
        {"form, pasted", Way::FormPaste, text, "Maximilian Abercrombie-Jones",
         "Maximilian Abercromb", "Maximilian Abercromb", cutName},
        {"form, accents written apart fit", Way::FormPaste, text,
         QStringLiteral("Le\u0301a Mu\u0308ller-Rousseaux"), "L\u00e9a M\u00fcller-Rousseaux",
         "L\u00e9a M\u00fcller-Rousseaux", ""},
    };
    const auto ctrlV = [this](QWidget* w) { Key(w, Qt::Key_V, Qt::ControlModifier); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool form_ = c.way == Way::FormTyped || c.way == Way::FormPaste;
        const bool panel = c.way == Way::PanelTyped || c.way == Way::PanelPaste;
        ASSERT_NO_FATAL_FAILURE(
            ShowAllCases(form_ ? 1 : panel ? 2 : 0, {c.var, VarNamed("LIFE_EXP")}));
        const int row = form_ ? 0 : 3;
        reporter.Clear();
        QApplication::clipboard()->setText(c.given);
        QString takes;
        switch (c.way) {
            case Way::GridTyped: {
                DataGrid* g = plain->Grid();
                g->GotoCell(GridCol(c.var), row);
                TypeKeys(g->CellArea(), c.given.left(1));
                ASSERT_NE(g->Editor(), nullptr);
                TypeKeys(g->Editor(), c.given.mid(1));
                takes = g->Editor()->text();
                Key(g->Editor(), Qt::Key_Return);
                break;
            }
            case Way::GridPasted:
                plain->Grid()->ClearSelection();
                plain->Grid()->GotoCell(GridCol(c.var), row);
                plain->OnCommand(kCmdPaste, 0);
                QApplication::processEvents();
                break;
            case Way::GridEditPaste: {
                DataGrid* g = plain->Grid();
                g->GotoCell(GridCol(c.var), row);
                ASSERT_EQ(g->StartEditAt(GridCol(c.var), row, 0), 0);
                ASSERT_NE(g->Editor(), nullptr);
                g->Editor()->selectAll();
                ctrlV(g->Editor());
                takes = g->Editor()->text();
                Key(g->Editor(), Qt::Key_Return);
                break;
            }
            case Way::PanelTyped:
            case Way::PanelPaste: {
                grid->Grid()->GotoCell(GridCol(c.var), row);
                QApplication::processEvents();
                EntryEdit* e = grid->AnswerEdit();
                ASSERT_NE(e, nullptr);
                e->selectAll();
                if (c.way == Way::PanelTyped)
                    TypeKeys(e, c.given);
                else
                    ctrlV(e);
                takes = e->text();
                Key(e, Qt::Key_Return);
                break;
            }
            case Way::FormTyped:
            case Way::FormPaste: {
                EntryEdit* e = form->ShortEdit();
                e->selectAll();
                if (c.way == Way::FormTyped)
                    TypeKeys(e, c.given);
                else
                    ctrlV(e);
                takes = e->text();
                Key(e, Qt::Key_Return);
                EXPECT_EQ(form->Run().CurrentQuestion(), 1);
                break;
            }
        }
        EXPECT_EQ(takes.toStdString(), c.takes);
        EXPECT_EQ(MessageTextToUtf8(TrimRight(Stored(c.var, row))), c.stored);
        std::vector<std::string> said;
        for (const std::string& m : reporter.Texts()) said.push_back(MessageTextToUtf8(m));
        EXPECT_EQ(said, c.said.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{c.said});
    }

    // A block of two names, each too long: both cut, told once with the count.
    ClosePanel();
    ASSERT_NO_FATAL_FAILURE(Start(0, "All Cases"));
    ASSERT_NO_FATAL_FAILURE(ShowPlainGrid());
    QApplication::clipboard()->setText(
        QStringLiteral("Maximilian Abercrombie-Jones\n\u00c9lo\u00efse Lef\u00e8vre-Dupont\n"));
    plain->Grid()->ClearSelection();
    plain->Grid()->GotoCell(GridCol(text), 5);
    plain->OnCommand(kCmdPaste, 0);
    QApplication::processEvents();
    EXPECT_EQ(TrimRight(Stored(text, 5)), "Maximilian Abercromb");
    EXPECT_EQ(MessageTextToUtf8(TrimRight(Stored(text, 6))), "\u00c9lo\u00efse Lef\u00e8vre-Dupon");
    ASSERT_EQ(reporter.Texts().size(), 1u) << reporter.Last();
    EXPECT_EQ(reporter.Last(),
              "2 texts were longer than their fields and were cut; the first, \"Maximilian "
              "Abercrombie-Jones\", to \"Maximilian Abercromb\" (20 characters).");
}

// A block copied from a spreadsheet (tab-separated, CR LF or LF line ends, a line break at the
// end) pasted where an answer is being typed: the entry grid's open cell and the panel over
// the grid paste it as the grid's block paste does, a value a cell; the form by case, whose box
// takes one answer, refuses it and says so. A cell copied alone goes in without its line
// break. No tab or line break is ever stored. The names and codes pasted are the expected
// values; the cells the paste leaves are read before it.
TEST_F(QuestionEntryTest, ABlockPastedWhereAnAnswerIsTypedFillsTheGridOrIsRefused) {
    const std::int32_t name = VarNamed("ABBREV"), region = VarNamed("REGION");
    ASSERT_NO_FATAL_FAILURE(RedefineAsText(name, 8, 20, 0));
    const QString blockCrLf = QStringLiteral("Ann Lee\t2\r\nBob Ray\t1\r\nCy Dunn\t2\r\n");
    const QString blockLf = QStringLiteral("Ann Lee\t2\nBob Ray\t1\nCy Dunn\t2\n");
    const QString tabLine = QStringLiteral("Ann Lee\t2");
    const QString cellCrLf = QStringLiteral("Ann Lee\r\n");
    enum class Where {
        GridLetter,    // a letter typed on the cell opened its editor
        GridAfterTab,  // Tab from the case's last cell above opened this case's first cell
        GridOpenMenu,  // the editor open, Edit > Paste
        GridClosed,    // no editor open: Ctrl+V is the frame's Edit > Paste
        Panel,         // the answer box of the panel over the grid
        Form,          // the answer box of the form by case
    };
    using Row = std::pair<const char*, const char*>;  // ABBREV, REGION; null: as before
    const Row ann{"Ann Lee", "2"}, bob{"Bob Ray", "1"}, cy{"Cy Dunn", "2"};
    const Row same{nullptr, nullptr};
    const std::string refusedBlock =
        "The clipboard holds a block of 3 rows and 2 columns, and this box takes one value: "
        "nothing was pasted. Copy a single cell to paste it here.";
    const std::string refusedRow =
        "The clipboard holds a row of 2 values, and this box takes one value: nothing was "
        "pasted. Copy a single cell to paste it here.";
    const struct Case {
        const char* name;
        Where where;
        QString clip;
        std::vector<Row> rows;  // from the answer's row down
        std::vector<std::string> said;
    } cases[] = {
        {"grid, letter typed, block CR LF", Where::GridLetter, blockCrLf, {ann, bob, cy}, {}},
        {"grid, letter typed, block LF", Where::GridLetter, blockLf, {ann, bob, cy}, {}},
        {"grid, letter typed, a line with a tab", Where::GridLetter, tabLine, {ann, same}, {}},
        {"grid, letter typed, a cell CR LF", Where::GridLetter, cellCrLf,
         {{"xAnn Lee", nullptr}, same}, {}},
        {"grid, after Tab, block CR LF", Where::GridAfterTab, blockCrLf, {ann, bob, cy}, {}},
        {"grid, after Tab, a line with a tab", Where::GridAfterTab, tabLine, {ann, same}, {}},
        {"grid, after Tab, a cell CR LF", Where::GridAfterTab, cellCrLf,
         {{"Ann Lee", nullptr}, same}, {}},
        {"grid, open, Edit > Paste, block CR LF", Where::GridOpenMenu, blockCrLf,
         {ann, bob, cy}, {}},
        {"grid, open, Edit > Paste, a cell CR LF", Where::GridOpenMenu, cellCrLf,
         {{"Ann Lee", nullptr}, same}, {}},
        {"grid, closed, block CR LF", Where::GridClosed, blockCrLf, {ann, bob, cy}, {}},
        {"grid, closed, a cell CR LF", Where::GridClosed, cellCrLf, {{"Ann Lee", nullptr}, same},
         {}},
        {"panel, block CR LF", Where::Panel, blockCrLf, {ann, bob, cy}, {}},
        {"panel, block LF", Where::Panel, blockLf, {ann, bob, cy}, {}},
        {"panel, a line with a tab", Where::Panel, tabLine, {ann, same}, {}},
        {"panel, a cell CR LF", Where::Panel, cellCrLf, {{"Ann Lee", nullptr}, same}, {}},
        {"form, block CR LF", Where::Form, blockCrLf, {same}, {refusedBlock}},
        {"form, a line with a tab", Where::Form, tabLine, {same}, {refusedRow}},
        {"form, a cell CR LF", Where::Form, cellCrLf, {{"Ann Lee", nullptr}}, {}},
    };
    const auto ctrlV = [this](QWidget* w) { Key(w, Qt::Key_V, Qt::ControlModifier); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool byCase = c.where == Where::Form;
        ASSERT_NO_FATAL_FAILURE(
            ShowAllCases(byCase ? 1 : c.where == Where::Panel ? 2 : 0, {name, region}));
        // The answer's row: case 1 of the form, case 4 of the grid.
        const int row = byCase ? 0 : 3;
        std::vector<std::string> kept[2];  // what the cells to be left held
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            const int r = row + static_cast<int>(k);
            kept[0].push_back(c.rows[k].first ? "" : std::string(TrimRight(Stored(name, r))));
            kept[1].push_back(c.rows[k].second ? "" : Stored(region, r));
        }
        QApplication::clipboard()->setText(c.clip);
        reporter.Clear();
        switch (c.where) {
            case Where::GridLetter: {
                DataGrid* g = plain->Grid();
                g->GotoCell(GridCol(name), row);
                TypeKeys(g->CellArea(), QStringLiteral("x"));
                ASSERT_NE(g->Editor(), nullptr);
                ctrlV(g->Editor());
                if (g->Editor()) Key(g->Editor(), Qt::Key_Return);
                break;
            }
            case Where::GridAfterTab: {
                DataGrid* g = plain->Grid();
                const int last = g->GetNumberCols() - 1;
                g->GotoCell(last, row - 1);
                ASSERT_EQ(g->StartEditAt(last, row - 1, 0), 0);
                ASSERT_NE(g->Editor(), nullptr);
                Key(g->Editor(), Qt::Key_Tab);
                ASSERT_NE(g->Editor(), nullptr) << "the next case's first cell is open";
                ASSERT_EQ(g->GetCurrentRow(), row);
                ASSERT_EQ(g->GetCurrentCol(), GridCol(name));
                ctrlV(g->Editor());
                if (g->Editor()) Key(g->Editor(), Qt::Key_Return);
                break;
            }
            case Where::GridOpenMenu: {
                DataGrid* g = plain->Grid();
                g->GotoCell(GridCol(name), row);
                ASSERT_EQ(g->StartEditAt(GridCol(name), row, 0), 0);
                plain->OnCommand(kCmdPaste, 0);
                QApplication::processEvents();
                break;
            }
            case Where::GridClosed:
                plain->Grid()->ClearSelection();
                plain->Grid()->GotoCell(GridCol(name), row);
                plain->OnCommand(kCmdPaste, 0);
                QApplication::processEvents();
                break;
            case Where::Panel: {
                grid->Grid()->GotoCell(GridCol(name), row);
                QApplication::processEvents();
                EntryEdit* e = grid->AnswerEdit();
                ASSERT_NE(e, nullptr);
                e->selectAll();
                ctrlV(e);
                if (grid->AnswerEdit()) Key(grid->AnswerEdit(), Qt::Key_Return);
                break;
            }
            case Where::Form: {
                EntryEdit* e = form->ShortEdit();
                e->selectAll();
                ctrlV(e);
                EXPECT_EQ(e->text().indexOf(QLatin1Char('\t')), -1);
                Key(e, Qt::Key_Return);
                break;
            }
        }
        task->FinishPendingEntry();
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            SCOPED_TRACE("row " + std::to_string(k));
            const int r = row + static_cast<int>(k);
            const std::string storedName(TrimRight(Stored(name, r)));
            EXPECT_EQ(storedName, c.rows[k].first ? c.rows[k].first : kept[0][k]);
            EXPECT_EQ(Stored(region, r), c.rows[k].second ? c.rows[k].second : kept[1][k]);
            EXPECT_EQ(storedName.find_first_of("\t\r\n"), std::string::npos);
        }
        EXPECT_EQ(reporter.Texts(), c.said);
    }
}

}  // namespace
}  // namespace tb::test
