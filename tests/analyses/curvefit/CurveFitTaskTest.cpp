// Advanced > Curve Fitting on a copy of the shipped STATES.tb4, offscreen: the dialog, the bar
// after a new choice, functions switched in the graph and in the table, the gain line, the
// residual graph, a case found by name and removed, the refused 256th removal, functions that
// X leaves undefined, and the saved residuals read back from the file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QListWidget>
#include <cmath>

#include "analyses/curvefit/CurveFitStatView.h"
#include "analyses/curvefit/CurveFitTask.h"
#include "analyses/curvefit/CurveFitTerms.h"
#include "analyses/curvefit/CurveFitText.h"
#include "analyses/curvefit/CurveFitView.h"
#include "analyses/scatter/ScatterDlg.h"
#include "analyses/scatter/ScatterLines.h"
#include "analyses/common/TaskTestFixture.h"
#include "datastore/CaseReaders.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "grid/GridCell.h"
#include "grid/OutputGrid.h"
#include "platform/qt/RecordingContext.h"
#include "shell/ModalRunner.h"
#include "dialogs/SelectOneCaseDlg.h"
#include "dialogs/VarEntryEdit.h"
#include "platform/FormatNumber.h"

namespace tb::test {
namespace {

using Lines = std::vector<std::string>;

std::string Cell(OutputGrid& grid, int col, int row) {
    GridCell cell;
    grid.GetCell(col, row, cell);
    return cell.GetText();
}

class CurveFitTaskTest : public TaskTest<CurveFitTask> {
protected:
    std::function<int(QDialog&)> answer;
    ScopedModalRunner runner{[this](QDialog& d) { return answer ? answer(d) : 0; }};

    void SetUp() override {
        config.statDefaults.resultDecimals = 3;
        doc.config = &config;
        ShowFrame(Keeping({kCurveFitTaskIndex}), 1000, 700);
        OpenSample("STATES.tb4");
    }

