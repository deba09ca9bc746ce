// Basic > Scatterplot on a copy of the shipped STATES.tb4, offscreen: the dialog, the drawn
// line and statistics, the outlier, removals, finding a state by name, cases on one spot, and
// a subset too small for a probability.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "analyses/common/TaskTestFixture.h"
#include "analyses/scatter/ScatterDlg.h"
#include "analyses/scatter/ScatterTask.h"
#include "analyses/scatter/ScatterView.h"
#include "settings/ConfigRecord.h"
#include "datastore/CaseConditions.h"
#include "platform/CNumber.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "dialogs/SelectOneCaseDlg.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VariablesUsedDlg.h"

namespace tb::test {
namespace {

using Lines = std::vector<std::string>;

class ScatterTaskTest : public TaskTest<ScatterTask> {
protected:
    std::function<int(QDialog&)> answer;
    ScopedModalRunner runner{[this](QDialog& d) { return answer ? answer(d) : 0; }};

    void SetUp() override {
        config.statDefaults.resultDecimals = 3;
        doc.config = &config;
        ShowFrame(Keeping({kScatterTaskIndex}), 1000, 700);
        OpenSample("STATES.tb4");
    }

    // Starts the task on y against x; `extra` edits the block before OK.
    void Start(const char* y, const char* x, std::function<void(VarSelection&)> extra = {}) {
        answer = [=, this](QDialog& d) {
            auto& dlg = dynamic_cast<ScatterDlg&>(d);
            EXPECT_EQ(dlg.TemplateId(), kScatterDialog);
            EXPECT_EQ(dlg.windowTitle(), "Scatterplot");
            dlg.Dependent()->setText(y);
            Shot("h37-dialog.png", &dlg);
            dlg.Independent()->setText(x);
            if (extra) extra(dlg.Block());
            dlg.Button(kIdOk)->click();
            return dlg.result();
        };
        ASSERT_EQ(doc.ShowTask(kScatterTaskIndex), kScatterTaskIndex);
        answer = nullptr;
        ASSERT_EQ(frame->CurrentPanel(), kScatterPanel);
        ASSERT_NE(View(), nullptr);
    }
    ScatterView* View() const { return dynamic_cast<ScatterView*>(task->OutputWindow(0)); }
    QAbstractButton* Bar(int id) const { return BarControl<QAbstractButton>(kScatterBar, id); }
    Lines Draw() const {
        auto dc = MakeClientContext(1000, 700);
        dc->SetMapMode(MapMode::Twips);
        View()->OnDraw(*dc);
        Lines texts;
        for (const DrawOp& op : dc->Ops())
            if (op.kind == DrawOpKind::TextOut || op.kind == DrawOpKind::DrawText)
                texts.push_back(op.text);
        return texts;
    }
    static bool Has(const Lines& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static bool HasPrefix(const Lines& texts, const std::string& prefix) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    }
    static bool HasSuffix(const Lines& texts, const std::string& suffix) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.size() >= suffix.size() &&
                   t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0;
        });
    }
    // Pearson r of the loaded block, computed the plain way.
    double PlainR() const {
        const CaseMatrix& m = task->setup;
        double n = 0, sx = 0, sy = 0;
        for (int j = 1; j <= m.Count(); ++j)
            if (m.Col(0)[j] != 0 && m.Col(1)[j] > -1e20f)
                n += 1, sx += m.Col(2)[j], sy += m.Col(1)[j];
        double sxy = 0, sxx = 0, syy = 0;
        for (int j = 1; j <= m.Count(); ++j) {
            if (m.Col(0)[j] == 0 || m.Col(1)[j] < -1e20f) continue;
            const double dx = m.Col(2)[j] - sx / n, dy = m.Col(1)[j] - sy / n;
            sxy += dx * dy, sxx += dx * dx, syy += dy * dy;
        }
        return sxy / std::sqrt(sxx * syy);
    }
    // Ticks the case of that name in the Select One Case dialog.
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
    // With TABULOR_SHOT=<folder>, a picture of the frame for looking at it.
    void Shot(const char* name, QWidget* w = nullptr) {
        if (w && ShotsWanted()) w->show();
        SaveShot(w ? w : frame.get(), name);
    }
};

