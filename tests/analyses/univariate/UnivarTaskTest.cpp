// Basic > Univariate on copies of the shipped STATES.tb4 and TITANIC.tb4, offscreen: the
// dialog from the graphical menu, the first panel, the views against the frequency builder,
// the bar selection, printing to PDF and the table's copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "grid/PdfText.h"
#include "platform/qt/DrawTestSupport.h"
#include "views/RtfReader.h"
#include "analyses/common/TaskTestFixture.h"
#include "analyses/univariate/UnivarBarView.h"
#include "analyses/univariate/UnivarDlg.h"
#include "analyses/univariate/UnivarPieView.h"
#include "analyses/univariate/UnivarSummary.h"
#include "analyses/univariate/UnivarTableView.h"
#include "analyses/univariate/UnivarTask.h"
#include "datastore/CaseConditions.h"
#include "datastore/StoreCaseSource.h"
#include "grid/OutputGrid.h"
#include "platform/CNumber.h"
#include "platform/FormatNumber.h"
#include "platform/qt/PrintSetup.h"
#include "platform/qt/RecordingContext.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "dialogs/SettingsDialogs.h"
#include "dialogs/StatDefaultsSheet.h"
#include "dialogs/VarEntryEdit.h"
#include "settings/ConfigRecord.h"
#include "shell/DlgControlIds.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;
constexpr int kUnivariateCommand = 32797;

std::vector<const DrawOp*> Find(const RecordingContext& dc, DrawOpKind kind) {
    std::vector<const DrawOp*> out;
    for (const DrawOp& op : dc.Ops())
        if (op.kind == kind) out.push_back(&op);
    return out;
}

bool Drawn(const RecordingContext& dc, const std::string& text) {
    for (const DrawOp& op : dc.Ops())
        if (op.text == text) return true;
    return false;
}

class UnivarTaskTest : public TaskFrameTest {
protected:
    std::vector<int> templates;  // of the dialogs run

    void SetUp() override {
        ShowFrame([](int index, CTabulorDoc& d) { return MakeTask(index, d); }, 1000, 700);
    }
    void Open(const char* name) {
        OpenSample(name);
        doc.ShowTask(1);
    }
    // Runs the task from the graphical menu's command, typing `variable` in the dialog.
    ModalRunner Typing(const std::string& variable, bool ok = true) {
        return [this, variable, ok](QDialog& d) {
            auto* dlg = qobject_cast<UnivarDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            templates.push_back(dlg->TemplateId());
            dlg->Entry()->setText(QString::fromStdString(variable));
            dlg->Button(ok ? kIdOk : kIdCancel)->click();
            return dlg->result();
        };
    }
    // With TABULOR_SHOT=<folder>, a picture of the frame for looking at it.
    void Shot(const char* name) const {
        QApplication::processEvents();
        SaveShot(frame.get(), name);
    }
    UnivarTask* Task() const { return dynamic_cast<UnivarTask*>(doc.CurrentTask()); }
    template <class View>
    View* ViewOf(int panel) const {
        return dynamic_cast<View*>(Task()->OutputWindow(panel - kUnivarPiePanel));
    }
    QPushButton* BarButton(int id) const { return BarControl(kUnivarBar, id); }
    // The builder's own table for the task's setup.
    FreqTable Reference() {
        FreqTable t;
        t.var = Task()->setup.vars[1];
        StoreCaseSource source(doc.dataSet);
        EXPECT_EQ(BuildFrequencies(source, Task()->setup, t), 0);
        return t;
    }
    std::string TableCopy(bool rich) const {
        return ViewOf<UnivarTableView>(kUnivarTablePanel)->BuildExportText(rich);
    }
};

