// Basic > Regression on a copy of STATES.tb4, offscreen: life expectancy on four variables
// through the dialog, every grid against the solver, the summary diagram for 1, 4 and 5
// independents, the ANOVA table first for 9, and a singular choice.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "CorreUiSupport.h"
#include "analyses/correlation/CorreText.h"
#include "analyses/correlation/RegressBetaDiagram.h"
#include "analyses/correlation/RegressDlg.h"
#include "analyses/correlation/RegressTask.h"
#include "analyses/correlation/RegressViews.h"
#include "grid/OutputTable.h"
#include "shell/DialogBar.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "stats/CorrelationStars.h"
#include "platform/FormatNumber.h"

namespace tb::test {
namespace {

using Lines = std::vector<std::string>;

class RegressTaskTest : public TaskTest<RegressTask> {
protected:
    std::vector<std::function<int(RegressDlg&)>> scripts;
    int dialogs = 0;

    void SetUp() override {
        ShowFrame(Keeping({7}, [this](RegressTask& t) {
            t.runDialog = [this](RegressDlg& dlg) {
                return dialogs < int(scripts.size()) ? scripts[std::size_t(dialogs++)](dlg)
                                                     : int(QDialog::Rejected);
            };
        }));
        OpenSample("STATES.tb4");
    }
    // A script choosing the dependent and the independents by their numbers.
    static std::function<int(RegressDlg&)> Choose(int dependent, std::set<int> independents,
                                                  const char* typed = "") {
        return [=](RegressDlg& dlg) {
            auto* list = qobject_cast<QListWidget*>(dlg.Control(1012));
            dlg.OnClearAll();
            Highlight(list, {dependent});
            dlg.OnDependentArrow();
            Highlight(list, independents);
            dlg.OnIndependentArrow();
            dlg.Independents()->lineEdit()->setText(typed);
            dlg.Button(1)->click();
            return dlg.result();
        };
    }
    template <class View>
    View* Panel(int panel) {
        task->SelectPanel(panel);
        return dynamic_cast<View*>(task->OutputWindow(panel - kRegressBetaPanel));
    }
    QPushButton* BarButton(int id) const { return BarControl(kRegressBar, id); }
    // Draws the summary panel and gives its bend points.
    std::vector<int> DrawnBends() {
        auto* view = Panel<RegressBetaView>(kRegressBetaPanel);
        EXPECT_NE(view, nullptr);
        if (!view) return {};
        view->viewport()->grab();
        return view->LastDiagram().bends;
    }
};

std::string Number(double v, int decimals = 3) {
    return OutputNumberText(v, decimals, 0, 10);
}

TEST_F(RegressTaskTest, FourIndependentsEveryGridIsTheSolvers) {
    scripts = {Choose(kLifeExp, {kPop75, kIncome, kIlliteracy, kMurder76})};
    ASSERT_EQ(doc.ShowTask(7), 7);
    EXPECT_EQ(frame->CurrentPanel(), kRegressBetaPanel);
    EXPECT_TRUE(BarButton(kRegressSummaryButton)->isChecked());
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    const RegressRun& run = task->Run();
    const RegressResult& r = run.result;
    ASSERT_EQ(run.Independents(), 4);
    EXPECT_STREQ(run.corr->names[5].data(), "LIFE_EXP");

    auto* anova = Panel<RegressAnovaView>(kRegressAnovaPanel);
    ASSERT_NE(anova, nullptr);
    OutputGrid& a = *anova->secondGrid;  // drawn above the coefficients
    const Lines regression = {
        "REGRESSION", Number(r.ssRegression), Number(r.dfRegression, 0), Number(r.msRegression),
        Number(r.F),  OutputNumberText(r.probF, 3, outputflag::kFixedDecimals, 10)};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Cell(a, c, 0), regression[std::size_t(c)]) << c;
    EXPECT_EQ(Cell(a, 1, 1), Number(r.ssResidual));
    EXPECT_EQ(Cell(a, 2, 1), "45");
    EXPECT_EQ(Cell(a, 1, 2), Number(r.ssTotal));
    EXPECT_EQ(Cell(a, 2, 2), "49");
    OutputGrid& b = *anova->firstGrid;
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cell(b, -1, i - 1), run.corr->names[std::size_t(i)].data());
        EXPECT_EQ(Cell(b, 0, i - 1), Number(r.b[i]));
        EXPECT_EQ(Cell(b, 1, i - 1), Number(r.beta[i]));
        EXPECT_EQ(Cell(b, 2, i - 1), Number(r.seB[i]));
        EXPECT_EQ(Cell(b, 3, i - 1),
                  CountCellText(r.t[i], SignificanceStars(r.probT[i]), -1.0f, 3, 10));
    }
    // Murder rate lowers life expectancy beyond doubt.
    EXPECT_NE(Cell(b, 3, 3).find("**"), std::string::npos);
    EXPECT_NE(anova->text.find("Multiple R-Square = " + FormatResult(r.rSquare, 3, 10)),
              std::string::npos);

    auto* corre = Panel<RegressCorreView>(kRegressCorrePanel);
    ASSERT_NE(corre, nullptr);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j) {
            const CorreCell c = CorreCellAt(*run.corr, i, j);
            EXPECT_EQ(Cell(*corre->firstGrid, i - 1, j - 1),
                      CountCellText(c.value, c.stars, c.count, 3, 10));
        }
    EXPECT_NE(corre->text.find("Smallest pairwise N: 50"), std::string::npos);

    auto* means = Panel<RegressMeanView>(kRegressMeanPanel);
    ASSERT_NE(means, nullptr);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(Cell(*means->firstGrid, 0, i - 1), "50");
        EXPECT_EQ(Cell(*means->firstGrid, 1, i - 1), Number(r.mean[i]));
        EXPECT_EQ(Cell(*means->firstGrid, 2, i - 1), Number(r.stdDev[i]));
    }
    EXPECT_EQ(DrawnBends().size(), 4u);
    frame->resize(1000, 650);
    QApplication::processEvents();
    Shot(frame.get(), "h35-regress-summary.png");
    Panel<RegressAnovaView>(kRegressAnovaPanel);
    QApplication::processEvents();
    Shot(frame.get(), "h35-regress-anova.png");

    // The listwise button recomputes at once.
    qobject_cast<QRadioButton*>(frame->DialogBarByTemplate(kRegressBar)->Control(kRegressListwise))
        ->click();
    EXPECT_EQ(run.corr->deletion, kListwise);
    EXPECT_NE(anova->text.find("LISTWISE deletion"), std::string::npos);
}