TEST_F(ScatterTaskTest, LineAndStatisticsFollowTheSettings) {
    struct Case {
        const char* name;
        int regLine, showProbability;
    };
    for (const Case c : {Case{"line, no probability", 1, 0}, Case{"no line, probability", 0, 1}}) {
        SCOPED_TRACE(c.name);
        config.SetScatterRegLineOn(c.regLine);
        config.SetScatterShowsProbability(c.showProbability);
        Start("MURDER76", "ILLITERACY");
        const ScatterStats& s = task->stats;
        ASSERT_EQ(s.pass, 2);
        EXPECT_EQ(Bar(kIdRegLine)->isChecked(), c.regLine == 1);
        EXPECT_NEAR(s.r, PlainR(), 1e-9);
        EXPECT_EQ(s.sums.n, 50);
        const Lines texts = Draw();
        EXPECT_TRUE(Has(texts, ScatterStatsLine(s, 3, c.showProbability, false)));
        const std::string expected =
            c.showProbability ? "r = 0.703**     Prob. = 0.000 (1-tailed)     N = 50     Missing = 0"
                              : "r = 0.703**     N = 50     Missing = 0";
        EXPECT_TRUE(Has(texts, expected)) << testing::PrintToString(texts);
        EXPECT_EQ(Has(texts, ScatterEquationLine(s.intercept, s.slope, 3)), c.regLine == 1);
        EXPECT_TRUE(Has(texts, "I L L I T E R A C Y"));
        if (c.regLine) {
            Bar(kIdResiduals)->click();
            Shot("h37-line.png");
        }
        doc.ShowTask(1);
    }
    EXPECT_TRUE(reporter.Texts().empty()) << reporter.Last();
}

TEST_F(ScatterTaskTest, OutlierRemovedChangesR) {
    Start("MURDER76", "ILLITERACY");
    ScatterStats& s = task->stats;
    const double without = s.rIfRemoved;
    const std::string outlier = s.outlierName.data();
    ASSERT_NE(outlier, "(no data)");
    Bar(kIdOutlier)->click();
    EXPECT_EQ(s.outlierShown, 1);
    EXPECT_TRUE(Bar(kIdRemove)->isVisibleTo(frame.get()));
    EXPECT_FALSE(Bar(kIdRemoveOff)->isVisibleTo(frame.get()));
    Lines texts = Draw();
    EXPECT_TRUE(Has(texts, outlier));
    EXPECT_TRUE(HasPrefix(texts, "if Removed = " + FormatFixed(without, 3)));
    EXPECT_FALSE(HasPrefix(texts, "Multiple Cases"));
    Shot("h37-outlier.png");

    View()->OnCommand(kIdRemove, 0);
    EXPECT_EQ(s.removed.Count(), 1);
    EXPECT_EQ(s.pass, 2);
    EXPECT_NEAR(s.r, without, 1e-6);
    EXPECT_EQ(s.missing, 1);
    EXPECT_EQ(s.outlierShown, 0);
    EXPECT_FALSE(Bar(kIdOutlier)->isChecked());
    EXPECT_FALSE(Bar(kIdRemove)->isVisibleTo(frame.get()));
    texts = Draw();
    EXPECT_TRUE(HasPrefix(texts, "r = " + FormatFixed(without, 3)));
    EXPECT_TRUE(HasSuffix(texts, "N = 49     Missing = 1")) << testing::PrintToString(texts);
    EXPECT_NE(std::string(s.outlierName.data()), outlier);  // a new outlier
    EXPECT_TRUE(reporter.Texts().empty()) << reporter.Last();
}