TEST_F(UnivarTaskTest, FromTheMenuThePieThenEveryViewAgreesWithTheBuilder) {
    Open("STATES.tb4");
    ScopedModalRunner runner(Typing("REGION"));
    ASSERT_TRUE(frame->ExecuteCommand(kUnivariateCommand));
    ASSERT_NE(Task(), nullptr);
    EXPECT_EQ(templates, std::vector<int>{kUnivarDialog});
    EXPECT_EQ(frame->CurrentPanel(), kUnivarPiePanel);
    EXPECT_TRUE(BarButton(kCmdUnivarPie)->isChecked());
    EXPECT_TRUE(BarButton(kCmdUnivarBarCum)->isEnabled());
    const FreqTable ref = Reference();
    const FreqTable& t = Task()->Result().freq;
    ASSERT_EQ(t.N, 50);
    EXPECT_EQ(t.counts, ref.counts);
    EXPECT_EQ(t.mean, ref.mean);

    // The pie: a legend row and a slice per region, the total, the caption.
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    auto* pie = ViewOf<UnivarPieView>(kUnivarPiePanel);
    pie->OnDraw(dc);
    EXPECT_EQ(Find(dc, DrawOpKind::Pie).size(), 4u);
    for (const char* text : {"Northeast", "1)", "South", "TOTAL  (N)", "50", "Freq.", "% "})
        EXPECT_TRUE(Drawn(dc, text)) << text;
    EXPECT_TRUE(Drawn(dc, CFormat("%.1f", static_cast<double>(ref.percents[2]))));
    EXPECT_FALSE(Drawn(dc, "[Subset]"));
    Shot("univar-pie.png");

    // The summary: headings, one row per region with the builder's numbers, the statistics.
    ASSERT_TRUE(frame->ExecuteCommand(kCmdUnivarSummary));
    EXPECT_EQ(frame->CurrentPanel(), kUnivarTablePanel);
    EXPECT_TRUE(BarButton(kCmdUnivarSummary)->isChecked());
    Shot("univar-summary.png");
    const std::string plain = TableCopy(false);
    EXPECT_EQ(plain.rfind("REGION -- Census region\r\n", 0), 0u) << plain;
    EXPECT_NE(plain.find("Category\tFreq.\t%\tCum.%\tZ-Score\r\n"), std::string::npos) << plain;
    const char* names[] = {"", "Northeast", "South", "N Central", "West"};
    for (int i = 1; i <= 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string row =
            CFormat("%2d) %s\t%.0f\t%.1f\t%.1f\t%s\r\n", i, names[i], double(ref.counts[k]),
                    double(ref.percents[k]), double(ref.cumPercents[k]),
                    CFormat("%.3f", double(ref.zScores[k])).c_str());
        EXPECT_NE(plain.find(row), std::string::npos) << row << plain;
    }
    EXPECT_NE(plain.find("Mean:\t" + CFormat("%.3f", ref.mean) + "\tStd.Dev.:\t" +
                         CFormat("%.3f", ref.stdDev) + "\tN:\t50\r\n"),
              std::string::npos)
        << plain;
    EXPECT_EQ(plain.find("confidence interval"), std::string::npos);  // N = 50
    const RtfReading rich = ReadRtf(TableCopy(true));
    ASSERT_TRUE(rich.wellFormed) << rich.problem;
    EXPECT_EQ(rich.text, plain);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// Every z-score shows the result decimals, 3, however near the mean its category lies
// (DIVISION 5 and CLASS 3 lie within 0.1 standard deviations). Expected from the samples'
// source tables by univar_expected.py (univar_expected.txt).
TEST_F(UnivarTaskTest, EveryZScoreShowsTheResultDecimals) {
    struct Case {
        const char* sample;
        const char* variable;
        std::vector<std::string> z;
    };
    const std::vector<Case> cases = {
        {"STATES.tb4", "DIVISION",
         {"-1.590", "-1.211", "-0.833", "-0.454", "-0.076", "0.303", "0.681", "1.060", "1.438"}},
        {"TITANIC.tb4", "CLASS", {"-1.867", "-0.923", "0.021", "0.965"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        Open(c.sample);
        ScopedModalRunner runner(Typing(c.variable));
        ASSERT_TRUE(frame->ExecuteCommand(kUnivariateCommand));
        ASSERT_TRUE(frame->ExecuteCommand(kCmdUnivarSummary));
        auto* view = ViewOf<UnivarTableView>(kUnivarTablePanel);
        ASSERT_NE(view, nullptr);
        OutputGrid& g = *view->firstGrid;
        ASSERT_EQ(g.GetNumberRows(), static_cast<int>(c.z.size()));
        for (int row = 0; row < g.GetNumberRows(); ++row) {
            GridCell cell;
            g.GetCell(3, row, cell);
            EXPECT_EQ(cell.GetText(), c.z[static_cast<std::size_t>(row)]) << "row " << row;
        }
        doc.CloseDataSet();
    }
}

TEST_F(UnivarTaskTest, BarsCumulativeAxisSelectionKeysAndChangeVariables) {
    Open("STATES.tb4");
    ScopedModalRunner runner(Typing("DIVISION"));
    ASSERT_EQ(doc.ShowTask(2), 2);
    ASSERT_TRUE(frame->ExecuteCommand(kCmdUnivarBarCum));
    QApplication::processEvents();  // the posted mode
    auto* bars = ViewOf<UnivarBarView>(kUnivarBarPanel);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->Mode(), 0);
    EXPECT_TRUE(BarButton(kCmdUnivarBarCum)->isChecked());
    EXPECT_EQ(bars->chart.axisMaximum, 100.0f);
    EXPECT_EQ(bars->chart.ticks, 10);
    EXPECT_EQ(bars->chart.barCount, 9);
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    bars->OnDraw(dc);
    EXPECT_TRUE(Drawn(dc, "0%"));
    EXPECT_TRUE(Drawn(dc, "100%"));
    const FreqTable& t = Task()->Result().freq;
    EXPECT_TRUE(Drawn(dc, CFormat("1) New Eng     Freq.: %.0f     %.1f%%", double(t.counts[1]),
                                  double(t.cumPercents[1]))));

    // Keys: End, Home, Left on the first bar; a click on bar 3.
    bars->setFocus();
    QTest::keyClick(bars, Qt::Key_End);
    EXPECT_EQ(Task()->Result().selectedCategory, 9);
    QTest::keyClick(bars, Qt::Key_Home);
    QTest::keyClick(bars, Qt::Key_Left);
    EXPECT_EQ(Task()->Result().selectedCategory, 1);
    QTest::keyClick(bars, Qt::Key_Right);
    EXPECT_EQ(Task()->Result().selectedCategory, 2);
    const BarRect r = bars->chart.GetBarRect(3);
    EXPECT_TRUE(bars->ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(Task()->Result().selectedCategory, 3);
    EXPECT_FALSE(bars->ClickAt(r.left - 20 * bars->chart.barWidth, r.top));
    Shot("univar-bars.png");

    // Change Variables on the cumulative bars: REGION opens on its pie.
    ScopedModalRunner again(Typing("REGION"));
    ASSERT_TRUE(frame->ExecuteCommand(kCmdChangeVariables));
    EXPECT_EQ(Task()->Result().freq.var.number, 3);
    EXPECT_EQ(frame->CurrentPanel(), kUnivarPiePanel);
    EXPECT_EQ(Task()->Result().selectedCategory, 1);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(UnivarTaskTest, OneCategoryIsAWholePieWithTheSubsetMark) {
    Open("STATES.tb4");
    ScopedModalRunner runner(Typing("REGION"));
    ASSERT_EQ(doc.ShowTask(2), 2);
    // Only the South: one non-empty category.
    CaseMatrix& m = Task()->setup;
    m.conditions = 1;
    m.vars[std::size_t(ConditionEntry(m, 1))] = m.vars[1];
    m.conditionKind[1] = 0;
    m.rangeLow[1] = 2;
    m.rangeHigh[1] = 2;
    Task()->Compute();
    doc.UpdateAllViews();
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    ViewOf<UnivarPieView>(kUnivarPiePanel)->OnDraw(dc);
    EXPECT_EQ(Find(dc, DrawOpKind::Pie).size(), 0u);
    ASSERT_EQ(Find(dc, DrawOpKind::Ellipse).size(), 1u);
    EXPECT_TRUE(Drawn(dc, "[Subset]"));
    EXPECT_FALSE(Drawn(dc, "Missing"));
}

TEST_F(UnivarTaskTest, DecimalsOpenTheSummaryOnlyAndCancelChangesNothing) {
    Open("STATES.tb4");
    {
        ScopedModalRunner cancel(Typing("REGION", false));
        EXPECT_EQ(doc.ShowTask(2), 2);
        EXPECT_EQ(doc.CurrentTaskIndex(), 1);
    }
    ScopedModalRunner runner(Typing("ILLITERACY"));
    ASSERT_EQ(doc.ShowTask(2), 2);
    EXPECT_EQ(frame->CurrentPanel(), kUnivarTablePanel);
    for (int id : {kCmdUnivarPie, kCmdUnivarBarFreq, kCmdUnivarBarCum})
        EXPECT_FALSE(BarButton(id)->isEnabled()) << id;
    EXPECT_TRUE(BarButton(kCmdUnivarSummary)->isChecked());
    const std::string plain = TableCopy(false);
    EXPECT_NE(plain.find("Range\tFreq."), std::string::npos) << plain;
    EXPECT_NE(plain.find("0.5 - 0.5\t"), std::string::npos) << plain;
    // A refused panel stays where it is.
    EXPECT_TRUE(frame->ExecuteCommand(kCmdUnivarPie));
    EXPECT_EQ(frame->CurrentPanel(), kUnivarTablePanel);
    // A text variable is refused in the dialog and the dialog stays.
    ScopedModalRunner text(Typing("NAME"));
    frame->ExecuteCommand(kCmdChangeVariables);
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{
                  "Primary variable must be a numeric variable, not alpha or date."});
    EXPECT_EQ(Task()->Result().freq.var.number, 7);
}

// Statistical Defaults from the Settings menu: the open summary's grid follows the new result
// decimals at once, as its statistics lines do.
TEST_F(UnivarTaskTest, StatisticalDefaultsRedrawTheOpenSummary) {
    config.statDefaults.resultDecimals = 3;
    doc.config = &config;
    InstallSettingsDialogs(*frame, doc);
    Open("STATES.tb4");
    ScopedModalRunner runner(Typing("REGION"));
    ASSERT_EQ(doc.ShowTask(2), 2);
    ASSERT_TRUE(frame->ExecuteCommand(kCmdUnivarSummary));
    ASSERT_EQ(frame->CurrentPanel(), kUnivarTablePanel);
    OutputGrid& grid = *ViewOf<UnivarTableView>(kUnivarTablePanel)->firstGrid;
    const auto text = [&grid](int col, int row) {
        GridCell cell;
        grid.GetCellMerged(col, row, cell);
        return cell.text;
    };
    // Z-score of Northeast (counts 9, 16, 12, 13): (1 - 2.58) / sqrt(56.18 / 49) = -1.475585.
    EXPECT_EQ(text(3, 0), "-1.476");
    bool acted = false;
    QTimer::singleShot(0, [&acted] {
        auto* sheet = qobject_cast<StatDefaults*>(QApplication::activeModalWidget());
        if (!sheet) return;
        acted = true;
        ControlAs<QLineEdit>(sheet->PageWidget(StatPage::General), 1338)->setText("5");
        ControlAs<QAbstractButton>(sheet, kIdOk)->click();
    });
    ASSERT_TRUE(frame->ExecuteCommand(32858));
    ASSERT_TRUE(acted);
    EXPECT_EQ(config.statDefaults.resultDecimals, 5);
    EXPECT_EQ(text(3, 0), "-1.47559");
    EXPECT_NE(TableCopy(false).find("Mean:\t2.58000\t"), std::string::npos) << TableCopy(false);
    doc.config = nullptr;
}

TEST_F(UnivarTaskTest, TitanicIntervalsExhibraDialogAndPdfOfEveryView) {
    Open("TITANIC.tb4");
    doc.presentationMode = 1;
    ScopedModalRunner runner(Typing("CLASS"));
    ASSERT_EQ(doc.ShowTask(2), 2);
    EXPECT_EQ(templates, std::vector<int>{kUnivarExhibraDialog});
    doc.presentationMode = 0;
    ASSERT_TRUE(frame->ExecuteCommand(kCmdUnivarSummary));
    const FreqTable ref = Reference();
    ASSERT_EQ(ref.N, 2201);
    const std::string plain = TableCopy(false);
    const UnivarStatBlock block = BuildUnivarStatBlock(ref, 3, 0);
    ASSERT_EQ(block.intervalLines.size(), 2u);
    EXPECT_NE(plain.find(block.intervalLines[0] + "\r\n" + block.intervalLines[1]),
              std::string::npos)
        << plain;

    for (int panel : {kUnivarPiePanel, kUnivarBarPanel, kUnivarTablePanel}) {
        SCOPED_TRACE(panel);
        frame->SwitchPanel(panel);
        const fs::path pdf = dir / ("view" + std::to_string(panel) + ".pdf");
        PdfPrintSetup setup(pdf);
        ScopedPrintSetup use(setup);
        ASSERT_TRUE(frame->ExecuteCommand(kCmdPrint));
        QFile f(QString::fromStdString(pdf.string()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_GE(PdfPageCount(bytes), 1);
        const std::vector<QString> pages = PdfPageTexts(bytes);
        ASSERT_FALSE(pages.empty());
        const char* title = panel == kUnivarPiePanel   ? "Univariate:  Pie"
                            : panel == kUnivarBarPanel ? "Univariate:  Bar Frequency"
                                                       : "Univariate:  Summary";
        EXPECT_TRUE(pages[0].contains(Glyphs(QString::fromLatin1(title))))
            << pages[0].toStdString();
        if (panel == kUnivarTablePanel) {
            EXPECT_TRUE(pages[0].contains(Glyphs(QString::fromStdString(block.intervalLines[1]))));
        }
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

}  // namespace
}  // namespace tb::test
