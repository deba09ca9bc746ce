// The typology wizard driven offscreen on TITANIC.tb4 (its SEX and AGE first copied into 4-bit
// variables, as a typology reads only 4-bit codes): the combination grid, codes typed by keys,
// the committed variable against data/typology_expected.py, Back clearing the codes, Cancel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "FourBitCopy.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/VarInfo.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "platform/RecordingReporter.h"
#include "recode/RecodeEngine.h"
#include "recode/wizards/RecodeLaunch.h"
#include "recode/wizards/TypeSheet.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "support/ReferenceCsv.h"
#include "support/TestSupport.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

// Takes the column before the row, as the grid does; -1 reaches the headings. Trailing blanks are
// dropped, so a cell holding just spaces compares equal to "".
std::string Cell(GridCtrl* grid, int col, int row) {
    GridCell cell;
    grid->GetCell(col, row, cell);
    std::string t = cell.GetText();
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// Each test runs the real wizard on a scratch copy: Run shows the sheet and hands it to the test's
// lambda, ToCodes brings it to the code grid, and afterwards the test looks at committed, recode
// and the file. The data set, recode and selection are members, so what a run leaves in them can
// still be read when the sheet is gone.
class TypologyWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples/TITANIC.tb4", Path());
        ASSERT_TRUE(f.file.Open(Path(), BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        ASSERT_EQ(f.LoadNameCache(), 0);
        ASSERT_GT(AddFourBitCopy(f, "SEX", "SEX4", 1, 2), 0);
        ASSERT_GT(AddFourBitCopy(f, "AGE", "AGE4", 1, 2), 0);
        ASSERT_GT(AddFourBitCopy(f, "CLASS", "CLASS4", 1, 4), 0);
        // The tables are loaded after the three copies are added, so that the wizard can find them
        // by name; a test that adds another source to be accepted loads them again.
        ASSERT_EQ(engine.LoadCaseTables(block, f, tables), 1);
        // The tests read the last message or expect none at all, so anything reported during the
        // setup is dropped.
        reporter.Clear();
    }
    std::filesystem::path Path() const { return dir / "TITANIC.tb4"; }
    // Reads the whole file afresh from disk through its own stream, so comparing two results shows
    // whether a run wrote anything.
    std::vector<std::uint8_t> FileBytes() {
        std::ifstream in(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int Run(const std::function<void(TypeSheet&)>& drive) {
        // While this runner is in scope the wizard's modal dialogs come to the lambda instead of
        // waiting for a user. A dialog other than the sheet is accepted at once, so it cannot hold
        // up the run.
        ScopedModalRunner runner([&](QDialog& d) -> int {
            auto* sheet = dynamic_cast<TypeSheet*>(&d);
            if (!sheet) return QDialog::Accepted;
            sheet->show();
            // A failed ASSERT in the lambda leaves just the lambda, and one in ToCodes leaves just
            // ToCodes. The run still ends normally, which is why the tests check committed or the
            // result again afterwards.
            drive(*sheet);
            const int result = sheet->result();
            sheet->hide();
            return result;
        });
        recode.insertVariable = 1;
        // The target is one past the last variable, which goes with insertVariable = 1. The wizard
        // reports through committed whether the variable was written.
        return RunTypologyWizard(f, recode, block, selection, f.header.NumVars() + 1, nullptr,
                                 nullptr, &committed);
    }
    // Step 1 with the categories 1 Man, 2 Woman, 3 Child; Step 2 with the two entries.
    void ToCodes(TypeSheet& sheet, const char* first, const char* second) {
        // Must be called on the first page. The codes are the row numbers: the categories start at
        // grid row 1, hence names[j - 1].
        ASSERT_EQ(sheet.ActivePage(), sheet.step1);
        sheet.step1->name->setText("PERSON");
        const char* names[] = {"Man", "Woman", "Child"};
        for (int j = 1; j <= 3; ++j) sheet.step1->categories->SetCellText(1, j, names[j - 1]);
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.step2);
        sheet.step2->entries[0]->setText(first);
        sheet.step2->entries[1]->setText(second);
        // Emptied explicitly, so that the combinations are those of the two given sources whatever
        // the entry held before.
        sheet.step2->entries[2]->clear();
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.step3);
    }

    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    DataSetFile f;
    RecodeEngine engine;
    RecodeOutputBlock block;
    RecodeCaseTables tables;
    CaseMatrix selection;
    RecodeInfo recode;
    // The nine rows of SEX by AGE, missing last in each.
    void ExpectSexByAgeRows(TypologyGrid* grid) {
        // Columns 0 and 1 hold the source labels, compared here; column 2 takes the typed code and
        // column 3 shows the category's line.
        const std::vector<std::vector<std::string>> rows = {
            {"Male", "Child"}, {"", "Adult"}, {"", "Missing"}, {"Female", "Child"}, {"", "Adult"},
            {"", "Missing"}, {"Missing", "Child"}, {"", "Adult"}, {"", "Missing"}};
        for (int r = 0; r < 9; ++r)
            EXPECT_THAT((std::vector<std::string>{Cell(grid, 0, r), Cell(grid, 1, r)}),
                        ::testing::ElementsAreArray(rows[static_cast<std::size_t>(r)])) << r;
    }
    bool committed = false;
};

// A source typed with a letter the file lacks is refused, never taken as the variable whose name
// holds a "?" there.
TEST_F(TypologyWizardTest, ASourceTypedWithALetterTheFileLacksNamesNoVariable) {
    // The decoy: a variable whose name really ends in "?". If the typed letter were turned into
    // "?" on its way to the file's characters, the lookup would find this one.
    ASSERT_GT(AddFourBitCopy(f, "AGE", "AGE?", 1, 2), 0);
    // SetUp loaded the tables before this variable existed, so they are loaded again; the second
    // half of the test needs "AGE?" to be found.
    ASSERT_EQ(engine.LoadCaseTables(block, f, tables), 1);
    reporter.Clear();
    Run([&](TypeSheet& sheet) {
        ASSERT_EQ(sheet.ActivePage(), sheet.step1);
        sheet.step1->name->setText("PERSON");
        const char* names[] = {"Man", "Woman", "Child"};
        for (int j = 1; j <= 3; ++j) sheet.step1->categories->SetCellText(1, j, names[j - 1]);
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.step2) << reporter.Last();
        sheet.step2->entries[0]->setText("SEX4");
        // The last letter is a Greek capital omega.
        sheet.step2->entries[1]->setText(QStringLiteral("AGE\u03a9"));
        sheet.step2->entries[2]->clear();
        sheet.Next();
        EXPECT_EQ(sheet.ActivePage(), sheet.step2);
        // That some message came is enough here; its text is left open.
        EXPECT_FALSE(reporter.Empty());
        // The name as stored is still taken.
        sheet.step2->entries[1]->setText("AGE?");
        sheet.Next();
        EXPECT_EQ(sheet.ActivePage(), sheet.step3) << reporter.Last();
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
    EXPECT_FALSE(committed);
}

TEST_F(TypologyWizardTest, CodesTypedByKeysGiveTheCountsOfTheCsv) {
    // Taken before the run, because the commit raises the number of variables by one.
    const int target = f.header.NumVars() + 1;
    // Filled while the sheet is open and compared with the committed cases after it is gone.
    std::vector<std::string> previewed;
    Run([&](TypeSheet& sheet) {
        ToCodes(sheet, "SEX4", "AGE4");
        TypologyGrid* grid = sheet.step3->grid;
        ASSERT_EQ(grid->GetNumberRows(), 9);
        ExpectSexByAgeRows(grid);
        EXPECT_EQ(grid->GetCurrentCol(), 2);
        EXPECT_EQ(grid->GetCurrentRow(), 0);
        // One key does three things: it puts 3 in column 2, writes the category's line in column 3
        // and moves down a row.
        QTest::keyClick(grid, '3');
        EXPECT_EQ(Cell(grid, 3, 0), "3) Child");
        EXPECT_EQ(grid->GetCurrentRow(), 1);
        // Return after a code stays on the page, on the next row; Next is the button's.
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_EQ(sheet.ActivePage(), sheet.step3);
        EXPECT_EQ(grid->GetCurrentRow(), 1);
        // Goes into row 1 and moves to row 2, where the refused 7 then leaves the cursor standing.
        QTest::keyClick(grid, '1');
        QTest::keyClick(grid, '7');  // no category 7: refused, the cell stays, no move
        EXPECT_EQ(reporter.Last(), kNoSuchValueMessage);
        EXPECT_EQ(Cell(grid, 2, 2), "");
        EXPECT_EQ(grid->GetCurrentRow(), 2);
        QTest::keyClick(grid, '2');
        // The 2 was put in row 2 and moved the cursor to row 3, so Up returns to the cell that is
        // to be cleared.
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Space);  // blank clears code and line
        EXPECT_EQ(Cell(grid, 2, 2), "");
        EXPECT_EQ(Cell(grid, 3, 2), "");
        // Clearing moves down just as a code does, so the next two keys fill rows 3 and 4. Rows 5
        // to 8 are never touched and stay at -1.
        EXPECT_EQ(grid->GetCurrentRow(), 3);
        QTest::keyClick(grid, '3');
        QTest::keyClick(grid, '2');
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.step4);
        // Without case names the rows are numbered under "Case".
        EXPECT_EQ(Cell(sheet.step4->preview, -1, -1), "Case");
        EXPECT_EQ(Cell(sheet.step4->preview, -1, 0), "1");
        // The preview has one row for each case, and its column 0 shows the new value that the
        // commit should write.
        for (int row = 0; row < f.header.NumCases(); ++row) previewed.push_back(Cell(sheet.step4->preview, 0, row));
        // The recode already holds the codes before anything is committed; the cleared row 2 is -1
        // again, like the rows never coded.
        EXPECT_THAT(recode.Payload<TypologyRecodeInfo>()->codes,
                    ElementsAre(3, 1, -1, 3, 2, -1, -1, -1, -1));
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.end);
        sheet.Finish();
    });
    ASSERT_TRUE(committed);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, target), 0);
    EXPECT_EQ(info.kind, 0);
    EXPECT_EQ(info.minimum, 1);
    EXPECT_EQ(info.maximum, 3);
    std::vector<std::string> labels;
    std::vector<float> values;
    GetCategoryLabelListV4(f, info, labels, values);
    EXPECT_THAT(values, ElementsAre(1, 2, 3));
    std::vector<double> got(static_cast<std::size_t>(f.header.NumCases()));
    ASSERT_EQ(GetCase(f, info, 1, f.header.NumCases(), got), 1);
    ASSERT_EQ(previewed.size(), got.size());
    // Preview and file must agree case by case: a missing value shows as an empty cell, and the
    // cast to int makes a stored 1.0 compare as "1". The failure text counts cases from 1.
    for (std::size_t c = 0; c < got.size(); ++c)
        ASSERT_EQ(previewed[c], got[c] == kMissingD ? "" : std::to_string(static_cast<int>(got[c]))) << c + 1;
    ReferenceCsv counts("recode/wizards", "typology_expected.csv");
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(std::count(got.begin(), got.end(), k), counts.Quantity("count_" + std::to_string(k))) << k;
    RecodeInfo stored;
    ASSERT_EQ(engine.GetRecode(f, stored, target, false), 1);
    EXPECT_THAT(stored.Payload<TypologyRecodeInfo>()->codes, ElementsAre(3, 1, -1, 3, 2, -1, -1, -1, -1));
    EXPECT_EQ(stored.Payload<TypologyRecodeInfo>()->minima[0], 1);
    EXPECT_EQ(stored.Payload<TypologyRecodeInfo>()->maxima[1], 2);
}

