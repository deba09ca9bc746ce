// Advanced > MANOVA on copies of the shipped STATES.tb4 and TITANIC.tb4, offscreen: the
// dialog's roles, the analysis-of-variance table against R (data/Manova_reference.R), the
// Settings button, a refusal that reopens the dialog, the zero-cells notice with aliased
// factors, and the control pages of three factors across the views and the bar.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "analyses/manova/ManovaDlg.h"
#include "analyses/manova/ManovaGraph.h"
#include "analyses/manova/ManovaGraphView.h"
#include "analyses/manova/ManovaTableViews.h"
#include "analyses/manova/ManovaTask.h"
#include "analyses/correlation/CorreUiSupport.h"
#include "datastore/NameCache.h"
#include "grid/OutputTable.h"
#include "platform/qt/RecordingContext.h"
#include "shell/CommandRouter.h"
#include "shell/DialogBar.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"

namespace tb::test {
namespace {

using Lines = std::vector<std::string>;

struct Choice {
    Lines dependent;
    Lines independents;
    Lines covariates;
};

class ManovaTaskTest : public TaskTest<ManovaTask> {
protected:
    std::vector<std::function<int(ManovaDlg&)>> scripts;  // one per dialog run
    int dialogs = 0;

    void Open(const char* sample, int method, int interactions) {
        ShowFrame(Keeping({kManovaTaskIndex},
                          [this](ManovaTask& t) {
                              t.runDialog = [this](ManovaDlg& dlg) {
                                  return dialogs < int(scripts.size())
                                             ? scripts[std::size_t(dialogs++)](dlg)
                                             : int(QDialog::Rejected);
                              };
                          }),
                  1000, 700);
        OpenSample(sample);
        config.statDefaults.resultDecimals = 3;
        config.statDefaults.manovaType = method;
        config.statDefaults.manovaInteractions = interactions;
        doc.config = &config;
        reporter.Clear();
    }
    std::set<int> Numbers(const Lines& names) {
        std::set<int> out;
        for (int i = 1; i <= doc.dataSet.header.NumVars(); ++i) {
            std::string name;
            if (GetVarName(doc.dataSet, i, name) == 0 &&
                std::find(names.begin(), names.end(), name) != names.end())
                out.insert(i);
        }
        EXPECT_EQ(out.size(), names.size());
        return out;
    }
    // A dialog run that highlights and adds each role's variables and presses OK.
    std::function<int(ManovaDlg&)> Choose(Choice c) {
        return [this, c](ManovaDlg& dlg) {
            auto* list = qobject_cast<QListWidget*>(dlg.Control(1012));
            dlg.OnClearAll();
            Highlight(list, Numbers(c.dependent));
            dlg.OnDependentArrow();
            Highlight(list, Numbers(c.independents));
            dlg.OnIndependentArrow();
            if (!c.covariates.empty()) {
                Highlight(list, Numbers(c.covariates));
                dlg.OnCovariateArrow();
            }
            dlg.OnOk();
            return dlg.result();
        };
    }
    template <class View>
    View* Panel(int panel) {
        task->ShowPanel(panel);
        return dynamic_cast<View*>(task->OutputWindow(panel - kManovaGraphPanel));
    }
    // The analysis-of-variance grid, one line per row: the cells joined by "|".
    Lines AnovaRows() {
        auto* view = Panel<ManovaAnovaView>(kManovaAnovaPanel);
        EXPECT_NE(view, nullptr);
        Lines rows;
        if (!view) return rows;
        view->OnUpdate();
        OutputGrid& g = *view->firstGrid;
        for (int r = 0; r <= g.lastRow; ++r) {
            std::string line;
            for (int c = 0; c < 6; ++c) line += (c ? "|" : "") + Cell(g, c, r);
            rows.push_back(line);
        }
        return rows;
    }
    std::string BarText(int id) { return BarControl<QLabel>(kManovaBar, id)->text().toStdString(); }
};

// A grid row; the grid reads an empty cell as a single space.
std::string Row(const char* label, const char* ss, const char* df, const char* ms = " ",
                const char* f = " ", const char* p = " ") {
    return std::string(label) + "|" + ss + "|" + df + "|" + ms + "|" + f + "|" + p;
}

TEST_F(ManovaTaskTest, CovariatesAndARegionAgreeWithR) {
    Open("STATES.tb4", 0, 2);
    scripts = {[this](ManovaDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle().toStdString(), "Manova");
        const int answer = Choose({{"MURDER76"}, {"REGION"}, {"INCOME", "ILLITERACY"}})(dlg);
        dlg.show();
        Shot(&dlg, "manova-dialog.png");
        return answer;
    }};
    ASSERT_EQ(doc.ShowTask(kManovaTaskIndex), kManovaTaskIndex);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(frame->CurrentPanel(), kManovaGraphPanel);  // one factor: the graph
    EXPECT_TRUE(BarControl<QRadioButton>(kManovaBar, kManovaSummaryButton)->isChecked());
    EXPECT_FALSE(BarControl<QWidget>(kManovaBar, kManovaPageText)->isVisible());
    // R: anova() and nested lm() fits; 3 decimals of sums of squares of single-precision data.
    const Lines expected = {
        Row("COVARIATES", "334.899", "2", "167.450", "27.263", "0.000"),
        Row("INCOME", "4.916", "1", "4.916", "0.8004", "0.376"),  // F 0.800430: 4 digits
        Row("ILLITERACY", "299.551", "1", "299.551", "48.770", "0.000"),
        Row(" ", " ", " "),
        Row("MAIN", "62.595", "3", "20.865", "3.397", "0.026"),
        Row("REGION", "62.595", "3", "20.865", "3.397", "0.026"),
        Row(" ", " ", " "),
        Row("EXPLAINED", "397.494", "5", "79.499", "12.943", "0.000"),
        Row(" ", " ", " "),
        Row("RESIDUAL", "270.252", "44", "6.142", " ", " "),
        Row(" ", " ", " "),
        Row("TOTAL", "667.746", "49", "13.627", " ", " "),
    };
    EXPECT_EQ(AnovaRows(), expected);
    auto* anova = Panel<ManovaAnovaView>(kManovaAnovaPanel);
    EXPECT_EQ(anova->text,
              "Multiple Analysis Of Variance\r\nN: 50          Missing: 0\r\nMethod:  "
              "Experimental\r\nDependent Variable: MURDER76 \t\r\n");

