// Basic > Tests of Means on a copy of the shipped STATES.tb4, offscreen: the dialog, the
// analysis-of-variance and means tables against the engine, the t test turned into an
// ANOVA, and picking, finding and removing cases on the graph.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "analyses/common/CaseMessages.h"
#include "analyses/common/TaskTestFixture.h"
#include "analyses/anova/AnovaCases.h"
#include "analyses/anova/AnovaDlg.h"
#include "analyses/anova/AnovaGraphView.h"
#include "analyses/anova/AnovaTableViews.h"
#include "analyses/anova/AnovaTask.h"
#include "datastore/NameCache.h"
#include "datastore/StoreCaseSource.h"
#include "datastore/VarInfo.h"
#include "grid/OutputTable.h"
#include "platform/CNumber.h"
#include "platform/qt/RecordingContext.h"
#include "shell/DialogBar.h"
#include "dialogs/VarEntryEdit.h"

namespace tb::test {
namespace {

using Lines = std::vector<std::string>;

// A subset condition on a variable's range, set in the dialog's working setup.
struct Range {
    const char* variable;
    float low, high;
};

class AnovaTaskTest : public TaskTest<AnovaTask> {
protected:
    std::vector<std::function<int(AnovaDlg&)>> scripts;  // one per dialog run, in order
    std::vector<std::string> captions;

