// Advanced > Factor Analysis on a copy of STATES.tb4, offscreen: the dialog, the panels the bar
// leads to and what they show, a refused computation that reopens the dialog, Save Scores, and
// the two small dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "analyses/correlation/CorreUiSupport.h"
#include "analyses/factor/FactorConvergeDlg.h"
#include "analyses/factor/FactorDlg.h"
#include "analyses/factor/FactorGraphViews.h"
#include "analyses/factor/FactorIds.h"
#include "analyses/factor/FactorScores.h"
#include "analyses/factor/FactorTableViews.h"
#include "analyses/factor/FactorTask.h"
#include "analyses/factor/FactorText.h"
#include "analyses/factor/SelectFactorsDlg.h"
#include "settings/StatDefaults.h"
#include "datastore/CaseReaders.h"
#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"
#include "grid/OutputTable.h"
#include "dialogs/VarListCombo.h"

namespace tb::test {
namespace {

class FactorTaskTest : public TaskTest<FactorTask> {
protected:
    std::vector<std::function<int(FactorDlg&)>> scripts;
    int dialogs = 0;

    void SetUp() override {
        ResetStatDefaults(config.statDefaults);
        doc.config = &config;
        ShowFrame(Keeping({kFactorTaskIndex},
                          [this](FactorTask& t) {
                              t.runDialog = [this](FactorDlg& dlg) {
                                  return dialogs < int(scripts.size())
                                             ? scripts[std::size_t(dialogs++)](dlg)
                                             : int(QDialog::Rejected);
                              };
                          }),
                  1000, 700);
        OpenSample("STATES.tb4");
    }
    static std::function<int(FactorDlg&)> Choose(std::set<int> vars) {
        return [=](FactorDlg& dlg) {
            auto* list = qobject_cast<QListWidget*>(dlg.Control(1012));
            dlg.OnClearAll();
            Highlight(list, vars);
            dlg.OnChosenArrow();
            dlg.Button(1)->click();
            return dlg.result();
        };
    }
    FactorDefaults& Defaults() { return config.statDefaults.factor; }
    QAbstractButton* Bar(int id) const { return BarControl<QAbstractButton>(kFactorBar, id); }
    // A click on a bar radio button, as the user makes it.
    void Press(int id) { Bar(id)->click(); }
    template <class View>
    View* Shown() {
        return dynamic_cast<View*>(task->OutputWindow(SlotOf(frame->CurrentPanel())));
    }
    static int SlotOf(int panel) {
        const int panels[] = {37, 38, 39, 47, 48, 49};
        for (int i = 0; i < 6; ++i)
            if (panels[i] == panel) return i;
        return -1;
    }
    std::string FirstLine(const tbTableView& v) const {
        return v.text.substr(0, v.text.find("\r\n"));
    }
};

std::string Number(double v) {
    return OutputNumberText(v, 3, 0, 10);
}

TEST_F(FactorTaskTest, PanelsFollowTheBar) {
    scripts = {Choose({5, 6, 7, 8, 9, 10, 11, 12})};
    ASSERT_EQ(doc.ShowTask(kFactorTaskIndex), kFactorTaskIndex);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    const FactorSolution& r = task->Results();
    ASSERT_EQ(r.factors, 3);
    EXPECT_EQ(frame->CurrentPanel(), kFactorFactorPanel);
    EXPECT_TRUE(Bar(kFactorRotatedButton)->isChecked());
    EXPECT_FALSE(Bar(kFactorStructureButton)->isEnabled());
    EXPECT_FALSE(Bar(kFactorCorrelButton)->isEnabled());
    EXPECT_TRUE(Bar(kFactorGraphButton)->isEnabled());
    EXPECT_FALSE(Bar(kFactorSelectFactors)->isVisibleTo(frame.get()));

    auto* table = Shown<FactorFactorView>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(FirstLine(*table), "Principal Axis -- After VARIMAX rotation");
    EXPECT_EQ(table->taskTitle, "Factor analysis:  Rotated Factors");
    OutputGrid& g = *table->firstGrid;
    EXPECT_EQ(Cell(g, -1, 0), "POP75");
    EXPECT_EQ(Cell(g, 1, 2), Number(r.At(r.rotated, 1, 2)));
    EXPECT_EQ(Cell(g, -1, 8), "Contribution");
    EXPECT_EQ(Cell(g, 0, 9), Number(r.percentOfTotal[0]));

    // Unrotated: the same view, rebuilt in place; the graph button needs rotated factors.
    Press(kFactorUnrotatedButton);
    EXPECT_EQ(Shown<FactorFactorView>(), table);
    EXPECT_EQ(FirstLine(*table), "Principal Axis -- Final Statistics");
    EXPECT_EQ(Cell(g, 3, -1), "Communality");
    EXPECT_EQ(Cell(g, 0, 8), Number(r.finalEigen[0]));
    EXPECT_FALSE(Bar(kFactorGraphButton)->isEnabled());
    Press(kFactorScoresButton);
    EXPECT_EQ(FirstLine(*table), "Principal Axis -- Factor Score Coefficients");
    EXPECT_EQ(Cell(g, 2, 7), Number(r.At(r.scoreCoefficients, 2, 7)));

    Press(kFactorInitialButton);
    auto* initial = Shown<FactorInitialView>();
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(FirstLine(*initial), "Principal Axis -- Initial Solution");
    EXPECT_EQ(Cell(*initial->firstGrid, 7, -1), "Factor 8");
    EXPECT_EQ(Cell(*initial->firstGrid, 1, 4), "INCOME");
    EXPECT_EQ(Cell(*initial->firstGrid, 0, 0), Number(r.initialEigen[0]));

    Press(kFactorMeansButton);
    auto* means = Shown<FactorMeanView>();
    ASSERT_NE(means, nullptr);
    EXPECT_EQ(Cell(*means->firstGrid, 0, 0), "50");
    EXPECT_EQ(Cell(*means->firstGrid, 1, 1), Number(r.mean[2]));

    Press(kFactorCorrelationButton);
    auto* corre = Shown<FactorCorreView>();
    ASSERT_NE(corre, nullptr);
    EXPECT_NE(corre->text.find("N: 50     Missing: 0\r\nCronbach's alpha:"), std::string::npos);
    EXPECT_NE(corre->text.find("LISTWISE deletion (1-tailed test)"), std::string::npos);

    Press(kFactorScreeButton);
    auto* scree = Shown<FactorScreeView>();
    ASSERT_NE(scree, nullptr);
    scree->viewport()->grab();
    EXPECT_EQ(task->Results().tableSelector, kTableNone);
    EXPECT_FALSE(Bar(kFactorGraphButton)->isEnabled());
    Shot(scree, "factor-scree.png");

    Press(kFactorRotatedButton);
    Press(kFactorGraphButton);
    auto* graph = Shown<FactorGraphView>();
    ASSERT_NE(graph, nullptr);
    graph->viewport()->grab();
    EXPECT_TRUE(Bar(kFactorSelectFactors)->isVisibleTo(frame.get()));  // three factors
    Shot(graph, "factor-graph.png");
}

// Every view is updated after a computation or Save Scores; only the view shown decides the
// Graph button, so it stays enabled on the rotated factors.
// In a full 1600 x 1000 window every table of eight variables scrolls to its last column:
// the initial solution, the correlations, the factors and the means.
TEST_F(FactorTaskTest, TablesScrollToTheirLastColumnAt1600By1000) {
    frame->resize(1600, 1000);
    QApplication::processEvents();
    scripts = {Choose({5, 6, 7, 8, 9, 10, 11, 12})};
    ASSERT_EQ(doc.ShowTask(kFactorTaskIndex), kFactorTaskIndex);
    for (int button : {kFactorInitialButton, kFactorCorrelationButton, kFactorRotatedButton,
                       kFactorMeansButton}) {
        SCOPED_TRACE(button);
        Press(button);
        QApplication::processEvents();
        auto* view = dynamic_cast<tbTableView*>(task->OutputWindow(SlotOf(frame->CurrentPanel())));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(LastColumnReachable(*frame, *view->firstGrid));
    }
}

TEST_F(FactorTaskTest, GraphButtonSurvivesRecomputeAndSaveScores) {
    scripts = {Choose({5, 6, 7, 8, 9, 10, 11, 12}), Choose({5, 6, 7, 8, 9, 10, 11, 12})};
    ASSERT_EQ(doc.ShowTask(kFactorTaskIndex), kFactorTaskIndex);
    for (int id : {kFactorInitialButton, kFactorMeansButton, kFactorCorrelationButton,
                   kFactorScreeButton, kFactorRotatedButton})
        Press(id);  // every panel has its view now
    ASSERT_EQ(frame->CurrentPanel(), kFactorFactorPanel);
    EXPECT_TRUE(Bar(kFactorGraphButton)->isEnabled());
    task->SaveScores();
    EXPECT_TRUE(Bar(kFactorGraphButton)->isEnabled());
    task->ChangeVariables();
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(Bar(kFactorGraphButton)->isEnabled());
    Press(kFactorGraphButton);
    EXPECT_NE(Shown<FactorGraphView>(), nullptr);
}

TEST_F(FactorTaskTest, RefusedComputationReopensTheDialog) {
    Defaults().byNumberOfFactors = 1;
    Defaults().numFactors = 2;
    scripts = {Choose({6, 7}), [](FactorDlg& dlg) {
                   // The choices of the refused run are offered again.
                   EXPECT_EQ(dlg.Block().matrix.listed, 2);
                   return int(QDialog::Rejected);
               }};
    doc.ShowTask(kFactorTaskIndex);
    EXPECT_NE(doc.CurrentTaskIndex(), kFactorTaskIndex);  // back to the menu
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kFactorTooMany});
    EXPECT_FALSE(task->Results().HasResults());
}