    // Change Variables shows the roles as chosen; Settings switches to Hierarchical for the
    // computation that follows.
    scripts.push_back([this](ManovaDlg& dlg) {
        EXPECT_EQ(dlg.Dependent()->text().toStdString(), "MURDER76");
        EXPECT_EQ(dlg.Independents()->count(), 1);
        EXPECT_EQ(dlg.Covariates()->count(), 2);
        dlg.runSettings = [this] { config.statDefaults.manovaType = 1; };
        dlg.OnSettings();
        dlg.OnOk();
        return dlg.result();
    });
    task->ChangeVariables();
    EXPECT_EQ(dialogs, 2);
    const Lines rows = AnovaRows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[1], Row("INCOME", "35.348", "1", "35.348", "5.755", "0.021"));
    EXPECT_EQ(rows[2], Row("ILLITERACY", "299.551", "1", "299.551", "48.770", "0.000"));
    EXPECT_NE(Panel<ManovaAnovaView>(kManovaAnovaPanel)->text.find("Method:  Hierarchical"),
              std::string::npos);

    // Cancel in Change Variables keeps the results.
    task->ChangeVariables();
    EXPECT_EQ(AnovaRows()[1], Row("INCOME", "35.348", "1", "35.348", "5.755", "0.021"));
}

TEST_F(ManovaTaskTest, NestedFactorsDropTheInteractionsAndTheAliasedFactor) {
    // Every division lies in one region: the division-by-region cells are mostly empty, and
    // given the divisions the regions explain nothing more.
    Open("STATES.tb4", 0, 2);
    scripts = {Choose({{"MURDER76"}, {"REGION", "DIVISION"}, {}})};
    ASSERT_EQ(doc.ShowTask(kManovaTaskIndex), kManovaTaskIndex);
    EXPECT_EQ(reporter.Texts(),
              Lines{"There are zero cells -- interaction effects will not be calculated."});
    EXPECT_EQ(frame->CurrentPanel(), kManovaGraphPanel);  // DIVISION has 9 categories
    const Lines expected = {
        Row("MAIN", "384.198", "8", "48.025", "6.944", "0.000"),
        Row("REGION", "0.000", "0"),
        Row("DIVISION", "103.131", "5", "20.626", "2.982", "0.022"),
        Row(" ", " ", " "),
        Row("EXPLAINED", "384.198", "8", "48.025", "6.944", "0.000"),
        Row(" ", " ", " "),
        Row("RESIDUAL", "283.548", "41", "6.916", " ", " "),
        Row(" ", " ", " "),
        Row("TOTAL", "667.746", "49", "13.627", " ", " "),
    };
    EXPECT_EQ(AnovaRows(), expected);

    auto* means = Panel<ManovaMeansView>(kManovaMeansPanel);
    ASSERT_NE(means, nullptr);
    means->OnUpdate();
    OutputGrid& g = *means->firstGrid;
    EXPECT_EQ(g.lastRow + 1, 3 * 4 + 3);
    EXPECT_EQ(g.lastCol + 1, 9 + 2);
    EXPECT_EQ(Cell(g, 10, -1), "All Columns");
    EXPECT_EQ(Cell(g, 0, 0), "Northeast");
    EXPECT_EQ(Cell(g, 0, 12), "All Rows");
    EXPECT_EQ(Cell(g, 10, 14), "50");
    EXPECT_EQ(Cell(g, 3, 2), "0");  // Northeast has no South Atlantic state
    EXPECT_EQ(Cell(g, 3, 1), " ");  // and no mean
    EXPECT_NE(means->text.find("Column variable: DIVISION\r\nRow variable: REGION\r\n"),
              std::string::npos);
    // Eleven columns of means: in a full 1600 x 1000 window and in a smaller one the table
    // scrolls to "All Columns".
    for (QSize size : {QSize(1600, 1000), QSize(1024, 720)}) {
        SCOPED_TRACE(size.width());
        frame->resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(LastColumnReachable(*frame, g));
    }
}

