// The sum/index wizard driven offscreen on STATES.tb4 as a user drives it: the items typed as
// a number list, the correlation page with a flipped and a dropped item against
// data/sum_expected.R, the description, the committed values, the item page's refusals,
// Cancel, and the edit of a stored sum recode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "StatesRecodeFixture.h"
#include "datastore/VarInfo.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "platform/CNumber.h"
#include "platform/Text.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/RecodeCommit.h"
#include "recode/wizards/RecodeGridSource.h"
#include "recode/wizards/RecodeLaunch.h"
#include "recode/wizards/SumSheet.h"
#include "recode/wizards/WizardVarList.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb::test {
namespace {

using ::testing::ElementsAre;

template <class T>
T* On(QWidget* page, int id) {
    T* w = ControlAs<T>(page, id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

void Type(QWidget* page, int id, const char* text) {
    auto* box = On<QLineEdit>(page, id);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QString::fromLatin1(text));
}

std::string CellText(LabelGrid* grid, int col, int row) {
    GridCell cell;
    grid->GetCellMerged(col, row, cell);
    return TrimRight(cell.GetText());
}

GridColor CellColor(LabelGrid* grid, int col, int row) {
    GridCell cell;
    grid->GetCellMerged(col, row, cell);
    return cell.textColor;
}

double Reference(const std::string& quantity) {
    static ReferenceCsv csv("recode/wizards", "sum_expected.csv");
    return csv.Lookup({{"set", "states_rule0"}, {"quantity", quantity}});
}

class SumWizardTest : public StatesRecodeTest {
protected:
    int Run(const std::function<void(SumSheet&)>& drive) {
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (auto* sheet = dynamic_cast<SumSheet*>(&d)) {
                sheet->show();
                drive(*sheet);
                const int result = sheet->result();
                sheet->hide();
                return result;
            }
            return QDialog::Accepted;
        });
        recode.insertVariable = 1;
        return RunSumWizard(f, recode, block, selection, f.header.NumVars() + 1, nullptr, nullptr,
                            &committed);
    }
    // Step 1 with the style and rule, then the items typed as a number list.
    void ToCorrelations(SumSheet& sheet, int style, int rule, const char* numbers) {
        ASSERT_EQ(sheet.ActivePage(), sheet.style);
        sheet.style->styles[static_cast<std::size_t>(style)]->click();
        sheet.style->rules[static_cast<std::size_t>(rule)]->click();
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.itemsPage);
        Type(sheet.itemsPage, 1050, numbers);
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.correlations);
    }
    RecodeInfo recode;
    bool committed = false;
};

// MURDER73 (13), ASSAULT73 (14), RAPE73 (16), HS_GRAD (10).
constexpr char kItems[] = "13-14,16,10";

