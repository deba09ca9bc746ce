// The define-variables form offscreen, over a document holding a copy of STATES: typing into
// its boxes and grid, Continue, and the leaving step the frame calls. Expected values come
// from data/states_reference.py and its output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <filesystem>

#include "NewVarFormFixture.h"
#include "app/TaskFactory.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "platform/Text.h"
#include "settings/ConfigRecord.h"
#include "shell/CMainFrame.h"
#include "shell/ProgramFrameFixture.h"
#include "shell/DialogBar.h"
#include "shell/DialogBarRegistry.h"
#include "shell/DocumentFixture.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"
#include "support/ReferenceCsv.h"
#include "support/SpellingProbe.h"
#include "support/SurveyMaster.h"
#include "survey/RichDescEdit.h"
#include "survey/SurveySettings.h"
#include "variables/NewVarTask.h"
#include "variables/NewVarView.h"
#include "variables/VarEditor.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

class NewVarViewTest : public NewVarFormTest {
protected:
    void SetUp() override {
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4", data);
        OpenForm(data);
    }
    QLineEdit* Box(int id) { return qobject_cast<QLineEdit*>(view->Control(id)); }
    void Type(int id, const QString& text) {
        QLineEdit* box = Box(id);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void Click(int id) {
        QTest::mouseClick(qobject_cast<QPushButton*>(view->Control(id)), Qt::LeftButton);
    }
    std::string Cell(int col, int row) {
        GridCell c;
        view->Grid()->GetCell(col, row, c);
        return c.text;
    }
    int Var(const char* name) { return FindVarInNameCache(doc.dataSet, name, false); }
    std::vector<std::string> Labels(int n) {
        VarInfo info;
        EXPECT_EQ(GetVarInfo(doc.dataSet, info, n), 0);
        std::vector<std::string> labels;
        std::vector<float> values;
        GetCategoryLabelListV4(doc.dataSet, info, labels, values);
        return labels;
    }

    ReferenceCsv cases{"variables", "states_cases.csv"};
};

TEST_F(NewVarViewTest, ABlankVariableAfterTheLastShowsUndefined) {
    EXPECT_EQ(Box(1050)->text(), "undefined");
    EXPECT_EQ(view->Editor()->CurrentNumber(), 19);
    EXPECT_FALSE(view->Control(1255)->isEnabled());  // Reset
    // Clicked, the placeholder is selected whole and typing replaces it.
    QTest::mouseClick(Box(1050), Qt::LeftButton);
    QApplication::processEvents();
    QTest::keyClicks(Box(1050), "AGE");
    EXPECT_EQ(Box(1050)->text(), "AGE");
    EXPECT_EQ(view->Editor()->current.name, "AGE");
    // The name box drops a leading digit with the rule's message.
    Type(1050, "9AB");
    EXPECT_EQ(Box(1050)->text(), "AB");
    EXPECT_EQ(reporter.Last(), "Variable name may not begin with number.");
}

TEST_F(NewVarViewTest, BoundsTypedFillTheRowsAndContinueStoresCodes) {
    const int n = Var("DIVISION");
    view->OnVariableNumber(n);
    ASSERT_EQ(Box(1050)->text(), "DIVISION");
    const std::vector<std::string> labels = Labels(n);
    // The sample stores the nine divisions as codes 1 to 9: a code 0 below them is a change.
    Type(1139, "0");
    Type(1138, "9");
    ASSERT_EQ(view->Grid()->GetNumberRows(), 10);
    EXPECT_EQ(Cell(0, 0), "0");
    EXPECT_EQ(Cell(1, 0), "");
    for (int r = 1; r < 10; ++r) {
        EXPECT_EQ(Cell(0, r), std::to_string(r));
        EXPECT_EQ(Cell(1, r), labels[static_cast<std::size_t>(r - 1)]);
    }
    EXPECT_TRUE(view->Control(1255)->isEnabled());
    ASSERT_FALSE(doc.IsModified());
    Click(1012);  // Continue
    EXPECT_EQ(Box(1050)->text(), "POP75");
    EXPECT_TRUE(doc.IsModified());
    VarInfo info;
    ASSERT_EQ(GetVarInfo(doc.dataSet, info, n), 0);
    EXPECT_EQ(info.kind, static_cast<int>(StorageKind::Code4));
    std::vector<float> values(50);
    ASSERT_EQ(GetCaseFloats(doc.dataSet, info, 1, 50, values), 1);
    EXPECT_EQ(values, cases.CaseColumn("DIVISION"));
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// Labels copied from a spreadsheet (CR LF or LF line ends, a break at the end) pasted into the
// label cell being typed (or with the paste keys on the grid) fill the rows down from it, a
// value a cell, as the grid's Paste does; a value no cell takes (past the last row or column,
// or on the value column, which is not typed into) is named. A label copied alone goes in without its line break. The labels are
// read back from the data set once the form is left; the pasted texts are the expected ones.
TEST_F(NewVarViewTest, LabelsPastedIntoAnOpenLabelCellFillTheRowsDownOrAreNamed) {
    const int n = Var("REGION");
    const char* same = nullptr;
    const struct Case {
        const char* name;
        int col, row;
        bool open;  // the cell's editor is open; else the keys go to the grid
        QString clip;
        std::vector<const char*> labels;  // the four categories' labels; null: as before
        std::vector<std::string> said;
    } cases[] = {
        {"4 labels, CR LF, from the first row", 1, 0, true,
         QStringLiteral("Very good\r\nGood\r\nFair\r\nPoor\r\n"),
         {"Very good", "Good", "Fair", "Poor"}, {}},
        {"4 labels, LF, from the second row", 1, 1, true,
         QStringLiteral("Very good\nGood\nFair\nPoor\n"), {same, "Very good", "Good", "Fair"},
         {"The pasted value \"Poor\" fell outside the table and was left out."}},
        {"4 labels, CR LF, Ctrl+V with no cell being edited", 1, 0, false,
         QStringLiteral("Very good\r\nGood\r\nFair\r\nPoor\r\n"),
         {"Very good", "Good", "Fair", "Poor"}, {}},
        {"3 rows of a value and a label, CR LF, from the value cell", 0, 0, false,
         QStringLiteral("1\tEast\r\n2\tSouth\r\n3\tMidwest\r\n"),
         {"East", "South", "Midwest", same},
         {"3 pasted values fell on cells that cannot be changed and were left out, the first "
          "\"1\"."}},
        {"3 rows of a value and a label, CR LF, from the label cell", 1, 1, true,
         QStringLiteral("1\tEast\r\n2\tSouth\r\n3\tMidwest\r\n"), {same, "1", "2", "3"},
         {"3 pasted values fell outside the table and were left out, the first \"East\"."}},
        {"a line with a tab", 1, 2, true, QStringLiteral("5\tIslands"), {same, same, "5", same},
         {"The pasted value \"Islands\" fell outside the table and was left out."}},
        {"one label, CR LF", 1, 3, true, QStringLiteral("Pacific\r\n"),
         {same, same, same, "Pacific"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->OnVariableNumber(n);
        const std::vector<std::string> before = Labels(n);
        ASSERT_EQ(before.size(), 4u);
        LabelGrid* grid = view->Grid();
        ASSERT_EQ(grid->GetNumberRows(), 4);
        QApplication::clipboard()->setText(c.clip);
        grid->GotoCell(c.col, c.row);
        if (!c.open) {
            // The paste keys on the grid itself (the value cell opens no editor).
            reporter.Clear();
            QTest::keyClick(grid->CellArea(), Qt::Key_V, Qt::ControlModifier);
        } else {
            ASSERT_EQ(grid->StartEdit(), 0);
            ASSERT_NE(grid->Editor(), nullptr);
            reporter.Clear();
            QTest::keyClick(grid->Editor(), Qt::Key_V, Qt::ControlModifier);
            if (grid->Editor()) QTest::keyClick(grid->Editor(), Qt::Key_Return);
        }
        QApplication::processEvents();  // the grid's reports are posted
        EXPECT_EQ(reporter.Texts(), c.said);
        reporter.Clear();
        EXPECT_TRUE(view->LeavePanel());
        const std::vector<std::string> labels = Labels(n);
        ASSERT_EQ(labels.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(labels[k], c.labels[k] ? c.labels[k] : before[k]) << k;
            EXPECT_EQ(labels[k].find_first_of("\t\r\n"), std::string::npos);
        }
    }
}

TEST_F(NewVarViewTest, AnEditedLabelIsReportedAndWrittenWhenTheFormIsLeft) {
    const int n = Var("DIVISION");
    view->OnVariableNumber(n);
    LabelGrid* grid = view->Grid();
    ASSERT_EQ(grid->GetNumberRows(), 9);
    grid->GotoCell(1, 8);
    ASSERT_EQ(grid->StartEdit(), 0);
    ASSERT_NE(grid->Editor(), nullptr);
    grid->Editor()->setText("Pac Coast");
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    QApplication::processEvents();  // the grid's report is posted
    EXPECT_TRUE(view->Control(1255)->isEnabled());
    EXPECT_TRUE(view->Editor()->labelsChanged);
    EXPECT_TRUE(view->LeavePanel());
    std::vector<std::string> labels = Labels(n);
    ASSERT_EQ(labels.size(), 9u);
    EXPECT_EQ(labels[8], "Pac Coast");
    EXPECT_EQ(labels[0], "New Eng");
}

TEST_F(NewVarViewTest, ALabelEditEndedByAClickElsewhereLeavesTheFocusThere) {
    view->activateWindow();
    QApplication::setActiveWindow(view);
    view->OnVariableNumber(Var("DIVISION"));
    LabelGrid* grid = view->Grid();
    grid->GotoCell(1, 0);
    ASSERT_EQ(grid->StartEdit(), 0);
    ASSERT_NE(grid->Editor(), nullptr);
    grid->Editor()->setFocus();
    grid->Editor()->setText("North East");
    QLineEdit* name = Box(1050);
    name->setFocus();  // the user clicks into another box
    QApplication::processEvents();
    EXPECT_EQ(Cell(1, 0), "North East");
    EXPECT_TRUE(name->hasFocus());
    QTest::keyClicks(name, "X");
    EXPECT_EQ(Cell(1, 0), "North East");
    EXPECT_EQ(name->text(), "DIVISIONX");
}

TEST_F(NewVarViewTest, LeavingWithBadBoundsStaysUnlessTheUserDiscards) {
    const int n = Var("POP75");
    view->OnVariableNumber(n);
    Type(1139, "900");
    Type(1138, "100");
    reporter.Script({MsgAnswer::No});
    EXPECT_FALSE(view->LeavePanel());
    EXPECT_EQ(Box(1139)->text(), "900");
    EXPECT_EQ(reporter.Texts().back(), kLeaveRefusedQuestion);
    reporter.Script({MsgAnswer::Yes});
    EXPECT_TRUE(view->LeavePanel());
    EXPECT_EQ(Box(1139)->text(), "");
}

// The frame's leaving step comes before any task switch and before the file goes.
class RefusingFrame : public PanelHost {
public:
    int SwitchPanelAndPost(int, int) override { return 0; }
    int CurrentPanel() const override { return kDefineVariablesPanel; }
    void UpdateViews() override {}
    bool LeaveCurrentView() override {
        ++asked;
        return leave;
    }
    bool leave = false;
    int asked = 0;
};

TEST_F(NewVarViewTest, AViewThatCannotLeaveKeepsTheTaskAndTheFile) {
    RefusingFrame frame;
    doc.SetFrame(&frame);
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.ShowTask(2), -1);
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(frame.asked, 2);
    EXPECT_TRUE(reporter.Empty());  // nothing asked about saving
    EXPECT_TRUE(doc.dataSet.open);
    doc.SetFrame(nullptr);
    doc.SetModifiedFlag(false);
}

// A file whose used end lies far beyond 50,000 bytes starts: the store grows as it needs.
class NewVarStartTest : public DocumentTest {};

TEST_F(NewVarStartTest, TitanicStartsAndOffersANewVariable) {
    const auto titanic = dir / "TITANIC.tb4";
    std::filesystem::copy_file(
        std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples/TITANIC.tb4", titanic);
    Open(titanic);
    ASSERT_GT(doc.dataSet.header.UsedEnd(), 50000);
    ASSERT_EQ(doc.dataSet.header.FixedLayout(), 0);
    reporter.Clear();
    NewVarTask task(doc);
    EXPECT_EQ(task.Start(), 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    NewVarView view(task);
    EXPECT_EQ(view.Editor()->CurrentNumber(), doc.dataSet.header.NumVars() + 1);
    EXPECT_EQ(task.CreateView(46), nullptr);
    EXPECT_EQ(reporter.Last(), "Invalid task view");
}

TEST_F(NewVarViewTest, InsertDeleteCopyPasteButtonsFollowTheShownVariable) {
    constexpr int kInsertId = 1323, kDeleteId = 1274, kCopyId = 1222, kPasteId = 1191;
    auto enabled = [this](int id) { return view->Control(id)->isEnabled(); };
    // The blank new variable: nothing to insert before, delete or copy.
    EXPECT_FALSE(enabled(kInsertId));
    EXPECT_FALSE(enabled(kDeleteId));
    EXPECT_FALSE(enabled(kCopyId));
    EXPECT_FALSE(enabled(kPasteId));
    view->OnVariableNumber(3);
    EXPECT_TRUE(enabled(kInsertId));
    EXPECT_TRUE(enabled(kDeleteId));
    EXPECT_TRUE(enabled(kCopyId));
    Click(kCopyId);
    EXPECT_TRUE(enabled(kPasteId));
    Click(kInsertId);
    EXPECT_TRUE(view->Editor()->InsertPending());
    EXPECT_FALSE(enabled(kInsertId));
    EXPECT_TRUE(enabled(kDeleteId));  // cancels the insertion
    EXPECT_EQ(Box(1050)->text(), QStringLiteral("undefined"));
    Click(kDeleteId);
    EXPECT_FALSE(view->Editor()->InsertPending());
    EXPECT_EQ(Box(1050)->text(), QStringLiteral("REGION"));
    // Delete asks; No keeps the variable.
    reporter.Clear();
    reporter.Script({MsgAnswer::No});
    Click(kDeleteId);
    EXPECT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(Var("REGION"), 3);
    EXPECT_EQ(doc.dataSet.header.NumVars(), 18);
}

// Letters the file cannot hold are refused where they are typed in the form, each named once:
// in the name box kept as typed (the name as it was, nothing written and no other variable
// shown until the letters are mended), in the description as they are typed or pasted (the
// rest kept), and in the label grid whole (the label kept, its edit back with the text as
// typed). The code page's letters are kept and written exactly as typed.
TEST_F(NewVarViewTest, LettersTheFileCannotHoldAreRefusedWhereTyped) {
    const int n = Var("DIVISION");
    view->OnVariableNumber(n);
    QLineEdit* name = Box(1050);
    auto* description = qobject_cast<QPlainTextEdit*>(view->Control(1117));
    ASSERT_NE(description, nullptr);
    LabelGrid* grid = view->Grid();
    ASSERT_EQ(grid->GetNumberRows(), 9);
    const std::string label = Cell(1, 8);
    const auto keys = [](QWidget* w, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    };
    const std::string why = ": texts hold Western European letters (Windows-1252) only. ";
    const std::string greekName =
        "Tabulor cannot store the letters \u039d, \u03af, \u03ba, "
        "\u03bf and \u03c2" +
        why + "Please replace them.";
    const struct Edit {
        const char* name;
        std::function<QString()> make;  // makes the edit; gives the box's text afterwards
        QString shown;
        std::string message;  // UTF-8; "" none
    } edits[] = {
        {"name typed",
         [&] {
             name->setFocus();
             name->selectAll();
             keys(name, QStringLiteral("Dvo\u0159\u00e1k"));
             return name->text();
         },
         QStringLiteral("Dvo\u0159\u00e1k"),
         "Tabulor cannot store the letter \u0159" + why + "Please replace it."},
        {"name pasted",
         [&] {
             name->selectAll();
             QApplication::clipboard()->setText(
                 QStringLiteral("\u039d\u03af\u03ba\u03bf\u03c2Zo\u00eb"));
             name->paste();
             return name->text();
         },
         QStringLiteral("\u039d\u03af\u03ba\u03bf\u03c2Zo\u00eb"), greekName},
        {"description pasted",
         [&] {
             description->selectAll();
             description->insertPlainText(
                 QStringLiteral("\u03a0\u03ac\u03c1\u03bf\u03c2, Zo\u00eb"));
             return description->toPlainText();
         },
         QStringLiteral(", Zo\u00eb"),
         "Tabulor cannot store the letters \u03a0, \u03ac, \u03c1, \u03bf and \u03c2" + why +
             "Please replace them."},
        {"label typed",
         [&] {
             grid->GotoCell(1, 8);
             EXPECT_EQ(grid->StartEdit(), 0);
             if (!grid->Editor()) return QString();
             grid->Editor()->setText(QStringLiteral("\u039a\u03b1\u03bb\u03cc"));
             QTest::keyClick(grid->Editor(), Qt::Key_Return);
             QApplication::processEvents();
             return grid->Editor() ? grid->Editor()->text() : QString();
         },
         QStringLiteral("\u039a\u03b1\u03bb\u03cc"),
         "Tabulor cannot store the letters \u039a, \u03b1, \u03bb and \u03cc" + why +
             "Please replace them."},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        reporter.Clear();
        EXPECT_EQ(e.make().toStdString(), e.shown.toStdString());
        ASSERT_EQ(reporter.Texts().size(), 1u);
        EXPECT_EQ(MessageTextToUtf8(reporter.Last()), e.message);
        // The name box's letters changed no name.
        EXPECT_EQ(view->Editor()->current.name.find('?'), std::string::npos);
    }
    EXPECT_EQ(Cell(1, 8), label);
    grid->EndEdit(false);
    EXPECT_EQ(view->Editor()->current.description, ", Zo\xEB");

    // Continue, or another variable, while the name box holds them: refused with their names,
    // the box as typed, nothing written.
    const std::function<void()> leaves[] = {[&] { Click(1012); },
                                            [&] { view->OnVariableNumber(n + 1); }};
    for (const auto& leave : leaves) {
        reporter.Clear();
        leave();
        ASSERT_EQ(reporter.Texts().size(), 1u);
        EXPECT_EQ(MessageTextToUtf8(reporter.Last()), greekName);
        EXPECT_EQ(name->text(), QStringLiteral("\u039d\u03af\u03ba\u03bf\u03c2Zo\u00eb"));
        EXPECT_EQ(view->Editor()->CurrentNumber(), n);
        EXPECT_EQ(Var("DIVISION"), n);
    }

    // Mended, the name is taken and written.
    reporter.Clear();
    name->selectAll();
    keys(name, QStringLiteral("Zo\u00eb"));
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(view->Editor()->current.name, "Zo\xEB");
    Click(1012);  // Continue
    EXPECT_EQ(Var("Zo\xEB"), n) << reporter.Last();
    EXPECT_EQ(Var("DIVISION"), 0);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(doc.dataSet, info, n), 0);
    std::string stored;
    GetVarDescription(doc.dataSet, info, stored, 4096);
    EXPECT_EQ(stored, ", Zo\xEB");
    EXPECT_EQ(Labels(n)[8], label);
}

// A category label longer than its 10 characters: typed, the letters stop at the tenth;
// pasted, the first ten are kept and the cut is told once. The length counts stored
// characters: an accent written apart from its letter is one. Read back after the form is
// left; the cuts are written out by hand.
TEST_F(NewVarViewTest, ALabelLongerThanTenStopsOrIsTold) {
    const int n = Var("DIVISION");
    view->OnVariableNumber(n);
    LabelGrid* grid = view->Grid();
    ASSERT_EQ(grid->GetNumberRows(), 9);
    const auto keys = [](QWidget* w, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    };
    enum class Way { Typed, MenuPaste, EditPaste };
    const std::string cut =
        "\"Classe Lef\u00e8vre\" is longer than its field of 10 characters and was cut to "
        "\"Classe Lef\".";
    const struct Case {
        const char* name;
        Way way;
        QString given;
        std::string takes;  // UTF-8: the open edit's text ("" : no edit)
        std::string label;  // UTF-8: the label stored
        std::string said;   // UTF-8: the one message, "" for none
    } labels[] = {
        {"typed", Way::Typed, QStringLiteral("Classe Lef\u00e8vre"), "Classe Lef", "Classe Lef",
         ""},
        {"pasted from the menu", Way::MenuPaste, QStringLiteral("Classe Lef\u00e8vre"), "",
         "Classe Lef", cut},
        {"pasted from the menu, ten letters", Way::MenuPaste, "Mont Blanc", "", "Mont Blanc", ""},
        {"pasted into the open edit", Way::EditPaste, QStringLiteral("Classe Lef\u00e8vre"),
         "Classe Lef", "Classe Lef", cut},
        {"accents written apart fit", Way::MenuPaste, QStringLiteral("Bre\u0301sil-Su\u0308d"),
         "", "Br\u00e9sil-S\u00fcd", ""},
    };
    int row = 0;
    for (const Case& c : labels) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        QApplication::clipboard()->setText(c.given);
        grid->ClearSelection();
        grid->GotoCell(1, row);
        QString takes;
        switch (c.way) {
            case Way::Typed:
                keys(grid->CellArea(), c.given.left(1));
                ASSERT_NE(grid->Editor(), nullptr);
                keys(grid->Editor(), c.given.mid(1));
                takes = grid->Editor()->text();
                QTest::keyClick(grid->Editor(), Qt::Key_Return);
                break;
            case Way::MenuPaste:
                grid->MenuCommand(1, row, gridsection::kCellArea, LabelGrid::kCmdPaste);
                break;
            case Way::EditPaste:
                ASSERT_EQ(grid->StartEdit(), 0);
                ASSERT_NE(grid->Editor(), nullptr);
                grid->Editor()->selectAll();
                QTest::keyClick(grid->Editor(), Qt::Key_V, Qt::ControlModifier);
                takes = grid->Editor()->text();
                QTest::keyClick(grid->Editor(), Qt::Key_Return);
                break;
        }
        QApplication::processEvents();
        EXPECT_EQ(takes.toStdString(), c.takes);
        EXPECT_EQ(MessageTextToUtf8(Cell(1, row)), c.label);
        std::vector<std::string> said;
        for (const std::string& m : reporter.Texts()) said.push_back(MessageTextToUtf8(m));
        EXPECT_EQ(said, c.said.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{c.said});
        ++row;
    }
    EXPECT_TRUE(view->LeavePanel());
    const std::vector<std::string> stored = Labels(n);
    ASSERT_EQ(stored.size(), 9u);
    for (std::size_t r = 0; r < std::size(labels); ++r)
        EXPECT_EQ(MessageTextToUtf8(TrimRight(stored[r])), labels[r].label) << labels[r].name;
}

// Closing the form while the name box holds letters the file cannot hold: named, and the
// changes can be discarded (the stored variable as it was) or kept on the form to mend.
TEST_F(NewVarViewTest, LeavingWithANameTheFileCannotHoldAsksToDiscard) {
    const int n = Var("DIVISION");
    view->OnVariableNumber(n);
    QLineEdit* name = Box(1050);
    name->setText(QStringLiteral("Dvo\u0159\u00e1k"));
    emit name->textEdited(name->text());
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "discarded" : "kept");
        reporter.Clear();
        reporter.Script({answer});
        EXPECT_EQ(view->LeavePanel(), answer == MsgAnswer::Yes);
        ASSERT_EQ(reporter.Texts().size(), 2u);
        EXPECT_EQ(MessageTextToUtf8(reporter.Texts()[0]),
                  "Tabulor cannot store the letter \u0159: texts hold Western European letters "
                  "(Windows-1252) only. Please replace it.");
        EXPECT_EQ(reporter.Texts()[1], kLeaveRefusedQuestion);
        EXPECT_EQ(name->text(), answer == MsgAnswer::Yes ? QStringLiteral("DIVISION")
                                                         : QStringLiteral("Dvo\u0159\u00e1k"));
        EXPECT_EQ(Var("DIVISION"), n);
    }
}

// Insert and Paste while the name box holds letters the file cannot hold (typed after the
// code page's "á"): refused with the letters named once, nothing asked, no dialog, nothing
// written; the box keeps the name as typed on the same variable. REGION is on the clipboard;
// the steps are Insert before DIVISION, Paste over DIVISION and Paste into the blank variable
// after the last.
TEST_F(NewVarViewTest, InsertAndPasteWaitForANameTheFileCanHold) {
    constexpr int kInsertId = 1323, kPasteId = 1191, kResetId = 1255;
    const int n = Var("DIVISION");
    view->OnVariableNumber(Var("REGION"));
    Click(1222);  // Copy
    ASSERT_TRUE(view->Editor()->clipboard.full);
    ASSERT_FALSE(doc.IsModified());
    std::vector<std::string> dialogs;
    ScopedModalRunner runner([&dialogs](QDialog& d) {
        dialogs.push_back(d.metaObject()->className());
        d.accept();  // a name asked for: the one proposed
        return d.result();
    });
    const QString typed = QStringLiteral("Dvo\u0159\u00e1k");
    const std::string named =
        "Tabulor cannot store the letter \u0159: texts hold Western European letters "
        "(Windows-1252) only. Please replace it.";
    const struct Step {
        const char* name;
        int variable;
        int button;
    } steps[] = {{"Insert before DIVISION", n, kInsertId},
                 {"Paste over DIVISION", n, kPasteId},
                 {"Paste into the new variable", 19, kPasteId}};
    QLineEdit* name = Box(1050);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        view->OnVariableNumber(step.variable);
        ASSERT_EQ(view->Editor()->CurrentNumber(), step.variable);
        name->setFocus();
        name->selectAll();
        for (const QChar ch : typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(name, &press);
        }
        ASSERT_EQ(name->text(), typed);
        reporter.Clear();
        dialogs.clear();
        ASSERT_TRUE(view->Control(step.button)->isEnabled());
        Click(step.button);
        const std::vector<std::string> said = reporter.Texts();
        EXPECT_EQ(said.size(), 1u) << reporter.Last();
        if (!said.empty()) {
            EXPECT_EQ(MessageTextToUtf8(said.front()), named);
        }
        EXPECT_TRUE(dialogs.empty()) << dialogs.front();
        EXPECT_EQ(name->text(), typed);
        EXPECT_EQ(view->Editor()->CurrentNumber(), step.variable);
        EXPECT_FALSE(view->Editor()->InsertPending());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.dataSet.header.NumVars(), 18);
        EXPECT_EQ(Var("DIVISION"), n);
        EXPECT_EQ(Var("REGION"), 3);
        Click(kResetId);  // the typed name given up
        EXPECT_EQ(name->text(),
                  step.variable == n ? QStringLiteral("DIVISION") : QStringLiteral("undefined"));
    }
}

