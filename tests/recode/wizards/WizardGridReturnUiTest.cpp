// Return in the grids of the wizards, offscreen: a grid that takes typing keeps Return (an open
// edit ends, the page stays), a grid that only shows results lets it press Next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "dialogs/WizardRules.h"
#include "dialogs/WizardSheet.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "grid/LabelGridRules.h"
#include "platform/RecordingReporter.h"
#include "recode/wizards/MacroSheet.h"
#include "recode/wizards/TypeSheet.h"
#include "support/TestSupport.h"

namespace tb::test {
namespace {

struct GridCase {
    const char* name;
    // Makes the grid in `page`, gives it the focus and, for an open edit, types into a cell.
    std::function<QWidget*(QWidget* page, const TypologyCategories& categories)> make;
    bool stays;  // Return keeps the page
};

// Puts `w` on the page and shows it at once: the layout alone would show it only later, and a
// hidden widget takes no focus.
template <class W>
W* Place(QWidget* page, W* w) {
    page->layout()->addWidget(w);
    w->show();
    return w;
}

GridCtrl* Rows(GridCtrl* grid, int cols, int col) {
    grid->SetNumberCols(cols);
    grid->SetNumberRows(4);
    grid->GotoCell(col, 0);
    grid->setFocus();
    return grid;
}

LabelGrid* Label(QWidget* page, int kind) {
    auto* grid = Place(page, new LabelGrid(page));
    grid->kind = kind;
    Rows(grid, 2, 1);
    return grid;
}

QTableWidget* Table(QWidget* page, bool editable) {
    auto* table = Place(page, new QTableWidget(4, 3, page));
    table->setFocus();
    // The cell is chosen before the triggers are set: with them, a new current cell opens an
    // editor at once.
    table->setCurrentCell(0, 1);
    table->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers
                                    : QAbstractItemView::NoEditTriggers);
    return table;
}

const std::vector<GridCase>& Cases() {
    static const std::vector<GridCase> cases = {
        {"typology codes, a code typed",
         [](QWidget* page, const TypologyCategories& categories) -> QWidget* {
             auto* grid = Place(page, new TypologyGrid(categories, page));
             grid->codeCol = 2;
             Rows(grid, 4, 2);
             QTest::keyClick(grid, '1');  // the code is taken at once and the row moves on
             return grid;
         },
         true},
        {"category names, not editing",
         [](QWidget* page, const TypologyCategories&) -> QWidget* {
             return Label(page, labelkind::kCategories);
         },
         true},
        {"category names, an open edit",
         [](QWidget* page, const TypologyCategories&) -> QWidget* {
             LabelGrid* grid = Label(page, labelkind::kCategories);
             QTest::keyClick(grid, 'M');
             return grid->Editor();
         },
         true},
        {"macro substitutes, not editing",
         [](QWidget* page, const TypologyCategories&) -> QWidget* {
             auto* grid = Place(page, new MacroGrid(page));
             return Rows(grid, 1, 0);
         },
         true},
        {"collapse ranges, an open edit",
         [](QWidget* page, const TypologyCategories&) -> QWidget* {
             QTableWidget* table = Table(page, true);
             table->setItem(0, 1, new QTableWidgetItem);
             table->editItem(table->item(0, 1));
             auto* editor = table->findChild<QLineEdit*>();
             if (editor) QTest::keyClicks(editor, "12");
             return editor;
         },
         true},
        {"collapse ranges, not editing",
         [](QWidget* page, const TypologyCategories&) -> QWidget* { return Table(page, true); },
         true},
        {"recode preview", [](QWidget* page, const TypologyCategories&) -> QWidget* {
             return Label(page, labelkind::kPreview);
         },
         false},
        {"sum correlations, read-only cells",
         [](QWidget* page, const TypologyCategories&) -> QWidget* {
             // Read-only column by column, as the wizard's matrix is.
             LabelGrid* grid = Label(page, 0);
             GridCell cell;
             for (int col = 0; col < grid->GetNumberCols(); ++col) {
                 grid->GetColDefault(col, cell);
                 cell.SetReadOnly(1);
                 grid->SetColDefault(col, cell);
             }
             return grid;
         },
         false},
        {"collapse preview", [](QWidget* page, const TypologyCategories&) -> QWidget* {
             return Table(page, false);
         },
         false},
        // A list of choices (the survey wizard's question banks): its items take no typing,
        // although the list keeps Qt's default edit triggers.
        {"list of banks", [](QWidget* page, const TypologyCategories&) -> QWidget* {
             auto* list = Place(page, new QListWidget(page));
             list->addItems({QStringLiteral("GARDEN"), QStringLiteral("SCHOOL")});
             list->setCurrentRow(1);
             list->setFocus();
             return list;
         },
         false},
        {"empty list of banks", [](QWidget* page, const TypologyCategories&) -> QWidget* {
             auto* list = Place(page, new QListWidget(page));
             list->setFocus();
             return list;
         },
         false},
    };
    return cases;
}

void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class WizardGridReturn : public ::testing::TestWithParam<GridCase> {};

TEST_P(WizardGridReturn, TypingGridsKeepReturnResultGridsPressNext) {
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    const GridCase& c = GetParam();
    TypologyCategories categories = BuildTypologyCategories({"", "Man", "Woman"});
    WizardSheet sheet(QStringLiteral("Return"));
    auto* first = new WizardPage(1, QStringLiteral("first"));
    new QVBoxLayout(first);
    auto* second = new WizardPage(2, QStringLiteral("second"));
    sheet.AddPage(first);
    sheet.AddPage(second);
    sheet.SetWizardButtons(kWizNext);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QWidget* target = c.make(first, categories);
    ASSERT_NE(target, nullptr);
    target->setFocus();
    // Return goes where the user's key would: to the grid or its editor, not to a button.
    ASSERT_EQ(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(sheet.ActiveIndex(), c.stays ? 0 : 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    sheet.hide();
}

INSTANTIATE_TEST_SUITE_P(Grids, WizardGridReturn, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                             return AlnumName(info.param.name);
                         });

}  // namespace
}  // namespace tb::test
