// Return in the grids of the wizards, offscreen: a grid that takes typing keeps Return (an open
// edit ends, the page stays), a grid that only shows results lets it press Next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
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

namespace tb::test {
namespace {

struct GridCase {
    const char* name;
    // Makes the grid in `page`, gives it the focus and, for an open edit, types into a cell.
    std::function<QWidget*(QWidget* page, const TypologyCategories& categories)> make;
    bool stays;  // Return keeps the page
};

GridCtrl* Rows(GridCtrl* grid, int cols, int col) {
    grid->SetNumberCols(cols);
    grid->SetNumberRows(4);
    grid->GotoCell(col, 0);
    grid->setFocus();
    return grid;
}

LabelGrid* Label(QWidget* page, int kind) {
    auto* grid = new LabelGrid(page);
    page->layout()->addWidget(grid);
    grid->kind = kind;
    Rows(grid, 2, 1);
    return grid;
}

QTableWidget* Table(QWidget* page, bool editable) {
    auto* table = new QTableWidget(4, 3, page);
    page->layout()->addWidget(table);
    table->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers
                                    : QAbstractItemView::NoEditTriggers);
    table->setFocus();
    table->setCurrentCell(0, 1);
    return table;
}

const std::vector<GridCase>& Cases() {
    static const std::vector<GridCase> cases = {
        {"category names, an open edit",
         [](QWidget* page, const TypologyCategories&) -> QWidget* {
             LabelGrid* grid = Label(page, labelkind::kCategories);
             QTest::keyClick(grid, 'M');
             return grid->Editor();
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
        {"recode preview", [](QWidget* page, const TypologyCategories&) -> QWidget* {
             return Label(page, labelkind::kPreview);
         },
         false},
        {"sum correlations, read-only cells",
         [](QWidget* page, const TypologyCategories&) -> QWidget* {
             LabelGrid* grid = Label(page, 0);
             GridCell cell;
             grid->GetGridDefault(cell);
             cell.SetReadOnly(1);
             grid->SetGridDefault(cell);
             return grid;
         },
         false},
        {"collapse preview", [](QWidget* page, const TypologyCategories&) -> QWidget* {
             return Table(page, false);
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
    QApplication::setActiveWindow(&sheet);
    QWidget* target = c.make(first, categories);
    ASSERT_NE(target, nullptr);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(sheet.ActiveIndex(), c.stays ? 0 : 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    sheet.hide();
}

INSTANTIATE_TEST_SUITE_P(Grids, WizardGridReturn, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

}  // namespace
}  // namespace tb::test