// The description's spelling: without a dictionary the switch is off, disabled and says why;
// with one it starts on, unknown words are underlined with suggestions, and the switch turns
// the underlining off and on.
TEST_F(NewVarViewTest, TheDescriptionIsSpellCheckedWhenADictionaryIsInstalled) {
    auto* toggle = qobject_cast<QCheckBox*>(view->Control(1279));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(toggle->toolTip().isEmpty());
    const std::filesystem::path dictionary = InstalledDictionary();
    if (dictionary.empty()) GTEST_SKIP() << "no English dictionary installed";
    delete view;
    view = nullptr;
    doc.spellingPath = dictionary;
    ShowForm();
    toggle = qobject_cast<QCheckBox*>(view->Control(1279));
    auto* text = qobject_cast<QPlainTextEdit*>(view->Control(1117));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(toggle->isEnabled());
    text->setPlainText("Teh state name");
    EXPECT_TRUE(SuggestionsFor(text, 1).contains("The"));
    ExpectSwitchTurnsMarking(toggle, text, "Teh", 1);
}

// Define & Edit Variables in the program's frame: a number typed into the bar's Go To box and
// confirmed with Return goes to that variable, as the Go To button beside it does; a number
// outside the variables is refused and the form stays.
class NewVarBarTest : public ProgramFrameTest {
protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        OpenSample("STATES.tb4");
    }
};

