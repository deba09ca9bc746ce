// Advanced > Logistic Regression on a copy of TITANIC.tb4, offscreen: survival on class, sex
// and age through the dialog, the three tables against the result, New Rule, Save Pi, the
// non-convergence dialog, the dialog's checks and Cancel after a failed Change Variables.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "analyses/correlation/CorreUiSupport.h"
#include "analyses/common/TaskTestFixture.h"
#include "analyses/logistic/LogisticConvergeDlg.h"
#include "analyses/logistic/LogisticDlg.h"
#include "analyses/logistic/LogisticNewRuleDlg.h"
#include "analyses/logistic/LogisticTask.h"
#include "analyses/logistic/LogisticText.h"
#include "analyses/logistic/LogisticViews.h"
#include "settings/StatDefaults.h"
#include "grid/OutputTable.h"
#include "shell/ModalRunner.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"

namespace tb::test {
namespace {

constexpr int kClass = 1, kSex = 2, kAge = 3, kSurvived = 4;

using Script = std::function<int(LogisticDlg&)>;

class LogisticTaskTest : public TaskTest<LogisticTask> {
protected:
    std::vector<Script> scripts;
    int dialogs = 0;

    void SetUp() override {
        ResetStatDefaults(config.statDefaults);
        doc.config = &config;
        ShowFrame(Keeping({kLogisticTaskIndex},
                          [this](LogisticTask& t) {
                              t.runDialog = [this](LogisticDlg& dlg) {
                                  return dialogs < int(scripts.size())
                                             ? scripts[std::size_t(dialogs++)](dlg)
                                             : int(QDialog::Rejected);
                              };
                          }),
                  1000, 700);
        OpenSample("TITANIC.tb4");
    }
    static Script Choose(int dependent, std::set<int> independents) {
        return [=](LogisticDlg& dlg) {
            auto* list = qobject_cast<QListWidget*>(dlg.Control(1012));
            dlg.OnClearAll();
            Highlight(list, {dependent});
            dlg.OnDependentArrow();
            if (!independents.empty()) {
                Highlight(list, independents);
                dlg.OnIndependentArrow();
            }
            dlg.Button(1)->click();
            return dlg.result();
        };
    }
    template <class View>
    View* Panel(int panel) {
        task->SelectPanel(panel);
        return dynamic_cast<View*>(task->OutputWindow(panel - kLogisticRegressPanel));
    }
    void StartSurvival() {
        scripts = {Choose(kSurvived, {kClass, kSex, kAge})};
        ASSERT_EQ(doc.ShowTask(kLogisticTaskIndex), kLogisticTaskIndex);
        ASSERT_NE(task, nullptr);
        ASSERT_EQ(task->Result().failed, 0) << reporter.Last();
    }
};

std::string Number(double v, int decimals = 3) {
    return OutputNumberText(v, decimals, 0, 10);
}

TEST_F(LogisticTaskTest, SurvivalOnClassSexAgeFillsEveryTable) {
    StartSurvival();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    EXPECT_EQ(frame->CurrentPanel(), kLogisticRegressPanel);
    EXPECT_TRUE(BarControl<QRadioButton>(kLogisticBar, kLogisticRegressButton)->isChecked());
    EXPECT_TRUE(BarControl(kLogisticBar, kLogisticSaveButton)->isEnabled());
    EXPECT_FALSE(BarControl(kLogisticBar, kLogisticRuleButton)->isEnabled());
    const LogisticResult& r = task->Result();
    EXPECT_GT(r.iterationResult, 1);
    EXPECT_NEAR(r.b[3], 2.058, 1e-3);  // R: 2.05802

    auto* coef = Panel<LogisticRegressView>(kLogisticRegressPanel);
    ASSERT_NE(coef, nullptr);
    OutputGrid& g = *coef->firstGrid;
    const char* rows[] = {"CONSTANT", "CLASS", "SEX", "AGE"};
    for (int j = 1; j <= 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(Cell(g, -1, j - 1), rows[j - 1]);
        EXPECT_EQ(Cell(g, 0, j - 1), Number(r.b[j]));
        EXPECT_EQ(Cell(g, 1, j - 1), Number(std::sqrt(r.cov[j][j])));
        EXPECT_EQ(Cell(g, 3, j - 1), j == 1 ? "" : Number(std::exp(r.b[j])));
    }
    EXPECT_EQ(Cell(g, 2, 2), Number(0));  // sex: far beyond doubt
    EXPECT_NE(coef->text.find("Dependent Variable: SURVIVED \t\r\n(1-tailed test)"),
              std::string::npos);
    EXPECT_NE(coef->text.find("N: 2201          Missing: 0\r\n"), std::string::npos);
    EXPECT_NE(coef->text.find(LogisticIterationLine(r)), std::string::npos);
    Shot(frame.get(), "logistic-coefficients.png");

    auto* covar = Panel<LogisticCovarView>(kLogisticCovarPanel);
    ASSERT_NE(covar, nullptr);
    EXPECT_TRUE(BarControl<QRadioButton>(kLogisticBar, kLogisticCovarButton)->isChecked());
    EXPECT_EQ(Cell(*covar->firstGrid, 0, -1), "CONSTANT");
    EXPECT_EQ(Cell(*covar->firstGrid, 3, 2), Number(r.cov[3][4]));

    auto* model = Panel<LogisticModelView>(kLogisticModelPanel);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(BarControl(kLogisticBar, kLogisticRuleButton)->isEnabled());
    OutputGrid& m = *model->firstGrid;
    EXPECT_EQ(Cell(m, 0, -1), "No");
    EXPECT_EQ(Cell(m, -1, 1), "Yes");
    EXPECT_EQ(Cell(m, 0, 0), "1364");  // R's table at 0.5
    EXPECT_EQ(Cell(m, 1, 0), "126");
    EXPECT_EQ(Cell(m, 0, 1), "367");
    EXPECT_EQ(Cell(m, 1, 1), "344");
    EXPECT_EQ(Cell(m, 2, 0), Number(100.0 * 1364 / 1490));
    EXPECT_EQ(Cell(m, 2, 2), Number(100.0 * (1364 + 344) / 2201));
    EXPECT_EQ(Cell(m, 0, 2), "");
    EXPECT_NE(model->text.find("DF = 3        PROB. = 0.000"), std::string::npos);
    EXPECT_NE(model->text.find("PREDICTIONS USING 0.50 RULE"), std::string::npos);
    Shot(frame.get(), "logistic-model.png");
}

TEST_F(LogisticTaskTest, NewRuleRecountsOnlyAfterOk) {
    StartSurvival();
    auto* model = Panel<LogisticModelView>(kLogisticModelPanel);
    ASSERT_NE(model, nullptr);
    OutputGrid& m = *model->firstGrid;
    {
        ScopedModalRunner cancel([](QDialog& d) {
            auto& dlg = dynamic_cast<LogisticNewRuleDlg&>(d);
            EXPECT_EQ(dlg.RuleEdit()->text(), "0.500");
            dlg.RuleEdit()->setText("0.3");
            dlg.Button(2)->click();
            return dlg.result();
        });
        frame->ExecuteCommand(kLogisticRuleButton);
    }
    EXPECT_EQ(Cell(m, 0, 0), "1364");
    {
        ScopedModalRunner refused([this](QDialog& d) {
            auto& dlg = dynamic_cast<LogisticNewRuleDlg&>(d);
            dlg.RuleEdit()->setText("0.9995");
            dlg.Button(1)->click();
            EXPECT_EQ(reporter.Last(), "Value out of range.");
            EXPECT_FALSE(dlg.isHidden() && dlg.result() != 0);
            dlg.RuleEdit()->setText("0.3");
            dlg.Button(1)->click();
            return dlg.result();
        });
        frame->ExecuteCommand(kLogisticRuleButton);
    }
    EXPECT_EQ(task->Result().rule, 0.3f);
    EXPECT_EQ(Cell(m, 0, 0), "1211");  // R's table at 0.3
    EXPECT_EQ(Cell(m, 1, 0), "279");
    EXPECT_EQ(Cell(m, 0, 1), "281");
    EXPECT_EQ(Cell(m, 1, 1), "430");
    EXPECT_NE(model->text.find("PREDICTIONS USING 0.30 RULE"), std::string::npos);
}

TEST_F(LogisticTaskTest, SavePiAddsTheVariableAndSaysSo) {
    StartSurvival();
    const int before = doc.dataSet.header.NumVars();
    frame->ExecuteCommand(kLogisticSaveButton);
    EXPECT_EQ(reporter.Last(), "Saved Pi as variable Pi1:V3");
    EXPECT_EQ(doc.dataSet.header.NumVars(), before + 1);
    EXPECT_TRUE(doc.IsModified());
    frame->ExecuteCommand(kLogisticSaveButton);
    EXPECT_EQ(reporter.Last(), "Saved Pi as variable Pi2:V3");
}

// A limit changed while the dialog is open (as its Settings button does) holds for the
// computation after it; at the limit the non-convergence dialog asks.
TEST_F(LogisticTaskTest, IterationLimitOpensTheConvergenceDialog) {
    int asked = 0;
    ScopedModalRunner accept([&asked](QDialog& d) {
        auto& dlg = dynamic_cast<LogisticConvergeDlg&>(d);
        ++asked;
        EXPECT_EQ(dlg.ToleranceEdit()->text(), "0.006000");
        EXPECT_EQ(dlg.LimitEdit()->text(), "2");
        Shot(&dlg, "logistic-converge.png");
        dlg.Button(2)->click();
        return dlg.result();
    });
    scripts = {[this](LogisticDlg& dlg) {
        config.statDefaults.logisticIterations = 2;
        return Choose(kSurvived, {kClass, kSex, kAge})(dlg);
    }};
    ASSERT_EQ(doc.ShowTask(kLogisticTaskIndex), kLogisticTaskIndex);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(task->Result().iterationResult, -2);
    auto* coef = Panel<LogisticRegressView>(kLogisticRegressPanel);
    ASSERT_NE(coef, nullptr);
    EXPECT_NE(coef->text.find(
                  "CONVERGENCE NOT ACHIEVED for 2 iterations performed at 0.006000 tolerance"),
              std::string::npos);
}

// OK checks the dependent first: without one only its own message shows; without an
// independent the dialog says so. Either way it stays open.
TEST_F(LogisticTaskTest, DialogChecksKeepItOpen) {
    scripts = {[this](LogisticDlg& dlg) {
        auto* list = qobject_cast<QListWidget*>(dlg.Control(1012));
        Highlight(list, {kClass});
        dlg.OnIndependentArrow();
        reporter.Clear();
        dlg.Button(1)->click();
        EXPECT_EQ(reporter.Entries().size(), 1u);
        EXPECT_NE(reporter.Last(), kLogisticNoIndependent);
        EXPECT_EQ(dlg.result(), 0);
        dlg.OnClearAll();
        Highlight(list, {kSurvived});
        dlg.OnDependentArrow();
        reporter.Clear();
        dlg.Button(1)->click();
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{kLogisticNoIndependent});
        Shot(&dlg, "logistic-dialog.png");
        EXPECT_EQ(dlg.result(), 0);
        return int(QDialog::Rejected);
    }};
    doc.ShowTask(kLogisticTaskIndex);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);  // cancelled: back to the menu
}