    void Start(const char* y, const char* x) {
        answer = [=](QDialog& d) {
            auto& dlg = dynamic_cast<ScatterDlg&>(d);
            EXPECT_EQ(dlg.TemplateId(), kCurveDialog);
            EXPECT_EQ(dlg.windowTitle(), "Curve Fitting");
            dlg.Dependent()->setText(y);
            dlg.Independent()->setText(x);
            dlg.Button(kIdOk)->click();
            return dlg.result();
        };
        ASSERT_EQ(doc.ShowTask(kCurveFitTaskIndex), kCurveFitTaskIndex);
        answer = nullptr;
        ASSERT_EQ(frame->CurrentPanel(), kCurveGraphPanel);
        ASSERT_NE(Graph(), nullptr);
    }
    CurveFitView* Graph() const { return dynamic_cast<CurveFitView*>(task->OutputWindow(0)); }
    CurveFitStatView* Table() const {
        return dynamic_cast<CurveFitStatView*>(task->OutputWindow(1));
    }
    QAbstractButton* Bar(int id) const { return BarControl<QAbstractButton>(kCurveFitBar, id); }
    bool Shown(int id) const { return Bar(id)->isVisibleTo(frame.get()); }
    Lines Draw() const {
        auto dc = MakeClientContext(1000, 700);
        dc->SetMapMode(MapMode::Twips);
        Graph()->OnDraw(*dc);
        Lines texts;
        for (const DrawOp& op : dc->Ops())
            if (op.kind == DrawOpKind::TextOut || op.kind == DrawOpKind::DrawText)
                texts.push_back(op.text);
        return texts;
    }
    static bool HasPrefix(const Lines& texts, const std::string& prefix) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    }
    static bool Has(const Lines& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void AnswerCase(const char* name) {
        answer = [=](QDialog& d) {
            auto& dlg = dynamic_cast<SelectOneCaseDlg&>(d);
            const auto items = dlg.List()->findItems(name, Qt::MatchExactly);
            EXPECT_EQ(items.size(), 1) << name;
            if (!items.empty()) items.front()->setCheckState(Qt::Checked);
            dlg.accept();
            return dlg.result();
        };
    }
    void Shot(const char* name) { SaveShot(frame.get(), name); }
};

TEST_F(CurveFitTaskTest, FunctionsSwitchedInTheGraphShowFiguresAndGain) {
    Start("LIFE_EXP", "MURDER76");
    // A new choice: data points, no function, Drop Functions, nothing to summarise or save.
    EXPECT_TRUE(Bar(kIdCurvePoints)->isChecked());
    EXPECT_TRUE(Bar(kIdCurveDropFunctions)->isChecked());
    for (int id : {kIdCurveSummary, kIdCurveResidual, kIdCurveSave})
        EXPECT_FALSE(Bar(id)->isEnabled()) << id;
    for (const CurveFunction& f : CurveFunctions()) {
        EXPECT_FALSE(Bar(f.buttonId)->isChecked()) << f.name;
        EXPECT_TRUE(Bar(f.buttonId)->isEnabled()) << f.name;  // MURDER76 is above 0
    }
    EXPECT_FALSE(Shown(kIdCurveRemove));
    EXPECT_TRUE(Shown(kIdCurveRemoveOff));
    EXPECT_FALSE(HasPrefix(Draw(), "R-Squared"));

    Bar(1364)->click();  // Linear
    Lines texts = Draw();
    EXPECT_TRUE(HasPrefix(texts, "R-Squared = 0.610     F = ")) << testing::PrintToString(texts);
    EXPECT_TRUE(HasPrefix(texts, "R-Squared") && !HasPrefix(texts, "Significance of"));
    for (int id : {kIdCurveSummary, kIdCurveResidual, kIdCurveSave})
        EXPECT_TRUE(Bar(id)->isEnabled()) << id;
    Bar(1365)->click();  // Square
    texts = Draw();
    EXPECT_TRUE(HasPrefix(texts, "Significance of Square  F = ")) << testing::PrintToString(texts);
    EXPECT_EQ(task->rec.terms, (std::vector<int>{kCurveLinear, kCurveSquare}));
    Shot("curve-graph.png");

    // The residual graph spans the residual range of the fit.
    Bar(kIdCurveResidual)->click();
    EXPECT_TRUE(Graph()->ResidualMode());
    EXPECT_EQ(Graph()->title, kCurveResidualTitle);
    Draw();
    EXPECT_LE(Graph()->plot.scales.yMin, task->rec.residualMin);
    EXPECT_GE(Graph()->plot.scales.yMax, task->rec.residualMax);
    EXPECT_LT(Graph()->plot.scales.yMin, 0);
    EXPECT_FALSE(Bar(kIdCurveFindCase)->isEnabled());
    Shot("curve-residual.png");

    // Both functions off again: no curve, nothing below the plot.
    Bar(kIdCurvePoints)->click();
    Bar(1364)->click();
    Bar(1365)->click();
    EXPECT_EQ(task->rec.mask, 0);
    EXPECT_FALSE(HasPrefix(Draw(), "R-Squared"));
    EXPECT_FALSE(Bar(kIdCurveSummary)->isEnabled());
    EXPECT_TRUE(reporter.Texts().empty()) << reporter.Last();
}

TEST_F(CurveFitTaskTest, TableFollowsTheFunctionsAndLeavesWithTheLast) {
    Start("LIFE_EXP", "MURDER76");
    Bar(1366)->click();  // Cube
    Bar(1364)->click();  // Linear
    Bar(kIdCurveSummary)->click();
    ASSERT_EQ(frame->CurrentPanel(), kCurveStatPanel);
    ASSERT_NE(Table(), nullptr);
    const std::string text = Table()->text;
    EXPECT_EQ(text.rfind("Curve Fitting\r\nDependent Variable: LIFE_EXP \t\r\n", 0), 0u) << text;
    OutputGrid& g = *Table()->firstGrid;
    EXPECT_EQ(Cell(g, -1, 0), "Linear");
    EXPECT_EQ(Cell(g, -1, 1), "Cube");
    EXPECT_EQ(Cell(g, 4, -1), "Prob.");
    // A function switched on in the table refits and rebuilds it.
    Bar(1367)->click();  // Log
    EXPECT_EQ(Cell(g, -1, 2), "Log");
    Shot("curve-table.png");
    // In a full 1600 x 1000 window the table scrolls to its Prob. column.
    frame->resize(1600, 1000);
    QApplication::processEvents();
    EXPECT_TRUE(LastColumnReachable(*frame, g));
    frame->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_TRUE(LastColumnReachable(*frame, g));
    for (int id : {1364, 1366, 1367}) Bar(id)->click();
    EXPECT_EQ(frame->CurrentPanel(), kCurveGraphPanel);
    EXPECT_TRUE(Bar(kIdCurvePoints)->isChecked());
    EXPECT_FALSE(Bar(kIdCurveSummary)->isChecked());
    EXPECT_TRUE(reporter.Texts().empty()) << reporter.Last();
}

TEST_F(CurveFitTaskTest, CaseFoundByNameIsRemovedAndCountsAsMissing) {
    Start("LIFE_EXP", "MURDER76");
    Bar(1364)->click();
    AnswerCase("Alabama");
    Bar(kIdCurveFindCase)->click();
    answer = nullptr;
    ASSERT_TRUE(task->caseIdentified);
    EXPECT_TRUE(Bar(kIdCurveFindCase)->isChecked());
    EXPECT_TRUE(Shown(kIdCurveRemove));
    EXPECT_FALSE(Shown(kIdCurveRemoveOff));
    Lines texts = Draw();
    EXPECT_TRUE(Has(texts, "Alabama"));
    EXPECT_TRUE(Has(texts, "X  =  " + FormatNumber(15.1f, 1, 10)));
    Shot("curve-case.png");

    Bar(kIdCurveRemove)->click();
    EXPECT_FALSE(task->caseIdentified);
    EXPECT_EQ(task->rec.removed.Count(), 1);
    EXPECT_EQ(task->rec.summary.missing, 1);
    EXPECT_TRUE(HasPrefix(Draw(), "R-Squared"));
    EXPECT_NE(CurveFigureLine(task->rec, 3, false).find("N = 49     Missing = 1"),
              std::string::npos);
    EXPECT_FALSE(Shown(kIdCurveRemove));

    // A click far from every point identifies nothing.
    Graph()->PickAt(-100000, 100000);
    EXPECT_FALSE(task->caseIdentified);
    EXPECT_TRUE(reporter.Texts().empty()) << reporter.Last();
}

TEST_F(CurveFitTaskTest, TheRemovalAfter255IsRefused) {
    Start("LIFE_EXP", "MURDER76");
    for (std::int32_t c = 1000; task->rec.removed.Count() < 255; ++c) task->rec.removed.Add(c);
    AnswerCase("Alaska");
    Bar(kIdCurveFindCase)->click();
    ASSERT_TRUE(task->caseIdentified);
    Bar(kIdCurveRemove)->click();
    EXPECT_EQ(reporter.Texts(), Lines{kNoMoreDeletions});
    EXPECT_EQ(task->rec.removed.Count(), 255);
    EXPECT_TRUE(task->caseIdentified);
}

TEST_F(CurveFitTaskTest, NegativeXDisablesFunctionsOrDropsCases) {
    Start("LIFE_EXP", "LON");              // every longitude lies below 0
    EXPECT_FALSE(Bar(1367)->isEnabled());  // Log
    EXPECT_FALSE(Bar(1370)->isEnabled());  // Sq.root
    EXPECT_TRUE(Bar(1371)->isEnabled());   // Recipro.
    Bar(1364)->click();
    EXPECT_EQ(task->rec.summary.weightedN, 50);
    Bar(kIdCurveDropCases)->click();
    EXPECT_EQ(task->rec.drop, CurveDrop::Cases);
    EXPECT_EQ(task->rec.mask, 0);
    EXPECT_FALSE(Bar(1364)->isChecked());
    EXPECT_EQ(task->rec.summary.missing, 50);
    // The message says why: the chosen functions dropped every case.
    EXPECT_EQ(reporter.Texts(),
              Lines{std::string(kTooFewCases) +
                    "\r\n50 cases with X <= 0 were dropped for the chosen functions (logarithm, "
                    "square root, reciprocal)."});
    EXPECT_TRUE(Has(Draw(), kTooFewCases));
}

TEST_F(CurveFitTaskTest, SavedResidualsMatchTheFit) {
    Start("LIFE_EXP", "MURDER76");
    Bar(1364)->click();
    Bar(1367)->click();  // Linear and Log
    DataSetFile& f = doc.dataSet;
    const int before = f.header.NumVars();
    Bar(kIdCurveSave)->click();
    ASSERT_EQ(f.header.NumVars(), before + 1);
    std::string name;
    ASSERT_EQ(GetVarName(f, before + 1, name), 0);
    EXPECT_EQ(reporter.Texts(), Lines{std::string(kCurveSavedResidual) + name});
    EXPECT_EQ(name.rfind("Rs", 0), 0u);
    EXPECT_TRUE(doc.IsModified());

    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(f, info, rec, before + 1), 0);
    EXPECT_EQ(rec.kind, 3);
    EXPECT_EQ(rec.width, 3);
    EXPECT_EQ(rec.minimum, task->rec.residualMin);
    EXPECT_EQ(rec.maximum, task->rec.residualMax);
    std::vector<float> values(50);
    ASSERT_EQ(GetCaseFloats(f, info, 1, 50, values), 1);
    const CaseMatrix& m = task->setup;
    for (int c = 1; c <= 50; ++c) {
        double fitted = 0;
        ASSERT_TRUE(task->rec.Fitted(m.Col(2)[c], fitted));
        EXPECT_NEAR(values[std::size_t(c - 1)], m.Col(1)[c] - fitted, 0.0005 + 1e-6) << c;
    }
    // The same dependent again: another name.
    reporter.Clear();
    Bar(kIdCurveSave)->click();
    std::string second;
    ASSERT_EQ(GetVarName(f, before + 2, second), 0);
    EXPECT_NE(second, name);
}

}  // namespace
}  // namespace tb::test