TEST_F(NewVarBarTest, ReturnInTheGoToBoxGoesToTheTypedVariable) {
    frame->OnCommand(32794, 0);  // Data > Define & Edit Variables
    auto* view = dynamic_cast<NewVarView*>(frame->CurrentView());
    ASSERT_NE(view, nullptr) << reporter.Last();
    DialogBar* bar = frame->DialogBarByTemplate(kDefineVariablesBar);
    ASSERT_NE(bar, nullptr);
    auto* box = qobject_cast<QLineEdit*>(bar->Control(1321));
    auto* number = qobject_cast<QLineEdit*>(bar->Control(1320));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(number, nullptr);
    const struct {
        const char* typed;
        int shown;     // the variable on the form after Return
        bool refused;  // "Inappropriate variable number." said
    } rows[] = {
        {"5", 5, false},  {"18", 18, false}, {"0", 18, true},
        {"99", 18, true}, {"x", 18, true},   {"2", 2, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        reporter.Clear();
        box->setFocus();
        QTest::keyClicks(box, r.typed);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(view->Editor()->CurrentNumber(), r.shown);
        EXPECT_EQ(number->text().toStdString(), std::to_string(r.shown));
        EXPECT_EQ(box->text(), "");
        EXPECT_EQ(reporter.Texts(), r.refused ? std::vector<std::string>{kBadNumberMessage}
                                              : std::vector<std::string>{});
    }
}

// The bar's Go To button, reached by Tab from its box, goes on Return as on a click: a button
// of a dialog bar takes Return as a dialog's does.
TEST_F(NewVarBarTest, ReturnOnTheFocusedGoToButtonGoesToTheTypedVariable) {
    ASSERT_TRUE(ActivateFrame());
    frame->OnCommand(32794, 0);  // Data > Define & Edit Variables
    auto* view = dynamic_cast<NewVarView*>(frame->CurrentView());
    ASSERT_NE(view, nullptr) << reporter.Last();
    DialogBar* bar = frame->DialogBarByTemplate(kDefineVariablesBar);
    ASSERT_NE(bar, nullptr);
    bar->Control(1321)->setFocus(Qt::TabFocusReason);
    TypeAtFocus(QStringLiteral("5"));
    KeyAtFocus(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), bar->Control(1011));
    KeyAtFocus(Qt::Key_Return);
    EXPECT_EQ(view->Editor()->CurrentNumber(), 5);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// Define & Edit Variables by keys alone, in the program's frame: the focus starts in the name
// box, Tab goes on from every box to the next in the order the form is read and round the form
// without ever leaving it, and Return on the focused Continue writes the variable as typed.
class NewVarKeysTest : public ProgramFrameTest {
protected:
    NewVarView* OpenFormByCommand() {
        EXPECT_TRUE(ActivateFrame());
        frame->OnCommand(32794, 0);  // Data > Define & Edit Variables
        QApplication::processEvents();
        return dynamic_cast<NewVarView*>(frame->CurrentView());
    }
    // The form's control that has the focus (the grid for a cell of it); 0 for none, -1 for a
    // widget outside the form.
    static int FocusId(NewVarView& view) {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            bool number = false;
            const int id = w->objectName().toInt(&number);
            if (number && view.Control(id) == w) return id;
            if (w == &view) return 0;
        }
        return -1;
    }
    // The controls Tab (or Shift+Tab) visits from the one with the focus until it comes back
    // to it, at most 80.
    static std::vector<int> Round(NewVarView& view, bool forward) {
        const int start = FocusId(view);
        std::vector<int> visited;
        for (int i = 0; i < 80; ++i) {
            KeyAtFocus(forward ? Qt::Key_Tab : Qt::Key_Backtab);
            visited.push_back(FocusId(view));
            if (visited.back() == start) break;
        }
        return visited;
    }
};