TEST_F(ScatterTaskTest, FindCaseByNameAndCasesOnOneSpot) {
    Start("DIVISION", "REGION");
    // Arizona shares its spot (West, Mountain) with the seven other Mountain states.
    AnswerCase("Arizona");
    Bar(kIdFindCase)->click();
    ScatterStats& s = task->stats;
    EXPECT_EQ(s.caseSelected, 1);
    EXPECT_TRUE(Bar(kIdFindCase)->isChecked());
    EXPECT_EQ(View()->selected.name, "Arizona");
    Lines texts = Draw();
    EXPECT_TRUE(Has(texts, "Multiple Cases(8)"));
    EXPECT_TRUE(Has(texts, "Arizona"));
    EXPECT_TRUE(Has(texts, "X  =  4"));
    EXPECT_TRUE(Has(texts, "Y  =  8"));
    Shot("h37-case.png");
    {
        // The box stays left of the stacked y title (the letters of DIVISION), its long lines
        // broken between words; in a narrow window too.
        for (int width : {1000, 520}) {
            SCOPED_TRACE(width);
            auto dc = MakeClientContext(width, 700);
            dc->SetMapMode(MapMode::Twips);
            View()->OnDraw(*dc);
            const int d = View()->digitWidth;
            const int titleLeft = View()->plot.plot.left - 3 * d - d;
            int boxRight = 0, boxTexts = 0;
            for (const DrawOp& op : dc->Ops()) {
                const bool boxText = op.text.rfind("Multiple", 0) == 0 ||
                                     op.text == "Arizona" || op.text.rfind("X  =", 0) == 0 ||
                                     op.text.rfind("if Removed", 0) == 0 ||
                                     op.text.rfind("New r", 0) == 0;
                if (!boxText) continue;
                ++boxTexts;
                boxRight = std::max(boxRight, op.kind == DrawOpKind::DrawText
                                                  ? op.rect.right
                                                  : op.points[0].x + dc->TextExtent(op.text).cx);
            }
            EXPECT_EQ(boxTexts, 5);
            EXPECT_LT(boxRight, titleLeft);
        }
    }

    // Clicking the case again ends the selection; a click on Alaska's point picks it.
    Bar(kIdFindCase)->click();
    EXPECT_EQ(s.caseSelected, 0);
    EXPECT_FALSE(Bar(kIdRemove)->isVisibleTo(frame.get()));
    View()->plot.SetupArea(*MakeClientContext(1000, 700), *View(), 0);
    View()->PickAt(View()->plot.X(4), View()->plot.Y(9));
    EXPECT_EQ(s.caseSelected, 1);
    EXPECT_EQ(View()->selected.name, "Alaska");  // the first of the Pacific states
    EXPECT_EQ(View()->selected.x, 4);
    EXPECT_EQ(View()->selected.y, 9);
    EXPECT_TRUE(Has(Draw(), "Multiple Cases(5)"));
    // Far outside the plot nothing is picked.
    View()->PickAt(-100000, 100000);
    EXPECT_EQ(s.caseSelected, 0);
    EXPECT_TRUE(reporter.Texts().empty()) << reporter.Last();
}

TEST_F(ScatterTaskTest, TheRemovalAfter255IsRefused) {
    Start("MURDER76", "ILLITERACY");
    ScatterStats& s = task->stats;
    for (std::int32_t c = 1000; s.removed.Count() < 255; ++c) s.removed.Add(c);
    Bar(kIdOutlier)->click();
    View()->OnCommand(kIdRemove, 0);
    EXPECT_EQ(reporter.Texts(), Lines{kNoMoreDeletions});
    EXPECT_EQ(s.removed.Count(), 255);
    EXPECT_EQ(s.outlierShown, 1);
    EXPECT_EQ(s.pass, 2);
}

