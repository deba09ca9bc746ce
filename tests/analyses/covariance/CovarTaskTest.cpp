// Advanced > Covariance Analysis on a copy of the shipped STATES.tb4, offscreen: the tests and
// equations of INCOME on ILLITERACY by REGION, the dialog's checks, too few cases, and
// picking, finding and removing cases on the graph.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "analyses/common/CaseMessages.h"
#include "analyses/covariance/CovarDlg.h"
#include "analyses/covariance/CovarGraphView.h"
#include "analyses/covariance/CovarTableViews.h"
#include "analyses/covariance/CovarTask.h"
#include "analyses/covariance/CovarText.h"
#include "analyses/common/TaskTestFixture.h"
#include "datastore/NameCache.h"
#include "grid/OutputTable.h"
#include "platform/qt/RecordingContext.h"
#include "dialogs/VarEntryEdit.h"
#include "shell/VarSelection.h"

namespace tb::test {
namespace {

using Lines = std::vector<std::string>;

std::string Num(double v) {
    return OutputNumberText(v, 3, 0, 10);
}

struct Range {
    const char* variable;
    float low, high;
};

class CovarTaskTest : public TaskTest<CovarTask> {
protected:
    std::vector<std::function<int(CovarDlg&)>> scripts;  // one per dialog run, in order
    std::vector<std::string> captions;