TEST_F(SumWizardTest, CorrelationsFlipAndDropThenTheSumIsAdded) {
    std::vector<std::string> previewed;
    Run([&](SumSheet& sheet) {
        ToCorrelations(sheet, 0, 0, kItems);
        EXPECT_EQ(sheet.itemsPage->items->count(), 4);
        SumP2& page = *sheet.correlations;
        // The matrix shows the reference's r, 2 decimals, mirrored.
        for (int i = 1; i <= 4; ++i)
            for (int j = i + 1; j <= 4; ++j) {
                const std::string r =
                    FormatFixed(Reference(CFormat("r_%d_%d", i, j)), 2);
                EXPECT_EQ(CellText(page.matrix, j - 1, i - 1), r) << i << "," << j;
                EXPECT_EQ(CellText(page.matrix, i - 1, j - 1), r) << j << "," << i;
            }
        EXPECT_EQ(CellText(page.matrix, 3, -1), "HS_GRAD");
        EXPECT_EQ(page.alphaText->text().toStdString(),
                  CFormat("Cronbach's alpha is %.2f (listwise deletion). There are 0 missing cases.",
                          Reference("alpha_plain")));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(page.list->item(i)->checkState(), Qt::Checked);

        // HS_GRAD flipped: its correlations negated in dark green, the box indeterminate.
        page.list->setCurrentRow(3);
        On<QPushButton>(&page, 1289)->click();
        EXPECT_EQ(page.list->item(3)->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(CellText(page.matrix, 3, 0), FormatFixed(-Reference("r_1_4"), 2));
        EXPECT_EQ(CellColor(page.matrix, 3, 0), kReversedItemColor);
        EXPECT_EQ(CellColor(page.matrix, 3, -1), kReversedItemColor);
        EXPECT_EQ(CellColor(page.matrix, 1, 0), 0);
        EXPECT_EQ(page.alphaText->text().toStdString(),
                  CFormat("Cronbach's alpha is %.2f (listwise deletion). There are 0 missing cases.",
                          Reference("alpha_rev4")));
        // Dropped: unchecked, white, out of alpha.
        On<QPushButton>(&page, 1119)->click();
        EXPECT_EQ(page.list->item(3)->checkState(), Qt::Unchecked);
        EXPECT_EQ(CellText(page.matrix, 3, 0), FormatFixed(Reference("r_1_4"), 2));
        EXPECT_EQ(CellColor(page.matrix, 3, 0), 0xFFFFFF);
        EXPECT_EQ(page.alphaText->text().toStdString(),
                  CFormat("Cronbach's alpha is %.2f (listwise deletion). There are 0 missing cases.",
                          Reference("alpha_drop4")));
        // Flipped again: reversed and included.
        On<QPushButton>(&page, 1289)->click();
        EXPECT_EQ(page.list->item(3)->checkState(), Qt::PartiallyChecked);
        sheet.Next();

        ASSERT_EQ(sheet.ActivePage(), sheet.naming);
        EXPECT_EQ(sheet.naming->description->toPlainText().toStdString(),
                  CFormat("Sum of the following variables: MURDER73,  ASSAULT73,  RAPE73,  "
                          "HS_GRAD(flipped) -- Cronbach's alpha is %.2f (listwise deletion). "
                          "There are 0 missing cases.",
                          Reference("alpha_rev4")));
        EXPECT_EQ(On<QLineEdit>(sheet.naming, 1303)->text(), "0");
        Type(sheet.naming, 1303, "2");
        On<QLineEdit>(sheet.naming, 1303)->editingFinished();
        Type(sheet.naming, 1209, "CRIME");
        EXPECT_EQ(CellText(sheet.naming->preview, 0, -1), "CRIME");
        // The row headings are the states' names (the file's case names, in the order of
        // states.csv) under "Case".
        EXPECT_EQ(CellText(sheet.naming->preview, -1, -1), "Case");
        EXPECT_EQ(CellText(sheet.naming->preview, -1, 0), "Alabama");
        EXPECT_EQ(CellText(sheet.naming->preview, -1, 49), "Wyoming");
        for (int row = 0; row < 50; ++row) previewed.push_back(CellText(sheet.naming->preview, 0, row));
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.end);
        sheet.Finish();
    });
    ASSERT_TRUE(committed);
    ASSERT_EQ(f.header.NumVars(), 19);
    RecodeInfo stored;
    ASSERT_EQ(engine.GetRecode(f, stored, 19, false), 1);
    const auto* p = stored.Payload<SumRecodeInfo>();
    ASSERT_NE(p, nullptr);
    EXPECT_THAT(p->reverse, ElementsAre(0, 0, 0, 10));
    EXPECT_THAT(p->exclude, ElementsAre(0, 0, 0, 0));
    EXPECT_NEAR(p->alpha, Reference("alpha_rev4"), 1e-6);
    EXPECT_THAT(stored.sources, ElementsAre(10, 13, 14, 16));
    ReferenceCsv values("recode/wizards", "sum_values.csv");
    const std::vector<float> want = values.CaseColumn("value", {"set", "states"});
    const std::vector<double> got = Values(19);
    ASSERT_EQ(previewed.size(), 50u);
    for (int c = 0; c < 50; ++c) {
        EXPECT_NEAR(got[static_cast<std::size_t>(c)], want[static_cast<std::size_t>(c)], 0.0051) << c + 1;
        EXPECT_EQ(previewed[static_cast<std::size_t>(c)], FormatFixed(got[static_cast<std::size_t>(c)], 2)) << c + 1;
    }
}