// The sample's own SEX and AGE are codes with fixed ranges: taken as they are.
TEST_F(TypologyWizardTest, TheSamplesOwnSexAndAgeAreTaken) {
    // The rows must come out the same as for the 4-bit copies, and without a message.
    Run([&](TypeSheet& sheet) {
        ToCodes(sheet, "SEX", "AGE");
        EXPECT_EQ(reporter.Last(), "");
        TypologyGrid* grid = sheet.step3->grid;
        ASSERT_EQ(grid->GetNumberRows(), 9);
        ExpectSexByAgeRows(grid);
        // Every cell, the last row's "Missing" too, has its right and bottom lines (0x4, 0x8).
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 4; ++c) {
                GridCell cell;
                grid->GetCellMerged(c, r, cell);
                // The mask keeps the two bits looked for, 0x4 + 0x8 = 0x0C, and ignores other
                // borders. A cell with just one of the lines gives 0x04 or 0x08 and fails.
                EXPECT_EQ(cell.GetBorder() & 0x0C, 0x0C) << "column " << c << " row " << r;
            }
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
    EXPECT_FALSE(committed);
}

// By the keyboard: Return after a typed source goes on to the next empty entry, and Return in
// the empty third one goes on to the combinations of the two.
TEST_F(TypologyWizardTest, ReturnGoesFromEntryToEntryThenToTheCombinations) {
    Run([&](TypeSheet& sheet) {
        sheet.activateWindow();
        // Keyboard focus needs an active window: without one QApplication::focusWidget() is null
        // and the keys below would have no receiver.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        sheet.step1->name->setText("PERSON");
        sheet.step1->categories->SetCellText(1, 1, "Man");
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.step2);
        // Looks up the focus anew at each press, so every key goes where the one before it left
        // the focus.
        const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        ASSERT_EQ(QApplication::focusWidget(), sheet.step2->entries[0]);
        QTest::keyClicks(QApplication::focusWidget(), "SEX");
        key(Qt::Key_Return);
        EXPECT_EQ(sheet.ActivePage(), sheet.step2);
        ASSERT_EQ(QApplication::focusWidget(), sheet.step2->entries[1]);
        QTest::keyClicks(QApplication::focusWidget(), "AGE");
        key(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), sheet.step2->entries[2]);
        // Neither Return may have tried to leave the page with too few sources, which would have
        // reported a message.
        EXPECT_TRUE(reporter.Texts().empty()) << reporter.Last();
        key(Qt::Key_Return);
        ASSERT_EQ(sheet.ActivePage(), sheet.step3) << reporter.Last();
        ExpectSexByAgeRows(sheet.step3->grid);
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
    EXPECT_FALSE(committed);
}

// Escape in either grid, not editing, cancels the wizard as it does anywhere else in it; Delete
// is no code: it neither refuses nor changes one.
TEST_F(TypologyWizardTest, EscapeInAGridCancelsAndDeleteIsNoCode) {
    // Both rounds share one fixture, so the messages are cleared and the file's bytes taken anew
    // in each.
    for (const bool inCodes : {false, true}) {
        SCOPED_TRACE(inCodes ? "code grid" : "category grid");
        reporter.Clear();
        const std::vector<std::uint8_t> before = FileBytes();
        const int result = Run([&](TypeSheet& sheet) {
            GridCtrl* grid = sheet.step1->categories;
            if (inCodes) {
                ToCodes(sheet, "SEX4", "AGE4");
                grid = sheet.step3->grid;
                QTest::keyClick(grid, '3');
                // Typing the 3 moved to row 1; Up goes back to the coded cell, so that Delete has
                // a code it could change.
                QTest::keyClick(grid, Qt::Key_Up);
                // Delete as a keyboard sends it, with its control character as the text.
                QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
                QApplication::sendEvent(grid, &del);
                EXPECT_TRUE(reporter.Texts().empty()) << reporter.Last();
                EXPECT_EQ(Cell(grid, 2, 0), "3");
                EXPECT_EQ(grid->GetCurrentRow(), 0);
            }
            QTest::keyClick(grid, Qt::Key_Escape);
            // Checked inside the lambda, before Run hides the sheet itself, so it is Escape that
            // closed it.
            EXPECT_FALSE(sheet.isVisible());
            EXPECT_TRUE(reporter.Texts().empty()) << reporter.Last();
        });
        EXPECT_EQ(result, kSheetCancelled);
        EXPECT_FALSE(committed);
        EXPECT_EQ(FileBytes(), before);
    }
}

// Walks through the refusals of the first two pages in one run, then shows when codes survive a
// return to the sources and when they do not. It ends with Cancel, so the file must equal the
// bytes taken at the start.
TEST_F(TypologyWizardTest, RefusalsKeepThePageAndAnotherSecondVariableClearsTheCodes) {
    // Codes over more than ten values are too many for a typology.
    ASSERT_GT(AddFourBitCopy(f, "CLASS", "WIDE", 1, 15), 0);
    const std::vector<std::uint8_t> before = FileBytes();
    const int result = Run([&](TypeSheet& sheet) {
        // With neither a name nor categories entered, the missing name is reported first.
        sheet.Next();
        EXPECT_EQ(reporter.Last(), "Variable must be named.");
        sheet.step1->name->setText("PERSON");
        sheet.Next();
        EXPECT_EQ(reporter.Last(), kNoCategoriesMessage);
        EXPECT_EQ(sheet.ActivePage(), sheet.step1);
        // Back on the first page goes nowhere: ToCodes begins by asserting that the first page is
        // still showing.
        sheet.Back();
        ToCodes(sheet, "SEX4", "AGE4");
        QTest::keyClick(sheet.step3->grid, '3');
        sheet.Back();
        sheet.step2->entries[1]->setText("SEX4");
        sheet.Next();
        EXPECT_EQ(reporter.Last(), kSameVariableMessage);
        sheet.step2->entries[1]->setText("WIDE");
        sheet.Next();
        EXPECT_EQ(reporter.Last(), kUnsuitableMessage);
        sheet.step2->entries[1]->clear();
        sheet.Next();
        EXPECT_EQ(reporter.Last(), kTwoOrMoreMessage);
        EXPECT_EQ(sheet.ActivePage(), sheet.step2);
        // The same two again: the code stays.
        sheet.step2->entries[1]->setText("AGE4");
        sheet.Next();
        // The refused entries in between did not touch the codes; what counts is that the accepted
        // sources are the same as before.
        EXPECT_EQ(Cell(sheet.step3->grid, 2, 0), "3");
        sheet.Back();
        sheet.step2->entries[1]->setText("CLASS4");
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.step3);
        // CLASS4 has the codes 1 to 4, so (2 + 1) * (4 + 1) = 15 rows.
        EXPECT_EQ(sheet.step3->grid->GetNumberRows(), 15);
        // The old 3 stood for Male with Child. With another second variable row 0 is a different
        // combination, so a code left there would recode the wrong cases.
        for (int r = 0; r < 15; ++r) EXPECT_EQ(Cell(sheet.step3->grid, 2, r), "") << r;
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
    EXPECT_EQ(result, kSheetCancelled);
    EXPECT_FALSE(committed);
    EXPECT_EQ(FileBytes(), before);
}

}  // namespace
}  // namespace tb::test