    void SetUp() override {
        ShowFrame(Keeping({kCovarTaskIndex},
                          [this](CovarTask& t) {
                              t.runDialog = [this](CovarDlg& dlg) {
                                  captions.push_back(dlg.windowTitle().toStdString());
                                  if (scripts.empty()) return int(QDialog::Rejected);
                                  auto next = scripts.front();
                                  scripts.erase(scripts.begin());
                                  return next(dlg);
                              };
                          }),
                  1000, 700);
        OpenSample("STATES.tb4");
        doc.ShowTask(kTaskMenu);
        reporter.Clear();
    }
    VarInfo Var(const char* name) {
        int n = 0;
        for (int i = 1; i <= doc.dataSet.header.NumVars() && n == 0; ++i) {
            std::string got;
            if (GetVarName(doc.dataSet, i, got) == 0 && got == name) n = i;
        }
        VarInfo v;
        EXPECT_EQ(GetVarInfo(doc.dataSet, v, n), 0) << name;
        return v;
    }
    std::function<int(CovarDlg&)> Choose(const char* y, const char* x, const char* c,
                                         std::vector<Range> subsets = {}) {
        return [=, this](CovarDlg& dlg) {
            dlg.Dependent()->setText(y);
            dlg.Independent()->setText(x);
            dlg.Control()->setText(c);
            CaseMatrix& m = dlg.Block().matrix;
            m.conditions = 0;
            for (const Range& r : subsets) {
                const int i = ++m.conditions;
                m.vars[std::size_t(m.firstCondition + i - 1)] = Var(r.variable);
                m.conditionKind[std::size_t(i)] = 0;
                m.rangeLow[std::size_t(i)] = r.low;
                m.rangeHigh[std::size_t(i)] = r.high;
            }
            dlg.OnOk();
            return dlg.result();
        };
    }
    template <class V>
    V* Panel(int panel) {
        task->ShowPanel(panel);
        return dynamic_cast<V*>(task->OutputWindow(panel - kCovarGraphPanel));
    }
    std::string Exported(int panel) {
        auto* view = Panel<CovarTableView>(panel);
        view->OnUpdate();
        return view->BuildExportText(false);
    }
    template <class W = QWidget>
    W* Bar(int id) {
        return TaskFrameTest::BarControl<W>(kCovarBar, id);
    }
    static bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    static int Count(const RecordingContext& dc, DrawOpKind kind) {
        int n = 0;
        for (const DrawOp& op : dc.Ops()) n += op.kind == kind ? 1 : 0;
        return n;
    }
};

// The F tests and the lines of R's models (data/Covar_reference.R), as the tables show them
// in three decimals.
TEST_F(CovarTaskTest, IncomeOnIlliteracyByRegion) {
    scripts = {[this](CovarDlg& dlg) {
        dlg.show();
        Shot(&dlg, "covar-dialog.png");
        return Choose("INCOME", "ILLITERACY", "REGION")(dlg);
    }};
    ASSERT_EQ(doc.ShowTask(kCovarTaskIndex), kCovarTaskIndex);
    EXPECT_EQ(captions, Lines{"Covariance Analysis"});
    EXPECT_EQ(frame->CurrentPanel(), kCovarGraphPanel);
    EXPECT_TRUE(Bar<QRadioButton>(kCovarSummaryButton)->isChecked());
    EXPECT_FALSE(Bar<QRadioButton>(kCovarAnovaButton)->isChecked());

    const std::string anova = Exported(kCovarAnovaPanel);
    for (const char* part :
         {"Analysis of Covariance", "N: 50          Missing: 0", "Dependent Variable: INCOME \t",
          "Independent Variable: ILLITERACY \t", "Control Variable: REGION \t",
          "Test of differential slopes:", "F = 5.346 \t Prob. = 0.003",
          "Test of differential intercepts:", "F = 1.566 \t Prob. = 0.211",
          "Test of differential slopes and intercepts:", "F = 3.683 \t Prob. = 0.005",
          "Source\tSum of Squares\tDF\tMean Square\tF"})
        EXPECT_TRUE(Contains(anova, part)) << part << "\n--- in ---\n" << anova;
    // The sums of squares agree with R to about 1e-7 (ILLITERACY is stored in single
    // precision), too little for three decimals: the rows are checked against the results.
    const CovarStats& r = task->stats;
    for (const std::string& row :
         {"Slope\t" + Num(r.ss[1]) + "\t3\t" + Num(r.ms[1]) + "\t5.346\r\n",
          "Residual\t" + Num(r.ss[2]) + "\t42\t" + Num(r.ms[2]) + "\t\r\n",
          "Slope\t" + Num(r.ss[3]) + "\t3\t" + Num(r.ms[3]) + "\t1.566\r\n",
          "Residual\t" + Num(r.ss[4]) + "\t45\t" + Num(r.ms[4]) + "\t\r\n",
          "Residual\t" + Num(r.ss[5]) + "\t48\t\t\r\n"})
        EXPECT_TRUE(Contains(anova, row)) << row << "\n--- in ---\n" << anova;
    EXPECT_NEAR(r.ss[1], 3744842.817, 1.0);
    EXPECT_TRUE(frame->CurrentPanel() == kCovarAnovaPanel);
    EXPECT_FALSE(Bar<QCheckBox>(kCovarCaseCheck)->isEnabled());
    EXPECT_FALSE(Bar<QCheckBox>(kCovarLinesCheck)->isEnabled());
    QApplication::processEvents();
    Shot(frame.get(), "covar-anova.png");

    const std::string equations = Exported(kCovarEquationsPanel);
    for (const char* part :
         {"Equations for each level of the control variable:",
          "Category\tN\tCorrelation\tUnstand.b\tIntercept",
          // R's values (CovarComputeTest) with at least 4 significant digits: West's r of
          // -0.000182 no longer shows as -0.000.
          "Northeast\t9\t0.7287\t1463.387\t3106.835", "South\t16\t-0.7161\t-784.896\t5375.695",
          "N Central\t12\t0.4941\t989.091\t3918.720", "West\t13\t-0.0001825\t-0.1991\t4702.819"})
        EXPECT_TRUE(Contains(equations, part)) << part << "\n--- in ---\n" << equations;
    QApplication::processEvents();
    Shot(frame.get(), "covar-equations.png");

    // The graph: points only, then one line per category with "Lines".
    auto* graph = Panel<CovarGraphView>(kCovarGraphPanel);
    auto plain = MakeClientContext(800, 600);
    graph->OnDraw(*plain);
    EXPECT_TRUE(Bar<QCheckBox>(kCovarLinesCheck)->isEnabled());
    Bar<QCheckBox>(kCovarLinesCheck)->click();
    EXPECT_EQ(task->linesShown, 1);
    EXPECT_TRUE(Bar<QCheckBox>(kCovarLinesCheck)->isChecked());
    auto lined = MakeClientContext(800, 600);
    graph->OnDraw(*lined);
    EXPECT_EQ(Count(*lined, DrawOpKind::Line), Count(*plain, DrawOpKind::Line) + 4);
    // 50 points and 4 legend markers.
    EXPECT_EQ(Count(*plain, DrawOpKind::Ellipse), 54);
    QApplication::processEvents();
    Shot(frame.get(), "covar-graph.png");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(CovarTaskTest, DialogChecksEachRoleInTurn) {
    struct Case {
        const char* name;
        const char *y, *x, *c;
        int focus;  // the role the refusal goes back to
    };
    const Case cases[] = {
        {"control with decimals", "INCOME", "ILLITERACY", "MURDER76", 3},
        {"control over more than 30 categories", "INCOME", "ILLITERACY", "POP75", 3},
        {"unknown independent", "INCOME", "NOSUCH", "REGION", 2},
        {"all cleared", "", "", "", 1},
    };
    scripts = {[&](CovarDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            dlg.Dependent()->setText(c.y);
            dlg.Independent()->setText(c.x);
            dlg.Control()->setText(c.c);
            reporter.Clear();
            dlg.OnOk();
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.Block().focusField, c.focus);
            EXPECT_FALSE(reporter.Empty());
        }
        // An empty subset box is accepted.
        return Choose("INCOME", "ILLITERACY", "REGION")(dlg);
    }};
    ASSERT_EQ(doc.ShowTask(kCovarTaskIndex), kCovarTaskIndex);
    EXPECT_EQ(task->setup.conditions, 0);
    EXPECT_EQ(task->setup.listed, 3);