    void SetUp() override {
        ShowFrame(Keeping({9, 10},
                          [this](AnovaTask& t) {
                              t.runDialog = [this](AnovaDlg& dlg) {
                                  captions.push_back(dlg.windowTitle().toStdString());
                                  if (scripts.empty()) return int(QDialog::Rejected);
                                  auto next = scripts.front();
                                  scripts.erase(scripts.begin());
                                  return next(dlg);
                              };
                          }),
                  1000, 700);
        OpenSample("STATES.tb4");
        doc.ShowTask(kTaskMenu);  // as the program does after an open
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
    // A dialog run that types the two variables, sets the subset conditions and presses OK.
    std::function<int(AnovaDlg&)> Choose(const char* dep, const char* indep,
                                         std::vector<Range> subsets = {}) {
        return [=, this](AnovaDlg& dlg) {
            dlg.Dependent()->setText(dep);
            dlg.Independent()->setText(indep);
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
    std::function<int(AnovaDlg&)> Cancel() {
        return [](AnovaDlg&) { return int(QDialog::Rejected); };
    }
    template <class V>
    V* Panel(int panel) {
        task->ShowPanel(panel);
        return dynamic_cast<V*>(task->OutputWindow(panel - kAnovaGraphPanel));
    }
    std::string Exported(int panel) {
        auto* view = Panel<AnovaTableView>(panel);
        view->OnUpdate();
        return view->BuildExportText(false);
    }
    // The engine's results for the task's current setup, computed apart from the task.
    AnovaResults Reference() {
        AnovaResults r = task->Results();
        r.upToDate = 0;
        StoreCaseSource source(doc.dataSet);
        EXPECT_EQ(ComputeAnova(r, source, task->setup), 0);
        return r;
    }
    QWidget* BarControl(int id) { return TaskFrameTest::BarControl<QWidget>(kAnovaBar, id); }
    static bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

std::string Num(double v) {
    return OutputNumberText(v, 3, 0, 10);
}

TEST_F(AnovaTaskTest, OneWayAnovaOfARateByRegion) {
    scripts = {[this](AnovaDlg& dlg) {
        dlg.show();
        Shot(&dlg, "h36-dialog.png");
        return Choose("MURDER76", "REGION")(dlg);
    }};
    ASSERT_EQ(doc.ShowTask(9), 9);
    EXPECT_EQ(captions, Lines{"ANOVA"});
    EXPECT_EQ(frame->CurrentPanel(), kAnovaGraphPanel);
    // Expected numbers: data/view_reference.R (output in view_reference.txt).
    EXPECT_EQ(task->Results().groupCount, 4);
    EXPECT_EQ(task->Results().totalN, 50);

    const std::string anova = Exported(kAnovaTablePanel);
    for (const std::string& part :
         Lines{std::string("Dependent Variable: MURDER76 \t"),
               std::string("N: 50          Missing: 0"), std::string("ETA Square  =  0.421"),
               std::string("TEST FOR NON-LINEARITY:"),
               std::string("R Square  =  0.001     F  =  16.685     Prob.  =  0.000"),
               std::string("Source\tSum of Squares\tDF\tMean Square\tF\tProb.\r\n"),
               "Between\t" + Num(281.0664509) + "\t3\t" + Num(93.68881697) + "\t" +
                   Num(11.14537269) + "\t0.000\r\n",  // a probability keeps its decimals
               "Within\t" + Num(386.6793602) + "\t46\t" + Num(8.406073049) + "\t\t\r\n",
               "TOTAL\t" + Num(667.7458112) + "\t49\t\t\t\r\n"})
        EXPECT_TRUE(Contains(anova, part)) << part << "\n--- in ---\n" << anova;

    QApplication::processEvents();
    Shot(frame.get(), "h36-anova.png");
    const std::string means = Exported(kAnovaMeansPanel);
    QApplication::processEvents();
    Shot(frame.get(), "h36-means.png");
    EXPECT_TRUE(Contains(means, "\tN\tMean\tStd.Dev.\r\n")) << means;
    const struct {
        const char* region;
        const char* n;
        double mean, sd;
    } groups[] = {{"Northeast", "9", 4.722222143, 2.670569938},
                  {"South", "16", 10.58125004, 2.627601916},
                  {"N Central", "12", 5.275000066, 3.569345597},
                  {"West", "13", 7.215384667, 2.675769742}};
    for (const auto& g : groups)
        EXPECT_TRUE(Contains(means, std::string(g.region) + "\t" + g.n + "\t" + Num(g.mean) +
                                        "\t" + Num(g.sd)))
            << g.region << "\n"
            << means;
    EXPECT_TRUE(Contains(means, SignificanceSentence(1.28049139e-05, 3)));

    // The graph: each category's mean and the ends of its range, at the category.
    auto* graph = Panel<AnovaGraphView>(kAnovaGraphPanel);
    auto dc = MakeClientContext(800, 600);
    graph->OnDraw(*dc);
    const GraphPlot& p = graph->plot;
    const int m = p.markerSize;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int x = p.X(k + 1);
        auto drawn = [&](double y) {
            const int py = p.Y(y);
            for (const DrawOp& op : dc->Ops())
                if (op.kind == DrawOpKind::Line && op.points.size() == 2 &&
                    op.points[0] == DcPoint{x - 2 * m, py} &&
                    op.points[1] == DcPoint{x + 2 * m, py})
                    return true;
            return false;
        };
        EXPECT_TRUE(drawn(groups[k].mean));
        EXPECT_TRUE(drawn(groups[k].mean + groups[k].sd));
        EXPECT_TRUE(drawn(groups[k].mean - groups[k].sd));
    }
    QApplication::processEvents();
    Shot(frame.get(), "h36-graph.png");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(AnovaTaskTest, TTestOfThreeGroupsBecomesAnAnovaOnYes) {
    // Divisions 1..7 leave the regions Northeast, South and N Central.
    scripts = {Choose("MURDER76", "REGION", {{"DIVISION", 1, 7}})};
    reporter.Script({MsgAnswer::Yes});
    ASSERT_EQ(doc.ShowTask(10), 10);
    EXPECT_EQ(captions, Lines{"t Test"});
    EXPECT_EQ(reporter.Texts(), Lines{kAnovaSwitchQuestion});
    EXPECT_EQ(task->variant, kAnovaVariant);
    EXPECT_EQ(frame->CurrentPanel(), kAnovaGraphPanel);
    EXPECT_EQ(Panel<AnovaGraphView>(kAnovaGraphPanel)->title, "ANOVA:  Summary");
    EXPECT_TRUE(Contains(Exported(kAnovaTablePanel), "\tF\tProb."));
    EXPECT_EQ(Panel<AnovaTableView>(kAnovaTablePanel)->taskTitle, "ANOVA:  ANOVA");
    EXPECT_EQ(Panel<AnovaTableView>(kAnovaMeansPanel)->taskTitle, "ANOVA:  Means");

    // No runs the dialog again, Cancel in the question ends the task.
    reporter.Clear();
    scripts = {Choose("MURDER76", "REGION", {{"DIVISION", 1, 7}}),
               Choose("MURDER76", "REGION", {{"DIVISION", 1, 7}})};
    reporter.Script({MsgAnswer::No, MsgAnswer::Cancel});
    doc.ShowTask(1);
    EXPECT_EQ(doc.ShowTask(10), 10);
    EXPECT_EQ(reporter.Texts(), (Lines{kAnovaSwitchQuestion, kAnovaSwitchQuestion}));
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
}

TEST_F(AnovaTaskTest, TTestOfIncomeInTwoRegionsShowsTAsTheRootOfF) {
    scripts = {Choose("INCOME", "REGION", {{"REGION", 3, 4}})};
    ASSERT_EQ(doc.ShowTask(10), 10);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    // Expected numbers: data/view_reference.R (output in view_reference.txt): t = sqrt(F).
    ASSERT_EQ(task->Results().groupCount, 2);
    const std::string anova = Exported(kAnovaTablePanel);
    EXPECT_TRUE(Contains(anova, "Mean Square\tt\tProb.")) << anova;
    EXPECT_TRUE(Contains(anova, "\t" + Num(0.441431855) + "\t" + Num(0.6630225503))) << anova;
    EXPECT_FALSE(Contains(anova, "NON-LINEARITY"));
    const std::string means = Exported(kAnovaMeansPanel);
    EXPECT_TRUE(Contains(means,
                         "Difference of means across groups is NOT statistically "
                         "significant (Prob. = 0.663)"))
        << means;
    EXPECT_EQ(Panel<AnovaTableView>(kAnovaMeansPanel)->taskTitle, "t Test:  Means");
}

TEST_F(AnovaTaskTest, RefusedChoicesKeepTheShownResults) {
    scripts = {Choose("MURDER76", "REGION")};
    ASSERT_EQ(doc.ShowTask(9), 9);
    const AnovaResults before = task->Results();
    // The dialog refuses the independent variable itself; the checks refuse a single group
    // and a constant dependent variable; then Cancel.
    scripts = {[this](AnovaDlg& dlg) {
                   dlg.Dependent()->setText("MURDER76");
                   for (const char* bad : {"ILLITERACY", "AREA"}) {
                       dlg.Independent()->setText(bad);
                       dlg.OnOk();
                       EXPECT_NE(dlg.result(), QDialog::Accepted) << bad;
                   }
                   EXPECT_EQ(reporter.Texts(), (Lines{kAnovaDecimalMessage, kAnovaRangeMessage}));
                   return Choose("INCOME", "REGION", {{"REGION", 2, 2}})(dlg);
               },
               Choose("REGION", "DIVISION", {{"DIVISION", 1, 2}}), Cancel()};
    reporter.Clear();
    task->ChangeVariables();
    EXPECT_EQ(reporter.Texts(), (Lines{kAnovaDecimalMessage, kAnovaRangeMessage,
                                       kAnovaOneGroupMessage, kAnovaConstantMessage}));
    EXPECT_EQ(task->current.dependentName, "MURDER76");
    EXPECT_EQ(task->Results().ssBetween, before.ssBetween);
    EXPECT_EQ(task->setup.conditions, 0);
    EXPECT_TRUE(Contains(Exported(kAnovaTablePanel), "Dependent Variable: MURDER76"));
}

TEST_F(AnovaTaskTest, PickFindAndRemoveCases) {
    scripts = {Choose("MURDER76", "REGION")};
    ASSERT_EQ(doc.ShowTask(9), 9);
    ASSERT_EQ(task->caseNames.size(), 51u) << "STATES names its cases";
    auto* graph = Panel<AnovaGraphView>(kAnovaGraphPanel);
    auto dc = MakeClientContext(800, 600);
    graph->OnDraw(*dc);
    auto* remove = BarControl(kAnovaRemoveButton);
    auto* twin = BarControl(kAnovaRemoveTwin);
    auto* caseBox = qobject_cast<QCheckBox*>(BarControl(kAnovaCaseCheck));

    // A click on case 1's point selects it (or a case at the same point).
    const CaseMatrix& s = task->setup;
    graph->ClickAt(graph->plot.X(s.Col(2)[1]), graph->plot.Y(s.Col(1)[1]));
    EXPECT_EQ(task->caseSelected, 1);
    EXPECT_EQ(graph->plot.highlight.y, s.Col(1)[1]);
    EXPECT_TRUE(caseBox->isChecked());
    EXPECT_FALSE(remove->isHidden());
    EXPECT_TRUE(twin->isHidden());
    // "Case" releases it; the next "Case" finds Texas by name.
    graph->OnCommand(kAnovaCaseCheck, 0);
    EXPECT_EQ(task->caseSelected, 0);
    EXPECT_TRUE(remove->isHidden());
    const auto texas = std::find(task->caseNames.begin(), task->caseNames.end(), "Texas");
    ASSERT_NE(texas, task->caseNames.end());
    const int texasCase = int(texas - task->caseNames.begin());
    std::vector<int> started;  // where each Select One Case began
    graph->pickCase = [&](const std::vector<std::string>& names, int last) {
        EXPECT_EQ(names.size(), 50u);
        started.push_back(last);
        return texasCase;
    };
    caseBox->click();
    EXPECT_EQ(task->caseSelected, 1);
    EXPECT_EQ(graph->selectedLabel, "Texas");
    EXPECT_TRUE(caseBox->isChecked());
    dc = MakeClientContext(800, 600);
    graph->OnDraw(*dc);
    bool labelled = false;
    for (const DrawOp& op : dc->Ops()) labelled = labelled || Contains(op.text, "Texas");
    EXPECT_TRUE(labelled);

    // Remove: Texas counts as missing and the results change.
    const double ssBefore = task->Results().ssTotal;
    qobject_cast<QPushButton*>(remove)->click();
    graph->OnCommand(kAnovaRemoveButton, 0);  // nothing selected any more: no second removal
    EXPECT_EQ(task->Results().removedCount, 1);
    EXPECT_EQ(task->Results().removedCases[1], texasCase);
    EXPECT_EQ(task->Results().totalN, 49);
    EXPECT_NE(task->Results().ssTotal, ssBefore);
    EXPECT_EQ(task->caseSelected, 0);
    EXPECT_TRUE(remove->isHidden());
    EXPECT_TRUE(Contains(Exported(kAnovaTablePanel), "N: 49          Missing: 1"));
    EXPECT_EQ(Reference().ssTotal, task->Results().ssTotal);

    // A removed case: the message says it was removed and how it comes back.
    graph = Panel<AnovaGraphView>(kAnovaGraphPanel);
    reporter.Clear();
    graph->OnCommand(kAnovaCaseCheck, 0);
    EXPECT_EQ(reporter.Texts(), Lines{kRemovedCaseMessage});
    EXPECT_EQ(task->caseSelected, 0);
    EXPECT_EQ(started, (std::vector<int>{0, texasCase}));

    // With 255 cases out, the next removal is refused and nothing changes.
    AnovaComputation& c = task->current;
    for (int k = 1; c.results.removedCount < kMaxRemovedCases; ++k)
        ASSERT_TRUE(AddRemovedCase(c.results, 1000 + k));
    graph->ClickAt(graph->plot.X(s.Col(2)[1]), graph->plot.Y(s.Col(1)[1]));
    ASSERT_EQ(task->caseSelected, 1);
    reporter.Clear();
    graph->OnCommand(kAnovaRemoveButton, 0);
    EXPECT_EQ(reporter.Texts(), Lines{kAnovaNoMoreDeletionsMessage});
    EXPECT_EQ(task->Results().removedCount, 255);
    EXPECT_EQ(task->Results().totalN, 49);

    // Confirming the dialog again brings every case back.
    scripts = {Choose("MURDER76", "REGION")};
    task->ChangeVariables();
    EXPECT_EQ(task->Results().removedCount, 0);
    EXPECT_EQ(task->Results().totalN, 50);

    // Without names "Case" says so; the table panels disable "Case".
    task->caseNames.clear();
    reporter.Clear();
    graph->OnCommand(kAnovaCaseCheck, 0);
    EXPECT_EQ(reporter.Texts(), Lines{kAnovaNoNamesMessage});
    graph->OnCommand(kAnovaMeansButton, 0);
    EXPECT_EQ(frame->CurrentPanel(), kAnovaMeansPanel);
    EXPECT_FALSE(caseBox->isEnabled());
}

}  // namespace
}  // namespace tb::test