TEST_F(ManovaTaskTest, ARefusalReopensTheDialogWithItsRoles) {
    Open("STATES.tb4", 0, 0);
    scripts = {[this](ManovaDlg& dlg) {
                   // A subset that no state passes leaves REGION without any case.
                   CaseMatrix& m = dlg.Block().matrix;
                   m.conditions = 1;
                   m.vars[std::size_t(m.firstCondition)] = [this] {
                       VarInfo v;
                       GetVarInfo(doc.dataSet, v, *Numbers({"POP75"}).begin());
                       return v;
                   }();
                   m.conditionKind[1] = 0;
                   m.rangeLow[1] = -2;
                   m.rangeHigh[1] = -1;
                   auto* list = qobject_cast<QListWidget*>(dlg.Control(1012));
                   Highlight(list, Numbers({"INCOME"}));
                   dlg.OnCovariateArrow();
                   dlg.Dependent()->setText("MURDER76");
                   dlg.Independents()->lineEdit()->setText("REGION");  // typed, not entered
                   dlg.OnOk();
                   return dlg.result();
               },
               [](ManovaDlg& dlg) {
                   EXPECT_EQ(dlg.Dependent()->text().toStdString(), "MURDER76");
                   EXPECT_EQ(dlg.Independents()->count(), 1);
                   EXPECT_EQ(dlg.Covariates()->count(), 1);
                   EXPECT_EQ(dlg.Subsets()->count(), 1);
                   return int(QDialog::Rejected);
               }};
    doc.ShowTask(kManovaTaskIndex);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(reporter.Texts(), Lines{"One or more of the variables has no variation."});
    EXPECT_EQ(task->failed, 1);
    EXPECT_TRUE(task->Results().rows.empty());
}

TEST_F(ManovaTaskTest, DialogRefusals) {
    Open("STATES.tb4", 0, 0);
    scripts = {[this](ManovaDlg& dlg) {
        auto* list = qobject_cast<QListWidget*>(dlg.Control(1012));
        dlg.Dependent()->setText("MURDER76");
        dlg.OnOk();  // no independent variable
        Highlight(list, Numbers({"INCOME"}));
        dlg.OnIndependentArrow();  // decimals or too many categories
        dlg.Independents()->lineEdit()->setText("NAME");
        dlg.OnOk();  // an alpha variable typed
        EXPECT_EQ(dlg.Independents()->count(), 0);
        return int(QDialog::Rejected);
    }};
    doc.ShowTask(kManovaTaskIndex);
    const Lines texts = reporter.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "You must select at least one Independent variable.");
    EXPECT_EQ(texts[1], "Must be integer with 30 categories or less");
    EXPECT_NE(texts[2].find("Independent variable"), std::string::npos) << texts[2];
}