    // Change Variables offers the last choice again; Cancel keeps the results.
    scripts = {[](CovarDlg& dlg) {
        EXPECT_EQ(dlg.Control()->text().toStdString(), "REGION");
        return int(QDialog::Rejected);
    }};
    const double before = task->stats.slopes.F;
    task->ChangeVariables();
    EXPECT_EQ(task->stats.slopes.F, before);
    EXPECT_EQ(captions.size(), 2u);
}

TEST_F(CovarTaskTest, TooFewCasesOpensTheDialogAgain) {
    // Only the two largest states: one case in each of two regions, no group left.
    scripts = {Choose("INCOME", "ILLITERACY", "REGION", {{"POP75", 18000, 30000}}),
               [](CovarDlg& dlg) {
                   // The choice just made is offered again.
                   EXPECT_EQ(dlg.Dependent()->text().toStdString(), "INCOME");
                   return int(QDialog::Rejected);
               }};
    doc.ShowTask(1);
    doc.ShowTask(kCovarTaskIndex);
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);  // cancelled: back to where it was started
    EXPECT_EQ(reporter.Texts(), Lines{kCovarTooFewMessage});
    EXPECT_EQ(captions.size(), 2u);
}

TEST_F(CovarTaskTest, PickFindAndRemoveCases) {
    scripts = {Choose("INCOME", "ILLITERACY", "REGION")};
    ASSERT_EQ(doc.ShowTask(kCovarTaskIndex), kCovarTaskIndex);
    ASSERT_EQ(task->caseNames.size(), 51u) << "STATES names its cases";
    auto* graph = Panel<CovarGraphView>(kCovarGraphPanel);
    auto dc = MakeClientContext(800, 600);
    graph->OnDraw(*dc);
    auto* remove = Bar(kCovarRemoveButton);
    auto* twin = Bar(kCovarRemoveTwin);
    auto* caseBox = Bar<QCheckBox>(kCovarCaseCheck);

    // A click on Alabama's point selects it; its values and region stand beside the plot.
    const CaseMatrix& s = task->setup;
    graph->ClickAt(graph->plot.X(s.Col(2)[1]), graph->plot.Y(s.Col(1)[1]));
    ASSERT_EQ(task->caseSelected, 1);
    EXPECT_EQ(graph->selectedRow, 1);
    EXPECT_TRUE(caseBox->isChecked());
    EXPECT_FALSE(remove->isHidden());
    EXPECT_TRUE(twin->isHidden());
    EXPECT_EQ(graph->CaseLines(), (Lines{"Alabama", "X  =  2.1", "Y  =  3624", "South"}));
    dc = MakeClientContext(800, 600);
    graph->OnDraw(*dc);
    bool shown = false;
    for (const DrawOp& op : dc->Ops()) shown = shown || op.text == "X  =  2.1";
    EXPECT_TRUE(shown);
    QApplication::processEvents();
    Shot(frame.get(), "covar-case.png");

    // "Case" releases it; the next "Case" finds Texas by name.
    caseBox->click();
    EXPECT_EQ(task->caseSelected, 0);
    EXPECT_TRUE(remove->isHidden());
    const auto texas = std::find(task->caseNames.begin(), task->caseNames.end(), "Texas");
    ASSERT_NE(texas, task->caseNames.end());
    const int texasCase = int(texas - task->caseNames.begin());
    std::vector<int> started;
    graph->pickCase = [&](const std::vector<std::string>& names, int last) {
        EXPECT_EQ(names.size(), 50u);
        started.push_back(last);
        return texasCase;
    };
    caseBox->click();
    ASSERT_EQ(task->caseSelected, 1);
    EXPECT_EQ(graph->selectedLabel, "Texas");

    // Remove: Texas counts as missing and the computation runs again without it.
    ASSERT_TRUE(remove->isEnabled());
    qobject_cast<QPushButton*>(remove)->click();
    EXPECT_EQ(task->removed.Count(), 1);
    graph->OnCommand(kCovarRemoveButton, 0);  // nothing selected any more: no second removal
    EXPECT_EQ(task->removed.Count(), 1);
    EXPECT_EQ(task->stats.N, 49);
    EXPECT_EQ(task->stats.missingWeight, 1);
    EXPECT_EQ(task->caseSelected, 0);
    EXPECT_TRUE(remove->isHidden());
    EXPECT_TRUE(Contains(Exported(kCovarAnovaPanel), "N: 49          Missing: 1"));
    EXPECT_TRUE(Contains(Exported(kCovarEquationsPanel), "South\t15\t"));

    // A removed case: the message says it was removed and how it comes back.
    graph = Panel<CovarGraphView>(kCovarGraphPanel);
    reporter.Clear();
    graph->OnCommand(kCovarCaseCheck, 0);
    EXPECT_EQ(reporter.Texts(), Lines{kRemovedCaseMessage});
    EXPECT_EQ(task->caseSelected, 0);
    EXPECT_EQ(started, (std::vector<int>{0, texasCase}));

    // With 255 cases out, the next removal is refused and nothing changes.
    for (int k = 1; task->removed.Count() < RemovedCases::kCapacity; ++k)
        ASSERT_TRUE(task->removed.Add(1000 + k));
    graph->ClickAt(graph->plot.X(s.Col(2)[1]), graph->plot.Y(s.Col(1)[1]));
    ASSERT_EQ(task->caseSelected, 1);
    reporter.Clear();
    graph->OnCommand(kCovarRemoveButton, 0);
    EXPECT_EQ(reporter.Texts(), Lines{kCovarNoMoreDeletionsMessage});
    EXPECT_EQ(task->removed.Count(), 255);
    EXPECT_EQ(task->stats.N, 49);

    // Confirming the dialog again brings every case back.
    scripts = {Choose("INCOME", "ILLITERACY", "REGION")};
    task->ChangeVariables();
    EXPECT_EQ(task->removed.Count(), 0);
    EXPECT_EQ(task->stats.N, 50);

    // Without names "Case" says so.
    task->caseNames.clear();
    task->caseSelected = 0;
    reporter.Clear();
    graph->OnCommand(kCovarCaseCheck, 0);
    EXPECT_EQ(reporter.Texts(), Lines{kCovarNoNamesMessage});
}

}  // namespace
}  // namespace tb::test