TEST_F(SumWizardTest, GoingBackAndRemovingTheFirstItemKeepsTheOtherFlags) {
    Run([&](SumSheet& sheet) {
        ToCorrelations(sheet, 1, 2, kItems);
        SumP2& page = *sheet.correlations;
        page.list->setCurrentRow(3);
        On<QPushButton>(&page, 1289)->click();  // HS_GRAD flipped
        page.list->setCurrentRow(2);
        On<QPushButton>(&page, 1119)->click();  // RAPE73 dropped
        sheet.Back();
        Type(sheet.itemsPage, 1050, "14,16,10");
        sheet.Next();
        ASSERT_EQ(sheet.ActivePage(), sheet.correlations);
        EXPECT_EQ(page.list->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(page.list->item(1)->checkState(), Qt::Unchecked);
        EXPECT_EQ(page.list->item(2)->checkState(), Qt::PartiallyChecked);
        sheet.Next();
        EXPECT_EQ(sheet.naming->description->toPlainText().toStdString().substr(0, 68),
                  "Average of the following variables: ASSAULT73,  HS_GRAD(flipped) -- ");
        EXPECT_EQ(On<QLineEdit>(sheet.naming, 1303)->text(), "2");
        sheet.reject();
    });
    EXPECT_FALSE(committed);
}

TEST_F(SumWizardTest, TheItemPageRefusesAndTakesWhatIsTyped) {
    const std::vector<std::uint8_t> before = FileBytes();
    const int result = Run([&](SumSheet& sheet) {
        sheet.Next();
        SumP0& page = *sheet.itemsPage;
        // Nothing listed.
        sheet.Next();
        EXPECT_EQ(reporter.Last(), kNoItemMessage);
        EXPECT_EQ(sheet.ActivePage(), &page);
        // A number list.
        Type(&page, 1050, "1-5,7");
        EXPECT_EQ(page.items->count(), 4);  // NAME and ABBREV are text: left out
        EXPECT_EQ(page.items->itemText(0).toStdString(), " 3) REGION");
        EXPECT_EQ(page.items->itemText(3).toStdString(), " 7) ILLITERACY");
        EXPECT_EQ(page.numbers->text(), "1-5,7");
        // The same variable again.
        page.variables->list->setCurrentRow(2);
        page.variables->list->item(2)->setSelected(true);
        page.AddHighlighted();
        EXPECT_EQ(reporter.Last(), "Variable 'REGION' is already in the list.");
        EXPECT_EQ(page.items->count(), 4);
        // Not numeric.
        page.variables->list->clearSelection();
        page.variables->list->item(0)->setSelected(true);
        page.AddHighlighted();
        EXPECT_EQ(reporter.Last(), kNotNumericMessage);
        // An unknown name typed stays; a known one is taken on Next.
        page.ClearAll();
        page.items->setEditText("NOSUCH");
        sheet.Next();
        EXPECT_EQ(sheet.ActivePage(), &page);
        page.items->setEditText("RAPE73");
        sheet.Next();
        EXPECT_EQ(sheet.ActivePage(), sheet.correlations);
        EXPECT_EQ(selection.listed, 1);
        EXPECT_EQ(selection.vars[1].number, 16);
        EXPECT_EQ(sheet.correlations->alphaText->text(), "na");
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
    EXPECT_EQ(result, kSheetCancelled);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(selection.listed, 0);
}

// By the keyboard: Return on a typed name adds it and keeps the combo for the next (an unknown
// one is refused there), and Return on the empty combo goes on to the correlations, which take
// no typing.
TEST_F(SumWizardTest, ReturnAddsEachTypedItemThenGoesOn) {
    Run([&](SumSheet& sheet) {
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        sheet.Next();
        SumP0& page = *sheet.itemsPage;
        ASSERT_EQ(sheet.ActivePage(), &page);
        const auto typeAndReturn = [&](const char* text) {
            QWidget* at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            QTest::keyClicks(at, QString::fromLatin1(text));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        for (const char* name : {"MURDER73", "ASSAULT73", "NOSUCH", "16", "HS_GRAD"}) {
            SCOPED_TRACE(name);
            typeAndReturn(name);
            ASSERT_EQ(sheet.ActivePage(), &page) << reporter.Last();
            EXPECT_TRUE(page.items->isAncestorOf(QApplication::focusWidget()) ||
                        QApplication::focusWidget() == page.items);
            if (std::string(name) == "NOSUCH") {
                EXPECT_EQ(reporter.Last(), "'NOSUCH' is not a variable.");
                // A name with letters the file lacks is quoted as typed, never as "?".
                page.items->setEditText(QString::fromUtf8("\u039d\u03af\u03ba\u03bf\u03c2"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_EQ(MessageTextToUtf8(reporter.Last()),
                          "'\u039d\u03af\u03ba\u03bf\u03c2' is not a variable.");
                page.items->setEditText(QString());
            }
        }
        EXPECT_EQ(page.numbers->text(), "13-14,16,10");
        typeAndReturn("");
        ASSERT_EQ(sheet.ActivePage(), sheet.correlations) << reporter.Last();
        EXPECT_EQ(selection.listed, 4);
        // The correlations take no typing, on any cell the keys reach.
        LabelGrid* matrix = sheet.correlations->matrix;
        const std::string r12 = CellText(matrix, 1, 0);
        for (int col : {0, 1}) {
            matrix->GotoCell(col, 0);
            QTest::keyClicks(matrix, "x");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(CellText(matrix, 0, 0), "");
        EXPECT_EQ(CellText(matrix, 1, 0), r12);
        ControlAs<QPushButton>(&sheet, kIdCancel)->click();
    });
}

TEST_F(SumWizardTest, CancelOnEveryPageLeavesTheFileAsItWas) {
    const std::vector<std::uint8_t> before = FileBytes();
    const auto names = f.missingNames;
    for (int pages = 0; pages <= 4; ++pages) {
        SCOPED_TRACE(pages);
        recode = RecodeInfo{};
        recode.header.SetLabel(0, "Alabama");
        const int result = Run([&](SumSheet& sheet) {
            if (pages >= 2) {
                ToCorrelations(sheet, 0, 0, kItems);
                if (pages >= 3) sheet.Next();
                if (pages >= 4) {
                    Type(sheet.naming, 1209, "GONE");
                    sheet.Next();
                }
            } else if (pages == 1) {
                sheet.Next();
            }
            ControlAs<QPushButton>(&sheet, kIdCancel)->click();
        });
        EXPECT_EQ(result, kSheetCancelled);
        EXPECT_FALSE(committed);
        EXPECT_EQ(f.missingNames, names);
        EXPECT_EQ(recode.header.Label(0), "Alabama");
    }
    EXPECT_EQ(FileBytes(), before);
}

// A stored sum recode edited to another style: same variable, same file size (no new
// block), the same sources, the record replaced.
TEST_F(SumWizardTest, EditingAStoredSumChangingOnlyItsStyleKeepsBlockAndLinks) {
    Run([&](SumSheet& sheet) {
        ToCorrelations(sheet, 0, 0, kItems);
        sheet.Next();
        Type(sheet.naming, 1209, "CRIME");
        sheet.Next();
        sheet.Finish();
    });
    ASSERT_TRUE(committed);
    const auto size = std::filesystem::file_size(dir / "STATES.tb4");
    RecodeInfo edit;
    ASSERT_TRUE(LoadRecodeForEdit(f, edit, 19));
    recode = edit;
    selection.Clear();
    committed = false;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        auto* sheet = dynamic_cast<SumSheet*>(&d);
        if (!sheet) return QDialog::Accepted;
        sheet->show();
        EXPECT_TRUE(sheet->style->styles[0]->isChecked());
        sheet->style->styles[1]->click();
        sheet->Next();
        EXPECT_EQ(sheet->itemsPage->items->count(), 4);
        sheet->Next();
        sheet->Next();
        EXPECT_EQ(sheet->naming->name->text(), "CRIME");
        sheet->Next();
        sheet->Finish();
        const int result = sheet->result();
        sheet->hide();
        return result;
    });
    ASSERT_EQ(RunSumWizard(f, recode, block, selection, 19, nullptr, nullptr, &committed), 1);
    ASSERT_TRUE(committed);
    EXPECT_EQ(f.header.NumVars(), 19);
    EXPECT_EQ(std::filesystem::file_size(dir / "STATES.tb4"), size);
    RecodeInfo stored;
    ASSERT_EQ(engine.GetRecode(f, stored, 19, false), 1);
    EXPECT_EQ(stored.Payload<SumRecodeInfo>()->style, 1);
    EXPECT_THAT(stored.sources, ElementsAre(10, 13, 14, 16));
    for (int v : {10, 13, 14, 16}) {
        RecodeInfo source;
        engine.GetRecode(f, source, v, true);
        EXPECT_THAT(source.dependents, ElementsAre(19)) << v;
    }
}

}  // namespace
}  // namespace tb::test