TEST_F(NewVarKeysTest, ANewVariableTypedWithTabBetweenItsBoxesIsWrittenAsTyped) {
    OpenSample("STATES.tb4");
    NewVarView* view = OpenFormByCommand();
    ASSERT_NE(view, nullptr) << reporter.Last();
    ASSERT_EQ(view->Editor()->CurrentNumber(), 19);
    EXPECT_EQ(FocusId(*view), 1050);
    TypeAtFocus(QStringLiteral("AGE"));
    KeyAtFocus(Qt::Key_Tab);
    TypeAtFocus(QStringLiteral("Age of the pupil in years"));
    KeyAtFocus(Qt::Key_Tab);
    TypeAtFocus(QStringLiteral("5"));
    KeyAtFocus(Qt::Key_Tab);
    TypeAtFocus(QStringLiteral("19"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(view->Control(1050))->text(), "AGE");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(view->Control(1117))->toPlainText(),
              "Age of the pupil in years");
    EXPECT_EQ(qobject_cast<QLineEdit*>(view->Control(1139))->text(), "5");
    EXPECT_EQ(qobject_cast<QLineEdit*>(view->Control(1138))->text(), "19");
    // On by Tab to Continue, and Return there.
    for (int i = 0; i < 40 && FocusId(*view) != 1012; ++i) KeyAtFocus(Qt::Key_Tab);
    ASSERT_EQ(FocusId(*view), 1012);
    KeyAtFocus(Qt::Key_Return);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    ASSERT_EQ(doc.dataSet.header.NumVars(), 19);
    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(doc.dataSet, info, rec, 19), 0);
    EXPECT_EQ(rec.minimum, 5);
    EXPECT_EQ(rec.maximum, 19);
    std::string description;
    GetVarDescription(doc.dataSet, info, description, 256);
    EXPECT_EQ(description, "Age of the pupil in years");
    EXPECT_EQ(FindVarInNameCache(doc.dataSet, "AGE", false), 19);
    EXPECT_EQ(view->Editor()->CurrentNumber(), 20);
    EXPECT_EQ(FocusId(*view), 1050);
}