TEST_F(FactorTaskTest, ObliqueOffersStructureAndCorrelations) {
    Defaults().rotation = kRotationOblique;
    Defaults().principalComponents = kPrincipalComponents;
    scripts = {Choose({5, 6, 7, 8, 9, 10, 11, 12})};
    ASSERT_EQ(doc.ShowTask(kFactorTaskIndex), kFactorTaskIndex);
    EXPECT_TRUE(Bar(kFactorStructureButton)->isEnabled());
    EXPECT_TRUE(Bar(kFactorCorrelButton)->isEnabled());
    auto* table = Shown<FactorFactorView>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(FirstLine(*table), "Principal Components --After OBLIQUE rotation -- Pattern Matrix");
    EXPECT_EQ(table->firstGrid->GetNumberRows(), 8);  // no Contribution rows
    Press(kFactorCorrelButton);
    EXPECT_EQ(Cell(*table->firstGrid, 1, -1), "Factor 2");
    EXPECT_EQ(Cell(*table->firstGrid, 0, 0), Number(1.0));
    Press(kFactorRotatedButton);
    Press(kFactorGraphButton);
    auto* graph = Shown<FactorGraphView>();
    ASSERT_NE(graph, nullptr);
    int asked = 0;
    task->runSelectFactors = [&asked](SelectFactorsDlg& dlg) {
        ++asked;
        dlg.XEdit()->setValue(3);
        dlg.YEdit()->setValue(3);
        dlg.Button(1)->click();
        return dlg.result();
    };
    graph->OnCommand(kFactorSelectFactors, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(task->Results().graphX, 3);
    EXPECT_EQ(task->Results().graphY, 3);
    graph->viewport()->grab();
    Shot(graph, "factor-oblique-graph.png");
}

TEST_F(FactorTaskTest, SaveScoresAppendsOneVariablePerFactor) {
    Defaults().principalComponents = kPrincipalComponents;
    scripts = {Choose({6, 7, 8, 9})};
    ASSERT_EQ(doc.ShowTask(kFactorTaskIndex), kFactorTaskIndex);
    const FactorSolution& r = task->Results();
    ASSERT_EQ(r.factors, 1);
    const int before = doc.dataSet.header.NumVars();
    Shown<FactorFactorView>()->OnCommand(kFactorSaveScores, 0);
    EXPECT_EQ(reporter.Last(), kFactorScoresSaved);
    ASSERT_EQ(doc.dataSet.header.NumVars(), before + 1);
    EXPECT_TRUE(doc.IsModified());
    VarInfo info;
    ASSERT_EQ(GetVarInfo(doc.dataSet, info, before + 1), 0);
    EXPECT_EQ(info.kind, 3);
    std::string description;
    GetVarDescriptionRaw(doc.dataSet, before + 1, description);
    EXPECT_EQ(description.rfind("Factor -- Original Variables: INCOME  ,  ILLITERACY ", 0), 0u);
    std::vector<float> scores(50);
    ASSERT_EQ(GetCaseFloats(doc.dataSet, info, 1, 50, scores), 1);
    // Alabama by hand from the coefficients, means and deviations.
    std::vector<float> x(50);
    double want = 0;
    for (int j = 1; j <= 4; ++j) {
        VarInfo v;
        GetVarInfo(doc.dataSet, v, 5 + j);
        GetCaseFloats(doc.dataSet, v, 1, 50, x);
        want += r.At(r.scoreCoefficients, 0, j - 1) * (x[0] - r.mean[std::size_t(j)]) /
                r.sd[std::size_t(j)];
    }
    EXPECT_NEAR(scores[0], want, 0.0005);
    EXPECT_FLOAT_EQ(info.minimum, *std::min_element(scores.begin(), scores.end()));
    EXPECT_FLOAT_EQ(info.maximum, *std::max_element(scores.begin(), scores.end()));
    // Saving again takes the next free name and keeps the first.
    Shown<FactorFactorView>()->OnCommand(kFactorSaveScores, 0);
    ASSERT_EQ(doc.dataSet.header.NumVars(), before + 2);
    std::string first, second;
    GetVarName(doc.dataSet, before + 1, first);
    GetVarName(doc.dataSet, before + 2, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(0, 2), "Ft");
    EXPECT_EQ(second.substr(0, 2), "Ft");
}

// Oblique components: the saved scores (B = R^-1 S) have s.d. 1 and correlate as the factor
// correlations shown say; the scores are stored to the result decimals, hence 2e-3.
TEST_F(FactorTaskTest, ObliqueScoresCorrelateAsTheFactorCorrelations) {
    Defaults().rotation = kRotationOblique;
    Defaults().principalComponents = kPrincipalComponents;
    scripts = {Choose({5, 6, 7, 8, 9, 10, 11, 12})};
    ASSERT_EQ(doc.ShowTask(kFactorTaskIndex), kFactorTaskIndex);
    const FactorSolution& r = task->Results();
    const int m = r.factors;
    ASSERT_EQ(m, 3);
    const int before = doc.dataSet.header.NumVars();
    task->SaveScores();
    ASSERT_EQ(doc.dataSet.header.NumVars(), before + m);
    std::vector<std::vector<double>> z(static_cast<std::size_t>(m));
    for (int k = 0; k < m; ++k) {
        VarInfo info;
        ASSERT_EQ(GetVarInfo(doc.dataSet, info, before + 1 + k), 0);
        std::vector<float> v(50);
        ASSERT_EQ(GetCaseFloats(doc.dataSet, info, 1, 50, v), 1);
        double sum = 0, sq = 0;
        for (float x : v) sum += x;
        const double mean = sum / 50;
        for (float x : v) sq += (x - mean) * (x - mean);
        const double sd = std::sqrt(sq / 49);
        SCOPED_TRACE(k);
        EXPECT_NEAR(mean, 0.0, 2e-3);
        EXPECT_NEAR(sd, 1.0, 2e-3);
        for (float x : v) z[std::size_t(k)].push_back((x - mean) / sd);
    }
    for (int k = 0; k < m; ++k)
        for (int l = k + 1; l < m; ++l) {
            double c = 0;
            for (int i = 0; i < 50; ++i) c += z[std::size_t(k)][std::size_t(i)] * z[std::size_t(l)][std::size_t(i)];
            SCOPED_TRACE(std::to_string(k) + "," + std::to_string(l));
            EXPECT_NEAR(c / 49, r.factorCorrelations[std::size_t(k * m + l)], 2e-3);
        }
}

TEST_F(FactorTaskTest, SaveScoresLeavesCasesOutsideTheSubsetMissing) {
    scripts = {Choose({6, 7, 8, 9})};
    ASSERT_EQ(doc.ShowTask(kFactorTaskIndex), kFactorTaskIndex);
    // The setup's conditions decide which cases get a score: the Northeast (region 1) only.
    CaseMatrix& s = task->setup;
    s.conditions = 1;
    s.firstCondition = static_cast<std::int16_t>(s.listed + 1);
    ASSERT_EQ(GetVarInfo(doc.dataSet, s.vars[std::size_t(s.listed + 1)], 3), 0);
    s.conditionKind[1] = 0;
    s.rangeLow[1] = 1;
    s.rangeHigh[1] = 1;
    const int before = doc.dataSet.header.NumVars();
    task->SaveScores();
    ASSERT_GT(doc.dataSet.header.NumVars(), before);
    VarInfo score, region;
    ASSERT_EQ(GetVarInfo(doc.dataSet, score, before + 1), 0);
    ASSERT_EQ(GetVarInfo(doc.dataSet, region, 3), 0);
    std::vector<float> scores(50), regions(50);
    ASSERT_EQ(GetCaseFloats(doc.dataSet, score, 1, 50, scores), 1);
    ASSERT_EQ(GetCaseFloats(doc.dataSet, region, 1, 50, regions), 1);
    for (int c = 0; c < 50; ++c)
        EXPECT_EQ(IsMissing(scores[std::size_t(c)]), regions[std::size_t(c)] != 1) << c;
}

TEST_F(FactorTaskTest, ConvergeDialogRefusesAndContinues) {
    FactorConvergeDlg dlg("Factor Solution", 0.001f, 50, frame.get());
    EXPECT_EQ(dlg.windowTitle(), "Factor Solution");
    EXPECT_EQ(dlg.ToleranceEdit()->text(), "0.001000");
    dlg.Button(1)->click();
    EXPECT_EQ(reporter.Last(),
              "To continue, either the tolerance level or the number of iterations must be "
              "changed.");
    EXPECT_FALSE(dlg.result() == QDialog::Accepted);
    dlg.ToleranceEdit()->setText("1");
    dlg.Button(1)->click();
    EXPECT_EQ(reporter.Last(), "Tolerance level must be lower than .999999");
    dlg.ToleranceEdit()->setText("0.001");
    dlg.LimitEdit()->setValue(80);
    dlg.Button(1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Limit(), 80);
    EXPECT_FLOAT_EQ(dlg.Tolerance(), 0.001f);
}

}  // namespace
}  // namespace tb::test