TEST_F(ManovaTaskTest, GraphOfTwoFactors) {
    // TITANIC: age group by sex (the legend) and survival (the x axis, values 0 and 1).
    Open("TITANIC.tb4", 0, 1);
    scripts = {Choose({{"AGE"}, {"SEX", "SURVIVED"}, {}})};
    ASSERT_EQ(doc.ShowTask(kManovaTaskIndex), kManovaTaskIndex);
    EXPECT_EQ(frame->CurrentPanel(), kManovaGraphPanel);
    auto* graph = Panel<ManovaGraphView>(kManovaGraphPanel);
    ASSERT_NE(graph, nullptr);
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    graph->OnDraw(dc);
    Lines texts;
    int ellipses = 0;
    for (const DrawOp& op : dc.Ops()) {
        if (op.kind == DrawOpKind::Ellipse) ++ellipses;
        if (op.kind != DrawOpKind::TextOut) continue;
        texts.push_back(op.text);
        // Nothing is written right of the plot: the axis has one label per category.
        EXPECT_LE(op.points[0].x, graph->plot.plot.right + graph->plot.markerSize) << op.text;
    }
    for (const char* t : {"SEX", "Male", "Female", "No", "Yes"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), t), 1) << t;
    EXPECT_EQ(ellipses, 2 + 4);  // two legend entries, four cell means
    EXPECT_EQ(std::count(texts.begin(), texts.end(), ""), 0);
    Shot(graph, "manova-two-factors.png");
}

TEST_F(ManovaTaskTest, ControlPagesOfThreeFactors) {
    // TITANIC: survival by class, sex and age: the classes are the control pages.
    Open("TITANIC.tb4", 0, 0);
    scripts = {Choose({{"SURVIVED"}, {"CLASS", "SEX", "AGE"}, {}})};
    ASSERT_EQ(doc.ShowTask(kManovaTaskIndex), kManovaTaskIndex);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    const Lines rows = AnovaRows();
    ASSERT_EQ(rows.size(), 3u + 7);
    EXPECT_EQ(rows[0].substr(0, 17), "MAIN|121.747|5|24");
    EXPECT_EQ(rows[1].substr(0, 16), "CLASS|20.760|3|6");
    EXPECT_EQ(rows[2].substr(0, 16), "SEX|74.525|1|74.");
    EXPECT_EQ(rows[3].substr(0, 14), "AGE|3.208|1|3.");
    EXPECT_EQ(rows[7].substr(0, 18), "RESIDUAL|359.575|2");

    EXPECT_TRUE(BarControl<QWidget>(kManovaBar, kManovaPageText)->isVisible());
    EXPECT_EQ(BarText(kManovaPageText), "Control\n1 of 4");
    auto* means = Panel<ManovaMeansView>(kManovaMeansPanel);
    ASSERT_NE(means, nullptr);
    EXPECT_NE(means->text.find("Control #1: CLASS - 1st"), std::string::npos) << means->text;
    CommandState state;
    EXPECT_TRUE(means->OnUpdateCommand(kManovaNextPage, state));
    EXPECT_FALSE(means->OnUpdateCommand(kManovaMeansButton, state));
    auto* anova = Panel<ManovaAnovaView>(kManovaAnovaPanel);
    EXPECT_FALSE(anova->OnCommand(kManovaNextPage, 0));  // the table has no pages
    EXPECT_TRUE(means->OnCommand(kManovaPreviousPage, 0));
    EXPECT_EQ(task->Results().currentPage, 0);  // nothing before the first page
    for (int step = 1; step <= 3; ++step) EXPECT_TRUE(means->OnCommand(kManovaNextPage, 0));
    EXPECT_TRUE(means->OnCommand(kManovaNextPage, 0));
    EXPECT_EQ(task->Results().currentPage, 3);
    EXPECT_EQ(BarText(kManovaPageText), "Control\n4 of 4");
    EXPECT_NE(means->text.find("Control #1: CLASS - Crew"), std::string::npos) << means->text;
    // The crew had no children: every case of the page is an adult.
    EXPECT_EQ(ManovaGraphPageOf(task->Results()).state, ManovaGraphPage::SameCategory);
    auto* graph = Panel<ManovaGraphView>(kManovaGraphPanel);
    ASSERT_NE(graph, nullptr);
    graph->viewport()->grab();
    means->OnCommand(kManovaPreviousPage, 0);
    EXPECT_EQ(ManovaGraphPageOf(task->Results()).state, ManovaGraphPage::Lines);
    graph->viewport()->grab();
    EXPECT_GT(graph->plot.topLines, 3);  // control text, legend title and entries
    Shot(graph, "manova-graph.png");

    EXPECT_EQ(task->CreateView(99), nullptr);
    EXPECT_EQ(reporter.Last(), "Invalid task view");
}

}  // namespace
}  // namespace tb::test