TEST_F(NewVarKeysTest, TabGoesRoundTheFormInReadingOrderAndNeverLeavesIt) {
    OpenSample("STATES.tb4");
    NewVarView* view = OpenFormByCommand();
    ASSERT_NE(view, nullptr) << reporter.Last();
    ASSERT_EQ(FocusId(*view), 1050);
    const std::vector<int> forward = Round(*view, true);
    ASSERT_EQ(forward.back(), 1050) << "Tab did not come back to the name";
    ASSERT_GE(forward.size(), 8u);
    // Name, description, the bounds and decimals first; the bank's "Select New Bank" last.
    EXPECT_EQ(std::vector<int>(forward.begin(), forward.begin() + 4),
              (std::vector<int>{1117, 1139, 1138, 1303}));
    EXPECT_EQ(forward[forward.size() - 2], 1399);
    const auto at = [&](int id) { return std::find(forward.begin(), forward.end(), id); };
    EXPECT_LT(at(1012), at(1399));   // Continue before the bank
    EXPECT_LT(at(1303), at(1012));   // the decimals before Continue
    EXPECT_EQ(std::count(forward.begin(), forward.end(), -1), 0) << "Tab left the form";
    EXPECT_EQ(std::count(forward.begin(), forward.end(), 0), 0);
    // Shift+Tab goes the same way back.
    const std::vector<int> back = Round(*view, false);
    std::vector<int> reversed(forward.rbegin() + 1, forward.rend());
    reversed.push_back(1050);
    EXPECT_EQ(back, reversed);
    // A name typed, Reset takes the focus too: Tab reaches Continue first.
    TypeAtFocus(QStringLiteral("AGE"));
    ASSERT_TRUE(view->Control(1255)->isEnabled());
    const std::vector<int> typed = Round(*view, true);
    const auto typedAt = [&](int id) {
        return std::find(typed.begin(), typed.end(), id) - typed.begin();
    };
    ASSERT_LT(typedAt(1255), static_cast<std::ptrdiff_t>(typed.size()));
    EXPECT_LT(typedAt(1012), typedAt(1255)) << "Continue, then Reset";
    QToolBar* toolbar = frame->findChild<QToolBar*>(QStringLiteral("toolbar59392"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_FALSE(toolbar->isAncestorOf(QApplication::focusWidget()));
}

// A label typed into the last row of the label grid: Tab writes it and goes on to the control
// after the grid, as Tab from the grid itself does; Shift+Tab from there comes back to the grid.
TEST_F(NewVarKeysTest, TabFromTheLastLabelBeingTypedGoesOnToTheNextControl) {
    OpenSample("STATES.tb4");
    NewVarView* view = OpenFormByCommand();
    ASSERT_NE(view, nullptr) << reporter.Last();
    view->OnVariableNumber(FindVarInNameCache(doc.dataSet, "DIVISION", false));
    LabelGrid* grid = view->Grid();
    ASSERT_EQ(grid->GetNumberRows(), 9);
    grid->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const int gridId = FocusId(*view);
    ASSERT_GT(gridId, 0);
    KeyAtFocus(Qt::Key_Tab);
    const int afterGrid = FocusId(*view);
    ASSERT_GT(afterGrid, 0);
    ASSERT_NE(afterGrid, gridId);

    grid->setFocus(Qt::TabFocusReason);
    grid->GotoCell(1, 8);
    ASSERT_EQ(grid->StartEdit(), 0);
    ASSERT_NE(grid->Editor(), nullptr);
    grid->Editor()->selectAll();
    TypeAtFocus(QStringLiteral("Pacific"));
    KeyAtFocus(Qt::Key_Tab);
    EXPECT_EQ(FocusId(*view), afterGrid);
    EXPECT_EQ(grid->Editor(), nullptr);
    GridCell cell;
    grid->GetCell(1, 8, cell);
    EXPECT_EQ(cell.text, "Pacific");
    KeyAtFocus(Qt::Key_Backtab);
    EXPECT_EQ(FocusId(*view), gridId);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// On a survey master the rich description keeps Tab as text; Shift+Tab leaves it for the name.
TEST_F(NewVarKeysTest, TheSurveyDescriptionKeepsTabAsText) {
    doc.SetSurveySettingsFactory(SurveySettingsMaker());
    const SurveyMasterFiles master = MakeSurveyMaster(dir.Path());
    ASSERT_TRUE(doc.OpenDocumentFile(master.tb4)) << reporter.Last();
    reporter.Clear();
    NewVarView* view = OpenFormByCommand();
    ASSERT_NE(view, nullptr) << reporter.Last();
    EXPECT_EQ(FocusId(*view), 1050);
    KeyAtFocus(Qt::Key_Tab);
    ASSERT_EQ(FocusId(*view), 1455);
    TypeAtFocus(QStringLiteral("Agree"));
    KeyAtFocus(Qt::Key_Tab);
    TypeAtFocus(QStringLiteral("or not"));
    EXPECT_EQ(FocusId(*view), 1455);
    EXPECT_EQ(view->RichEditor()->toPlainText(), "Agree\tor not");
    KeyAtFocus(Qt::Key_Backtab);
    EXPECT_EQ(FocusId(*view), 1050);
}

}  // namespace
}  // namespace tb::test