TEST_F(ScatterTaskTest, ThreeStatesHaveNoProbabilityThenTooFewCases) {
    const int pop = 5;  // POP75
    Start("MURDER76", "ILLITERACY", [&](VarSelection& b) {
        // The three states of at least 12 million: California, New York, Texas.
        CaseMatrix& m = b.matrix;
        const int k = ConditionEntry(m, 1);
        ASSERT_EQ(GetVarInfo(*b.dataSet, m.vars[std::size_t(k)], pop), 0);
        m.conditions = 1;
        m.conditionKind[1] = 0;
        m.rangeLow[1] = 12000;
        m.rangeHigh[1] = 1e9f;
    });
    ScatterStats& s = task->stats;
    ASSERT_EQ(s.validCases, 3);
    EXPECT_GT(s.r, 0.95);
    EXPECT_EQ(s.probability, -1);
    Lines texts = Draw();
    EXPECT_TRUE(Has(texts, "[Subset]"));
    EXPECT_TRUE(HasPrefix(texts, "r = "));
    const auto line = std::find_if(texts.begin(), texts.end(),
                                   [](const std::string& t) { return t.rfind("r = ", 0) == 0; });
    EXPECT_EQ(line->find('*'), std::string::npos) << *line;
    EXPECT_NE(line->find("Too Few Cases"), std::string::npos) << *line;
    EXPECT_TRUE(reporter.Texts().empty());

    // Taking one out leaves two: told once, then only a note in the view.
    Bar(kIdOutlier)->click();
    View()->OnCommand(kIdRemove, 0);
    EXPECT_EQ(reporter.Texts(), Lines{kTooFewCases});
    texts = Draw();
    Draw();
    EXPECT_TRUE(Has(texts, kTooFewCases));
    EXPECT_FALSE(HasPrefix(texts, "r = "));
    EXPECT_EQ(reporter.Texts(), Lines{kTooFewCases});
}

TEST_F(ScatterTaskTest, DialogRefusesTextAndKeepsTheFailingRole) {
    answer = [&](QDialog& d) {
        auto& dlg = dynamic_cast<ScatterDlg&>(d);
        dlg.Dependent()->setText("NAME");  // a text variable
        dlg.Independent()->setText("INCOME");
        dlg.Button(kIdOk)->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(reporter.Texts().size(), 1u);
        // The arrow puts the highlighted list variable into the current role.
        dlg.List()->setCurrentRow(4);
        dlg.Button(kIdDependentArrow)->click();
        EXPECT_EQ(dlg.Dependent()->text(), "POP75");
        dlg.Button(kIdXyClearAll)->click();
        EXPECT_EQ(dlg.Independent()->text(), "");
        dlg.Dependent()->setText("POP75");
        dlg.Independent()->setText("INCOME");
        dlg.Button(kIdOk)->click();
        return dlg.result();
    };
    ASSERT_EQ(doc.ShowTask(kScatterTaskIndex), kScatterTaskIndex);
    EXPECT_EQ(task->setup.listed, 2);
    EXPECT_EQ(task->setup.vars[1].number, 5);
    EXPECT_EQ(task->setup.vars[2].number, 6);
    EXPECT_EQ(task->stats.pass, 2);

    // Change Variables opens on the saved choice; Cancel keeps everything.
    answer = [&](QDialog& d) {
        auto& dlg = dynamic_cast<ScatterDlg&>(d);
        EXPECT_EQ(dlg.Dependent()->text(), "POP75");
        EXPECT_EQ(dlg.Independent()->text(), "INCOME");
        dlg.reject();
        return dlg.result();
    };
    task->ChangeVariables();
    EXPECT_EQ(task->setup.vars[2].number, 6);
    Shot("h37-view.png");

    // Variables Used shows the task's variables; the picture copy carries the statistics.
    std::string used;
    answer = [&](QDialog& d) {
        used = dynamic_cast<VariablesUsedDlg&>(d).Text();
        return 0;
    };
    EXPECT_TRUE(View()->OnCommand(kCmdVariableInfo, 0));
    EXPECT_NE(used.find("POP75"), std::string::npos) << used;
    EXPECT_NE(used.find("INCOME"), std::string::npos) << used;
    EXPECT_TRUE(View()->PictureSvg(0).contains("N = 50"));
}