// A failed choice reopens the dialog; Cancel then keeps the earlier results and columns.
TEST_F(LogisticTaskTest, CancelAfterFailedChangeKeepsResults) {
    StartSurvival();
    const LogisticResult before = task->Result();
    int asked = 0;  // the perfect fit shows long before the iteration limit
    ScopedModalRunner limit([&asked](QDialog& d) {
        ++asked;
        d.done(kLogisticAcceptNonConvergence);
        return d.result();
    });
    scripts.push_back(Choose(kSurvived, {kSurvived}));
    scripts.push_back([](LogisticDlg& dlg) {
        // The same choices again: the dependent and the one independent.
        EXPECT_EQ(dlg.Dependent()->text(), "SURVIVED");
        EXPECT_EQ(dlg.Independents()->count(), 1);
        return int(QDialog::Rejected);
    });
    task->ChangeVariables();
    EXPECT_EQ(dialogs, 3);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(reporter.Last(), kLogisticPerfectFit);
    EXPECT_EQ(task->Result().failed, 0);
    EXPECT_EQ(task->Result().b, before.b);
    EXPECT_EQ(task->setup.listed, 5);
    reporter.Clear();
    frame->ExecuteCommand(kLogisticSaveButton);
    EXPECT_EQ(reporter.Last(), "Saved Pi as variable Pi1:V3");
}

}  // namespace
}  // namespace tb::test
