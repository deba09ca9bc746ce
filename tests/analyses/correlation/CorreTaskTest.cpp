// Basic > Correlation on a copy of STATES.tb4, offscreen: five variables through the dialog,
// the table against the engine, the bar's buttons, the limit of 50 and a failed computation.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "CorreUiSupport.h"
#include "analyses/correlation/CorreDlg.h"
#include "analyses/correlation/CorreTask.h"
#include "analyses/correlation/CorreText.h"
#include "analyses/correlation/CorreView.h"
#include "grid/OutputTable.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "dialogs/VarListCombo.h"

namespace tb::test {
namespace {

using Lines = std::vector<std::string>;

class CorreTaskTest : public ScriptedTaskTest<CorreTask, CorreDlg> {
protected:
    void SetUp() override {
        ShowFrame(Scripted(6));
        OpenSample("STATES.tb4");
    }
    CorreView* View() const { return dynamic_cast<CorreView*>(task->OutputWindow(0)); }
    QRadioButton* Radio(int id) const { return BarControl<QRadioButton>(kCorreBar, id); }
    // Every cell of the view's table equals the engine's r, stars and (pairwise) N.
    void ExpectTableIsTheMatrix() {
        const CorrelationMatrix& cm = task->Matrix();
        OutputGrid& grid = *View()->firstGrid;
        ASSERT_EQ(grid.lastCol, cm.varCount - 1);
        for (int i = 1; i <= cm.varCount; ++i) {
            EXPECT_EQ(Cell(grid, i - 1, -1), cm.names[std::size_t(i)].data());
            for (int j = 1; j <= cm.varCount; ++j) {
                SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
                const double r = i == j ? 1.0 : cm.r[i][j];
                const int stars = i == j ? 0 : cm.stars[i][j];
                const float n = cm.deletion == kPairwise ? float(cm.n[i][j]) : -1.0f;
                EXPECT_EQ(Cell(grid, i - 1, j - 1), CountCellText(r, stars, n, 3, 10));
            }
        }
    }
};

TEST_F(CorreTaskTest, FiveVariablesAndTheBarButtons) {
    script = [&](CorreDlg& dlg) {
        auto* list = qobject_cast<QListWidget*>(dlg.Control(1012));
        Highlight(list, {kNameVariable});
        dlg.OnChosenArrow();  // the state's name is text
        EXPECT_EQ(reporter.Texts(), Lines{"Must be numeric variable"});
        Highlight(list, {kPop75, kIncome, kIlliteracy, kLifeExp, kMurder76});
        dlg.OnChosenArrow();
        EXPECT_EQ(dlg.Chosen()->count(), 5);
        dlg.show();
        Shot(&dlg, "h35-corre-dialog.png");
        dlg.Button(1)->click();
        return dlg.result();
    };
    ASSERT_EQ(doc.ShowTask(6), 6);
    EXPECT_EQ(frame->CurrentPanel(), kCorrePanel);
    ASSERT_NE(View(), nullptr);
    const CorrelationMatrix& cm = task->Matrix();
    EXPECT_EQ(cm.varCount, 5);
    // Without a configuration: pairwise, one-tailed.
    EXPECT_TRUE(Radio(kCorrePairwise)->isChecked());
    EXPECT_TRUE(Radio(kCorreOneTailed)->isChecked());
    ExpectTableIsTheMatrix();
    EXPECT_EQ(View()->firstGrid->linesPerRow, 2);
    EXPECT_EQ(View()->text.find("Missing:"), std::string::npos);
    // Copying in pairwise mode carries each pair's count.
    ASSERT_TRUE(View()->OnCommand(kCmdCopy, 0));
    EXPECT_TRUE(QApplication::clipboard()->text().contains("(50)"));

    Radio(kCorreListwise)->click();  // recomputes at once
    EXPECT_EQ(cm.deletion, kListwise);
    ExpectTableIsTheMatrix();
    // Columns at least eight digits wide, not eight W's, so a wide view shows more of them.
    const OutputGrid& g = *View()->firstGrid;
    for (int c = 0; c <= g.lastCol; ++c) {
        int w = 0;
        ASSERT_EQ(g.GetColWidth(c, w), 0);
        EXPECT_GE(w, 8 * g.widthOfDigit) << c;
        EXPECT_LT(w, 8 * g.widthOfW) << c;
    }
    EXPECT_NE(View()->text.find("N: 50     Missing: 0\r\nCronbach's alpha: "), std::string::npos);
    EXPECT_NE(View()->text.find("LISTWISE deletion (1-tailed test)"), std::string::npos);
    Radio(kCorreTwoTailed)->click();
    EXPECT_EQ(cm.oneTailed, 0);
    EXPECT_NE(View()->text.find("LISTWISE deletion (2-tailed test)"), std::string::npos);
    ExpectTableIsTheMatrix();
    // Copying in listwise mode carries no count lines.
    ASSERT_TRUE(View()->OnCommand(kCmdCopy, 0));
    EXPECT_TRUE(QApplication::clipboard()->text().contains("0.703 **"));
    EXPECT_FALSE(QApplication::clipboard()->text().contains("(50)"));
    frame->resize(1000, 600);
    QApplication::processEvents();
    Shot(frame.get(), "h35-corre-view.png");

    EXPECT_TRUE(reporter.Texts() == Lines{"Must be numeric variable"});
}

TEST_F(CorreTaskTest, NoVariableAndTheFiftyVariableLimit) {
    script = [&](CorreDlg& dlg) {
        dlg.Button(1)->click();
        EXPECT_EQ(reporter.Texts(), Lines{kCorreNoVariable});
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        // Fifty chosen already (the same one will do): the 51st is refused.
        VarSelection& s = dlg.Block();
        for (int i = 0; i < kCorreMaxVariables; ++i) s.matrix.vars[std::size_t(i + 1)] = {};
        for (int i = 0; i < kCorreMaxVariables; ++i) dlg.Chosen()->Control().Append("X", 100 + i);
        s.matrix.listed = kCorreMaxVariables;
        Highlight(qobject_cast<QListWidget*>(dlg.Control(1012)), {kIncome});
        dlg.OnChosenArrow();
        EXPECT_EQ(reporter.Last(), "Can't add more than 50.");
        EXPECT_EQ(s.matrix.listed, kCorreMaxVariables);
        dlg.Chosen()->lineEdit()->setText("INCOME");
        dlg.Button(1)->click();
        EXPECT_EQ(reporter.Last(), "Can't add more than 50.");
        EXPECT_EQ(s.matrix.listed, kCorreMaxVariables);
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(doc.ShowTask(6), 6);
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);  // cancelled: back to the menu
}

// A subset of one state leaves nothing to correlate pairwise: the failure is told and the
// table is not shown.
TEST_F(CorreTaskTest, FailedComputationShowsNoNumbers) {
    script = [&](CorreDlg& dlg) {
        Highlight(qobject_cast<QListWidget*>(dlg.Control(1012)), {kIncome, kIlliteracy});
        dlg.OnChosenArrow();
        dlg.Button(1)->click();
        return dlg.result();
    };
    ASSERT_EQ(doc.ShowTask(6), 6);
    ASSERT_TRUE(task->Computed());
    CaseMatrix& setup = task->setup;
    setup.conditions = 1;
    setup.firstCondition = 3;
    ASSERT_EQ(GetVarInfo(doc.dataSet, setup.vars[3], kArea), 0);
    setup.conditionKind[1] = 0;
    setup.rangeLow[1] = setup.rangeHigh[1] = 566432;
    task->Compute();
    doc.UpdateAllViews();
    EXPECT_FALSE(task->Computed());
    EXPECT_EQ(reporter.Texts(), Lines{kCorreNotComputable});
    EXPECT_EQ(View()->firstGridShown, 0);
    EXPECT_NE(View()->text.find("Not computable"), std::string::npos);
}

}  // namespace
}  // namespace tb::test