TEST_F(ScatterTaskTest, ResidualsOfAPerfectLine) {
    // Y and X the same variable: every point lies on the line.
    Start("INCOME", "INCOME");
    ASSERT_EQ(task->stats.pass, 2);
    EXPECT_EQ(task->stats.residualRange, 0);
    Bar(kIdResiduals)->click();
    EXPECT_EQ(reporter.Texts(), Lines{kNoResiduals});
}

}  // namespace
}  // namespace tb::test

namespace tb::test {
namespace {

// Exhibra on the screens of a classroom: the scatterplot opens at its origin, whole, with the
// statistics line and the line's equation inside the window and nothing to scroll to.
TEST_F(ScatterTaskTest, ExhibraOpensAtItsOriginWithItsLinesWhole) {
    struct Screen {
        const char* name;
        int width, height;  // the screen; the main window's client is a title bar less
    };
    const Screen screens[] = {{"projector 1024x768", 1024, 768},
                              {"projector 800x600", 800, 600},
                              {"1080p laptop at 200 %", 960, 540},
                              {"640x480", 640, 480}};
    config.SetScatterRegLineOn(1);
    config.SetScatterShowsProbability(1);
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        ScopedScreenMetrics metrics({96, 96, screen.width, screen.height});
        frame->SetPresentationMode(true);
        frame->showNormal();
        frame->resize(screen.width, screen.height - 23);
        QApplication::processEvents();
        answer = [](QDialog& d) {  // the Exhibra form of the dialog
            auto& dlg = dynamic_cast<ScatterDlg&>(d);
            dlg.Dependent()->setText("MURDER76");
            dlg.Independent()->setText("ILLITERACY");
            dlg.Button(kIdOk)->click();
            return dlg.result();
        };
        ASSERT_EQ(doc.ShowTask(kScatterTaskIndex), kScatterTaskIndex);
        answer = nullptr;
        ASSERT_NE(View(), nullptr);
        ScatterView& view = *View();
        view.grab();  // the first drawing measures what it reaches
        view.grab();
        QScrollBar* bar = view.horizontalScrollBar();
        EXPECT_EQ(bar->value(), 0) << "opens at its origin";
        const int width = view.viewport()->width();
        auto dc = MakeClientContext(width, view.viewport()->height());
        dc->SetMapMode(MapMode::Twips);
        view.OnDraw(*dc);
        const ScatterStats& s = task->stats;
        int lines = 0;
        for (const DrawOp& op : dc->Ops()) {
            if (op.kind != DrawOpKind::TextOut) continue;
            if (op.text != ScatterStatsLine(s, 3, true, true) &&
                op.text != ScatterEquationLine(s.intercept, s.slope, 3))
                continue;
            ++lines;
            SCOPED_TRACE(op.text);
            dc->SelectFont(op.font);
            const int half = dc->TextExtent(op.text).cx / 2;
            const int left = dc->LogicalToDevice(DcPoint{op.points[0].x - half, 0}).x;
            const int right = dc->LogicalToDevice(DcPoint{op.points[0].x + half, 0}).x;
            EXPECT_GE(left, 0);
            EXPECT_LE(right, width) << "read whole without scrolling";
        }
        // The plot's frame and its last x label are inside the window too.
        for (const DrawOp& op : dc->Ops()) {
            if (op.kind == DrawOpKind::Rectangle) {
                EXPECT_LE(dc->LogicalToDevice(DcPoint{op.rect.right, 0}).x, width);
            }
            if (op.kind == DrawOpKind::TextOut && op.text == "3") {
                dc->SelectFont(op.font);
                const int half = dc->TextExtent(op.text).cx / 2;
                EXPECT_LE(dc->LogicalToDevice(DcPoint{op.points[0].x + half, 0}).x, width);
            }
        }
        EXPECT_EQ(lines, 2);
        Shot("h130-exhibra-scatter.png");
        doc.ShowTask(1);
    }
}

}  // namespace
}  // namespace tb::test