TEST_F(RegressTaskTest, DiagramForOneAndFiveNineOpenTheTables) {
    scripts = {Choose(kLifeExp, {kIncome}),
               Choose(kLifeExp, {kPop75, kIncome, kIlliteracy, kMurder76, kHsGrad}),
               Choose(kLifeExp,
                      {kPop75, kIncome, kIlliteracy, kMurder76, kHsGrad, kFrost, kArea, 13, 14})};
    ASSERT_EQ(doc.ShowTask(7), 7);
    EXPECT_EQ(DrawnBends().size(), 1u);
    task->ChangeVariables();
    EXPECT_EQ(frame->CurrentPanel(), kRegressBetaPanel);
    const std::vector<int> five = DrawnBends();
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[0], five[4]);  // the outermost lines bend at the same place
    EXPECT_LT(five[2], five[1]);
    task->ChangeVariables();
    EXPECT_EQ(task->Run().Independents(), 9);
    EXPECT_EQ(frame->CurrentPanel(), kRegressAnovaPanel);
    EXPECT_FALSE(BarButton(kRegressSummaryButton)->isEnabled());
    EXPECT_TRUE(BarButton(kRegressAnovaButton)->isChecked());
    // In presentation mode six is already too many.
    doc.presentationMode = 1;
    EXPECT_EQ(task->FirstPanel(), kRegressAnovaPanel);
    doc.presentationMode = 0;
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// A variable typed in again beside itself cannot be solved: the solver's message, the dialog
// again, and after Cancel the earlier results stand.
TEST_F(RegressTaskTest, SingularChoiceAndCancelKeepsTheEarlierResults) {
    int reopenedWith = 0;
    scripts = {Choose(kLifeExp, {kIncome, kIlliteracy}),
               Choose(kLifeExp, {kIncome, kIlliteracy}, "INCOME"), [&](RegressDlg& dlg) {
                   reopenedWith = dlg.Independents()->count();
                   return int(QDialog::Rejected);
               }};
    ASSERT_EQ(doc.ShowTask(7), 7);
    auto* anova = Panel<RegressAnovaView>(kRegressAnovaPanel);
    const double rSquare = task->Run().result.rSquare;
    task->ChangeVariables();
    EXPECT_EQ(reporter.Texts(), Lines{kRegressNoInverse});
    EXPECT_EQ(reopenedWith, 3);  // the same choices, the copy included
    EXPECT_EQ(task->Run().failed, 0);
    EXPECT_EQ(task->Run().Independents(), 2);
    EXPECT_EQ(task->Run().result.rSquare, rSquare);
    EXPECT_EQ(task->setup.listed, 3);
    EXPECT_NE(anova->text.find("Multiple R-Square"), std::string::npos);
    EXPECT_EQ(anova->firstGridShown, 1);
}

// A button's recomputation that fails leaves no partial numbers in any view.
TEST_F(RegressTaskTest, FailedRecomputeFromAButtonShowsNoNumbers) {
    scripts = {Choose(kLifeExp, {kIncome, kIlliteracy})};
    ASSERT_EQ(doc.ShowTask(7), 7);
    auto* anova = Panel<RegressAnovaView>(kRegressAnovaPanel);
    auto* means = Panel<RegressMeanView>(kRegressMeanPanel);
    task->setup.vars[2] = task->setup.vars[1];  // now singular
    qobject_cast<QRadioButton*>(frame->DialogBarByTemplate(kRegressBar)->Control(kRegressListwise))
        ->click();
    EXPECT_EQ(reporter.Texts(), Lines{kRegressNoInverse});
    EXPECT_EQ(task->Run().failed, 1);
    for (RegressTableView* view : std::vector<RegressTableView*>{anova, means}) {
        EXPECT_EQ(view->firstGridShown, 0);
        EXPECT_NE(view->text.find("Not computable"), std::string::npos) << view->text;
    }
    EXPECT_EQ(anova->text.find("R-Square"), std::string::npos);
    EXPECT_TRUE(DrawnBends().empty());
}

TEST_F(RegressTaskTest, SingularFromTheStartLeavesNothing) {
    scripts = {Choose(kLifeExp, {kIncome}, "INCOME")};
    EXPECT_EQ(doc.ShowTask(7), 7);
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
    EXPECT_EQ(reporter.Texts(), Lines{kRegressNoInverse});
    EXPECT_EQ(task->Run().failed, 1);
}

}  // namespace
}  // namespace tb::test
