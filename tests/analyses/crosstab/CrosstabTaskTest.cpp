// Basic > Cross-tabulation on a copy of the shipped TITANIC.tb4, offscreen: CLASS by SURVIVED
// with SEX as control, its pages, modes, collapsing, statistics, bar stack and printing; the
// dialog's role checks on a small data set written for them.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include "grid/PdfText.h"
#include "grid/PrintedPaper.h"
#include "support/ReferenceCsv.h"
#include "SampleWriter.h"
#include "SummaryCopyValues.h"
#include "platform/qt/DrawTestSupport.h"
#include "platform/qt/TextMeasure.h"
#include "analyses/common/TaskTestFixture.h"
#include "analyses/vova/AnalyzerData.h"
#include "analyses/crosstab/CrosstabBarView.h"
#include "analyses/crosstab/CrosstabDisplay.h"
#include "analyses/crosstab/CrosstabDlg.h"
#include "analyses/crosstab/CrosstabOrdinal.h"
#include "analyses/crosstab/CrosstabStatView.h"
#include "analyses/crosstab/CrosstabTableView.h"
#include "analyses/crosstab/CrosstabTask.h"
#include "settings/ConfigRecord.h"
#include "datastore/StoreCaseSource.h"
#include "grid/OutputGrid.h"
#include "platform/qt/PrintSetup.h"
#include "platform/qt/RecordingContext.h"
#include "dialogs/CollapseCategoriesDlg.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/IdDialog.h"
#include "shell/ModalRunner.h"
#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;

// Variable numbers as the control list takes them, counted from 1 in the order of the data set.
constexpr int kClass = 1, kSex = 2;

// Runs the task in a real frame while `script` answers its dialog: a test sets the script, usually
// through Choose, then starts the task or changes its variables, and reads the outcome from the
// views, the button bar and the reporter. The helpers look views and buttons up again on each
// call.
class CrosstabTaskTest : public ScriptedTaskTest<CrosstabTask, CrosstabDlg> {
protected:
    void SetUp() override {
        // The expected texts depend on these settings: with one percentage decimal 118 of 1364
        // reads 8.7%, and the footer and statistics are compared at 3 decimals. They are set
        // before the document gets the configuration and before the data are opened.
        config.statDefaults.percentDecimals = 1;
        config.statDefaults.resultDecimals = 3;
        config.statDefaults.omitEmptyEntries = 1;
        config.SetAllowCrosstabCollapse(1);
        doc.config = &config;
        ShowFrame(Scripted(kCrosstabTaskIndex), 1000, 700);
        OpenSample("TITANIC.tb4");
    }

    // Row, column and controls typed into the dialog, then OK.
    void Choose(const char* row, const char* col, std::vector<int> controls) {
        // The script runs later, when the task opens its dialog, so it captures by value. The
        // control list is copied, but of `row` and `col` just the pointers are, so the texts must
        // still exist then; string literals do.
        script = [=](CrosstabDlg& dlg) {
            dlg.Control<VarEntryEdit>(kIdRowEntry)->setText(row);
            dlg.Control<VarEntryEdit>(kIdColEntry)->setText(col);
            for (int n : controls) dlg.Control<VarListCombo>(kIdControls)->AddVariable(n);
            dlg.Button(kIdOk)->click();
            // The dialog's own result is handed back, so a choice the dialog refuses is not
            // reported as accepted.
            return dlg.result();
        };
    }
    void StartClassBySurvived() {
        Choose("CLASS", "SURVIVED", {kSex});
        // A failed ASSERT leaves this helper but not the test that called it, so later failures in
        // a test may merely follow from one here.
        ASSERT_EQ(doc.ShowTask(kCrosstabTaskIndex), kCrosstabTaskIndex);
        ASSERT_EQ(frame->CurrentPanel(), kCrosstabTablePanel);
        ASSERT_TRUE(reporter.Empty()) << reporter.Last();
    }
    DialogBar* Bar() const { return frame->DialogBarByTemplate(kCrosstabBarTemplate); }
    QPushButton* Button(int id) const { return BarControl(kCrosstabBarTemplate, id); }
    CrosstabTableView* Table() const {
        // Null when the panel is absent or holds another kind of view; Cell and ClickGrid use the
        // result without a check, so the table must have been opened first.
        return dynamic_cast<CrosstabTableView*>(frame->FindPanelView(kCrosstabTablePanel));
    }
    GridCell Cell(int col, int row) const {
        GridCell cell;
        // Column -1 holds the row labels and row -1 the column headings. Each category takes two
        // grid rows: the count on the even one, the mode's second line on the odd one.
        Table()->firstGrid->GetCell(col, row, cell);
        return cell;
    }
    std::string Text(int col, int row) const { return Cell(col, row).text; }
    void ClickGrid(int col, int row) {
        // Plays the part of the grid: the view learns the place from these two fields, so they
        // have to be set before the command is sent. Row -1 stands for a click on a column
        // heading.
        Table()->firstGrid->clickedCol = col;
        Table()->firstGrid->clickedRow = row;
        Table()->OnCommand(OutputGrid::kClickCommand, 0);
    }
};

// The same page computed apart from the task, from the data set and the task's setup.
struct EnginePage {
    // The record points at `source` and `setup`, and the results point at the record, all inside
    // this object. A copied or moved EnginePage would still point into the old one, so it stays
    // where it is built.
    StoreCaseSource source;
    CaseMatrix setup;
    CrosstabRecord rec;
    CrosstabResults res;
    ControlPages pages;

    EnginePage(CTabulorDoc& doc, const CaseMatrix& taskSetup) : source(doc.dataSet) {
        // The engine works on its own copy of the selection, so stepping its pages does not move
        // the task's.
        setup.CopySelectionFrom(taskSetup);
        rec.source = &source;
        rec.setup = &setup;
        res.record = &rec;
        // The labels are gathered in the order of the controls, which lie together in `vars` from
        // firstControl on. The row variable is at index 1 and the column variable at index 2.
        std::vector<VarLabels> controls;
        for (int i = 0; i < setup.controls; ++i)
            controls.push_back(ReadTableLabels(
                doc.dataSet, setup.vars[static_cast<std::size_t>(setup.firstControl + i)]));
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor. Zero means the table was computed.
        EXPECT_EQ(ComputeCrosstab(res, pages, ReadTableLabels(doc.dataSet, setup.vars[1]),
                                  ReadTableLabels(doc.dataSet, setup.vars[2]), controls),
                  0);
    }
};

TEST_F(CrosstabTaskTest, EveryPageShowsTheEnginesNumbers) {
    StartClassBySurvived();
    // Built from the task's setup, so the task must have been started first.
    EnginePage engine(doc, task->setup);
    ASSERT_EQ(engine.pages.count, 2);
    EXPECT_EQ(Button(kPageBackButton)->isVisible(), true);
    // Counts as No and Yes for each class, then the bottom row with its total. Page 1 adds up as
    // 118 + 154 + 422 + 670 = 1364 and 1364 + 367 = 1731; page 2 ends in 470.
    const std::vector<std::vector<std::string>> counts = {
        {"118", "62", "154", "25", "422", "88", "670", "192", "1364", "367", "1731"},
        {"4", "141", "13", "93", "106", "90", "3", "20", "126", "344", "470"}};
    // The table opens with its mode checked.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(Bar()->Control(kModeFrequency))->isChecked());
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        // Fatal, because from here on the task's page is compared with the engine's and the two
        // have to be in step.
        ASSERT_EQ(task->Pages().current, page);
        const auto* text = qobject_cast<QLabel*>(Bar()->Control(kPageText));
        EXPECT_EQ(text->text().toStdString(), page == 1 ? "Control\n1 of 2" : "Control\n2 of 2");
        EXPECT_EQ(Button(kPageBackButton)->isEnabled(), page == 2);
        EXPECT_EQ(Button(kPageNextButton)->isEnabled(), page == 1);
        EXPECT_TRUE(Button(kCrosstabSummaryButton)->isEnabled());
        EXPECT_TRUE(Button(kBarStackButton)->isEnabled());
        EXPECT_NE(
            Table()->text.find(page == 1 ? "Controls:\tSEX:  Male" : "Controls:\tSEX:  Female"),
            std::string::npos);

        // The grid holds the engine's table: 4 classes and TOTAL by No, Yes and TOTAL.
        const CrosstabRecord& rec = engine.rec;
        // Both are last indexes: three columns give 2, and four classes with TOTAL at two grid
        // rows each give 9.
        ASSERT_EQ(Table()->firstGrid->lastCol, 2);
        ASSERT_EQ(Table()->firstGrid->lastRow, 9);
        std::vector<std::string> shown;
        // Steps by 2 to visit the count lines and pass over the second lines. The total stands
        // last in the grid but at index 0 in the engine's table, so grid row 8 and column 2 map to
        // 0; the others go through the lists of shown rows and columns, which start at 1.
        for (int r = 0; r < 10; r += 2)
            for (int c = 0; c < 3; ++c) {
                const int tr = r == 8 ? 0 : rec.shownRows[static_cast<std::size_t>(r / 2 + 1)];
                const int tc = c == 2 ? 0 : rec.shownCols[static_cast<std::size_t>(c + 1)];
                EXPECT_EQ(Cell(c, r).GetNumber(),
                          rec.table[static_cast<std::size_t>(tr)][static_cast<std::size_t>(tc)]);
            }
        // Reads the grid in the order of `counts`. The row totals of the classes are not in that
        // list; the loop above has already compared them with the engine.
        for (int r = 0; r < 8; r += 2) shown.push_back(Text(0, r)), shown.push_back(Text(1, r));
        shown.push_back(Text(0, 8)), shown.push_back(Text(1, 8)), shown.push_back(Text(2, 8));
        EXPECT_EQ(shown, counts[static_cast<std::size_t>(page - 1)]);

        // Footer and statistics as the engine computes them.
        qobject_cast<QRadioButton*>(Bar()->Control(kModeExpected))->click();
        EXPECT_EQ(Table()->tableMode, kModeExpected);
        // Rendering the widget puts the table through a paint in the new mode before its footer is
        // read.
        Table()->grab();
        const CrosstabFooter want =
            BuildCrosstabFooter(engine.res, kModeExpected, false, false, false, 3);
        ASSERT_FALSE(want.lines.empty());
        EXPECT_EQ(Table()->Footer().lines, want.lines);
        EXPECT_EQ(Table()->extraText, want.copyText);
        // Exact equality is meant: the task and the engine do the same arithmetic on the same
        // data, so there is no rounding to allow for.
        EXPECT_EQ(task->Results().chiSquare, engine.res.chiSquare);
        EXPECT_EQ(task->Results().chiProb, engine.res.chiProb);

        Button(kCrosstabSummaryButton)->click();
        ASSERT_EQ(frame->CurrentPanel(), kCrosstabStatPanel);
        EXPECT_TRUE(Button(kCrosstabSummaryButton)->isChecked());
        auto* stats = dynamic_cast<CrosstabStatView*>(frame->CurrentView());
        ASSERT_NE(stats, nullptr);
        // The engine's results take this step before the expected text is built from them; that
        // text is then checked to contain the partial gamma.
        ASSERT_EQ(CrosstabSummaryStats(engine.res), 1);
        EXPECT_EQ(stats->CopyText(),
                  CrosstabSummaryCopy(task->Names(), engine.res, task->ResultDecimals()));
        EXPECT_NE(stats->CopyText().find("Partial Gamma =\t"), std::string::npos);

        // Away from the table no mode is checked: pressing the mode the table showed last
        // (Expected) goes back to the table too.
        for (int id = kModeFrequency; id <= kModeExpected; ++id)
            EXPECT_FALSE(qobject_cast<QRadioButton*>(Bar()->Control(id))->isChecked()) << id;
        // Done on the second page alone. It returns to the statistics panel at the end, because
        // the step after it starts from there.
        if (page == 2) {
            qobject_cast<QRadioButton*>(Bar()->Control(kModeExpected))->click();
            // Delivers whatever the click left in the event queue, so the current panel is asked
            // for only after that.
            QCoreApplication::sendPostedEvents();
            ASSERT_EQ(frame->CurrentPanel(), kCrosstabTablePanel);
            EXPECT_EQ(Table()->tableMode, kModeExpected);
            EXPECT_TRUE(qobject_cast<QRadioButton*>(Bar()->Control(kModeExpected))->isChecked());
            Button(kCrosstabSummaryButton)->click();
            ASSERT_EQ(frame->CurrentPanel(), kCrosstabStatPanel);
        }
        // A mode from the statistics panel goes back to the table.
        qobject_cast<QRadioButton*>(Bar()->Control(kModeFrequency))->click();
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(frame->CurrentPanel(), kCrosstabTablePanel);
        EXPECT_EQ(Table()->tableMode, kModeFrequency);
        // The task and the engine step together. Without the second call the next round would
        // compare the task's page 2 with the engine's page 1.
        if (page == 1) {
            Button(kPageNextButton)->click();
            ASSERT_EQ(StepAndTabulate(engine.res, 1), 0);
        }
    }
    // The button is already disabled on the last page, and Qt ignores click() on a disabled
    // button, so the page number must stay at 2.
    Button(kPageNextButton)->click();
    EXPECT_EQ(task->Pages().current, 2) << "no page after the last";
    Button(kPageBackButton)->click();
    EXPECT_EQ(task->Pages().current, 1);
    // The arrows page the summary too, which names the level it shows.
    Button(kCrosstabSummaryButton)->click();
    ASSERT_EQ(frame->CurrentPanel(), kCrosstabStatPanel);
    auto* summary = dynamic_cast<CrosstabStatView*>(frame->CurrentView());
    ASSERT_NE(summary, nullptr);
    // Kept to show that paging forward changes the text and paging back restores it exactly. The
    // same view pointer is used throughout, so the panel has to be updated in place.
    const std::string first = summary->CopyText();
    ASSERT_TRUE(Button(kPageNextButton)->isEnabled());
    Button(kPageNextButton)->click();
    EXPECT_EQ(task->Pages().current, 2);
    EXPECT_EQ(frame->CurrentPanel(), kCrosstabStatPanel);
    EXPECT_NE(summary->CopyText(), first);
    EXPECT_FALSE(Button(kPageNextButton)->isEnabled());
    Button(kPageBackButton)->click();
    EXPECT_EQ(task->Pages().current, 1);
    EXPECT_EQ(summary->CopyText(), first);
    qobject_cast<QRadioButton*>(Bar()->Control(kModeFrequency))->click();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(frame->CurrentPanel(), kCrosstabTablePanel);
    EXPECT_EQ(Text(0, 0), "118");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(CrosstabTaskTest, ModesColourTheSecondLines) {
    StartClassBySurvived();
    struct Case {
        int mode;
        std::string text;      // second line of 1st class, No
        std::int32_t colour;   // its colour
        std::string total;     // second line of its row total
        std::int32_t heading;  // colour of the "No" heading
    };
    // 1st class males: 118 No of 180; 1364 No of 1731.
    const Case cases[] = {
        {kModeColumnPct, "8.7%", kTableDarkBlue, "10.4%", kTableDarkBlue},
        {kModeRowPct, "65.6%", kTableDarkGreen, "100.0%", kTableBlack},
        {kModeTotalPct, "6.8%", kTableBlack, "10.4%", kTableBlack},
        {kModeExpected, "(141.8)", kTableDarkBlue, " ", kTableBlack},
        {kModeFrequency, " ", kTableBlack, " ", kTableBlack},
    };
    // The second lines worked out: 118 / 1364 = 8.7% of the column, 118 / 180 = 65.6% of the row,
    // 118 / 1731 = 6.8% of all, and 180 x 1364 / 1731 = 141.8 expected. The row total is 180 /
    // 1731 = 10.4%, or 100.0% when the rows are the base.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        qobject_cast<QRadioButton*>(Bar()->Control(c.mode))->click();
        ASSERT_EQ(Table()->tableMode, c.mode);
        EXPECT_EQ(Text(0, 1), c.text);
        EXPECT_EQ(Cell(0, 1).textColor, c.colour);
        EXPECT_EQ(Text(2, 1), c.total);
        EXPECT_EQ(Cell(0, -1).textColor, c.heading);
        // Grid row 0 is the count line, which no mode may touch.
        EXPECT_EQ(Text(0, 0), "118") << "the counts stay";
        if (c.mode == kModeRowPct) Shot(frame.get(), "h34-rowpct.png");
    }
    // A new computation opens in Frequency whatever was shown.
    qobject_cast<QRadioButton*>(Bar()->Control(kModeRowPct))->click();
    // The loop ended in Frequency, so another mode is chosen first; otherwise the check below
    // would pass without any reset. The views are told separately, because Compute is called
    // directly here.
    task->Compute();
    doc.UpdateAllViews();
    EXPECT_EQ(Table()->tableMode, kModeFrequency);
}

TEST_F(CrosstabTaskTest, CollapseAndDeleteSurviveAPageChange) {
    StartClassBySurvived();
    CrosstabTableView* view = Table();
    ClickGrid(-1, 0);  // 1st
    ClickGrid(1, 3);   // any cell of 2nd
    // Grid rows 2 and 3 both belong to the 2nd class, so the click on row 3 selects the second
    // category, not a third one.
    EXPECT_EQ(task->Record().selectedCount, 2);
    EXPECT_EQ(Cell(1, 1).backColor, 0xD2FFD2) << "light green";
    {
        // Answers the label dialog that the button opens, so it has to exist before the click. The
        // braces end it straight after, and later dialogs are not answered by it.
        ScopedModalRunner answer([](QDialog& d) {
            auto* box = d.findChild<QLineEdit*>();
            EXPECT_EQ(box->text(), "1st") << "the first selected label is proposed";
            box->setText("Upper");
            d.accept();
            return d.result();
        });
        Button(kCollapseButton)->click();
    }
    // Collapsing uses up the selection: the mode is back to '0', and the click on a column heading
    // further down turns it into 'C'.
    EXPECT_EQ(task->Record().selectMode, '0');
    // Three classes and TOTAL at two grid rows each make 8 rows, so the last index is 7.
    ASSERT_EQ(view->firstGrid->lastRow, 7) << "three classes and TOTAL";
    EXPECT_EQ(Text(-1, 0), "Upper");
    // 1st and 2nd are added up: 118 + 154 = 272 for No and 62 + 25 = 87 for Yes.
    EXPECT_EQ(Text(0, 0), "272");
    EXPECT_EQ(Text(1, 0), "87");
    EXPECT_EQ(Text(0, 6), "1364") << "totals unchanged";

    // Delete of the Yes column: it becomes missing data.
    ClickGrid(1, -1);
    EXPECT_EQ(task->Record().selectMode, 'C');
    view->OnCommand(OutputGrid::kDeleteCommand, 0);
    // The column is not removed from the grid. It keeps its place and its counts under the heading
    // "Missing" and is left out of the totals, so 1731 - 367 leaves 1364.
    EXPECT_EQ(Text(1, -1), "Missing");
    EXPECT_EQ(Text(2, 6), "1364") << "N loses the dropped column";
    EXPECT_NE(view->text.find("(Only one row or column -- summary not available)"),
              std::string::npos);
    // One valid column is left, so there is nothing to summarise and the button must be off.
    EXPECT_FALSE(Button(kCrosstabSummaryButton)->isEnabled());

    // Both survive the next page.
    Button(kPageNextButton)->click();
    // The second page shows the same collapsing applied to its own counts: 4 + 13 = 17 for No and
    // 141 + 93 = 234 for Yes.
    EXPECT_EQ(Text(-1, 0), "Upper");
    EXPECT_EQ(Text(0, 0), "17");
    EXPECT_EQ(Text(1, -1), "Missing");
    EXPECT_EQ(Text(1, 0), "234");

    // Collapse without a selection says how to select.
    Button(kCollapseButton)->click();
    // No dialog runner is in place here: the message has to come instead of the label dialog.
    EXPECT_EQ(reporter.Last(), kSelectFirstMessage);
}

// Every text of the statistics panel, the third column's values too, ends within the page
// the view lays out, so nothing is cut at the window's edge.
TEST_F(CrosstabTaskTest, SummaryTextsStayOnThePage) {
    StartClassBySurvived();
    Button(kCrosstabSummaryButton)->click();
    auto* stats = dynamic_cast<CrosstabStatView*>(frame->CurrentView());
    ASSERT_NE(stats, nullptr);
    // Two text sizes, because the layout has to widen with the font and still fit the page.
    for (int points : {11, 16}) {
        SCOPED_TRACE(points);
        doc.screenTextSize = points;
        // The new text size counts only once the layout has been computed again, so this comes
        // before drawing.
        stats->RefreshLayout();
        RecordingContext dc;
        // The recording must use twips, the unit of the page width and margin it is compared with
        // below.
        dc.SetMapMode(MapMode::Twips);
        stats->OnDraw(dc);
        int texts = 0;
        for (const DrawOp& op : dc.Ops()) {
            if (op.kind != DrawOpKind::TextOut) continue;
            ++texts;
            // Each text is measured in the font it was drawn with; the extent depends on the font
            // selected at that moment.
            dc.SelectFont(op.font);
            const int width = dc.TextExtent(op.text).cx;
            // For a right-aligned text the recorded point is already its right edge; for the
            // others the width is added to the left edge.
            const int right = (op.flags & align::kRight) ? op.points[0].x : op.points[0].x + width;
            EXPECT_LE(right, stats->layout.pageWidth - stats->layout.marginX) << op.text;
        }
        // Guards against a drawing pass that puts out little or nothing, which would satisfy the
        // margin check without testing it.
        EXPECT_GE(texts, 25);
    }
}

TEST_F(CrosstabTaskTest, StatisticsCopyBarStackAndPrinting) {
    StartClassBySurvived();
    {
        // Sends the print command to a PDF file for as long as the block lasts. The block closes
        // before the file is opened for reading.
        PdfPrintSetup setup(dir / "table.pdf");
        ScopedPrintSetup use(setup);
        qobject_cast<QRadioButton*>(Bar()->Control(kModeColumnPct))->click();
        Table()->OnCommand(kCmdPrint, 0);
    }
    KeepForLooking(dir / "table.pdf");
    QFile table(QString::fromStdString((dir / "table.pdf").string()));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const std::vector<QString> pages = PdfPageTexts(table.readAll());
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(pages[0].contains(Glyphs("Cross-tabulation:  Column %"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(Glyphs("CLASS by SURVIVED")));
    // The column percentage of 1st class under No, so the second lines are printed as well as the
    // counts.
    EXPECT_TRUE(pages[0].contains(Glyphs("8.7%")));

    Button(kCrosstabSummaryButton)->click();
    auto* stats = dynamic_cast<CrosstabStatView*>(frame->CurrentView());
    ASSERT_NE(stats, nullptr);
    stats->OnCommand(kCmdCopy, 0);
    QString copied = QApplication::clipboard()->text();
    // Line ends are brought to \n on both sides, since the clipboard need not hand them back as
    // they were put in.
    EXPECT_EQ(copied.replace("\r\n", "\n").toStdString(),
              QString::fromStdString(stats->CopyText()).replace("\r\n", "\n").toStdString());
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(stats->CopyText().rfind("Row Variable:  CLASS\r\nColumn Variable:  SURVIVED\r\n"
                                      "\r\nControls:\tSEX = Male\r\n",
                                      0),
              0u);
    Shot(frame.get(), "h34-summary.png");
    {
        PdfPrintSetup setup(dir / "stats.pdf");
        ScopedPrintSetup use(setup);
        stats->OnCommand(kCmdPrint, 0);
    }
    KeepForLooking(dir / "stats.pdf");
    QFile statsPdf(QString::fromStdString((dir / "stats.pdf").string()));
    ASSERT_TRUE(statsPdf.open(QIODevice::ReadOnly));
    const std::vector<QString> statsPages = PdfPageTexts(statsPdf.readAll());
    ASSERT_FALSE(statsPages.empty());
    EXPECT_TRUE(statsPages[0].contains(Glyphs("Nominal Statistics")));
    EXPECT_TRUE(statsPages[0].contains(Glyphs("Partial Gamma:")));

    Button(kBarStackButton)->click();
    auto* bars = dynamic_cast<CrosstabBarView*>(frame->CurrentView());
    ASSERT_NE(bars, nullptr);
    EXPECT_TRUE(Button(kBarStackButton)->isChecked());
    EXPECT_FALSE(Button(kCrosstabSummaryButton)->isChecked());
    // The bars are the two columns, No and Yes, and the series are the four classes, so the name
    // at index 3 is the last class. The value checked next is 118 / 1364, or 8.65 percent.
    EXPECT_EQ(bars->Chart().barCount, 2);
    EXPECT_EQ(bars->Chart().seriesCount, 4);
    EXPECT_EQ(bars->Chart().seriesNames[3], "Crew");
    EXPECT_NEAR(bars->Chart().Value(0, 1), 118.0 / 1364 * 100, 1e-4);
    Shot(frame.get(), "h34-bars.png");
    bars->OnCommand(kCmdCopy, 0);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// STATES: regions by divisions (4 x 9) and divisions by regions (9 x 4). The Bar Stack's
// copied picture has its title above the chart, every text whole and none over another, and
// the chart fills the picture down to its foot. The statistics' copy carries each value as
// the panel shows it (the panel's drawn texts are the expected ones).
TEST_F(CrosstabTaskTest, StatesCopiesMatchTheWindow) {
    OpenSample("STATES.tb4");
    for (const auto& [row, col] : {std::pair{"REGION", "DIVISION"}, std::pair{"DIVISION", "REGION"}}) {
        SCOPED_TRACE(std::string(row) + " by " + col);
        Choose(row, col, {});
        // The first round has no task yet and starts one. In the second the task is already
        // running, so its dialog is opened again through ChangeVariables and answered by the
        // script that Choose has just set.
        if (task == nullptr)
            ASSERT_EQ(doc.ShowTask(kCrosstabTaskIndex), kCrosstabTaskIndex);
        else
            task->ChangeVariables();
        ASSERT_TRUE(reporter.Empty()) << reporter.Last();

        Button(kBarStackButton)->click();
        auto* bars = dynamic_cast<CrosstabBarView*>(frame->CurrentView());
        ASSERT_NE(bars, nullptr);
        // Qt's own text measure is used, so that the text boxes have the widths of real fonts and
        // overlaps between them can be found.
        RecordingContext pic(RecordingCaps(), std::make_unique<QtTextMeasure>(nullptr));
        const DcRect area = bars->RecordCopy(pic);
        for (const std::string& fault : TextPlacementFaults(pic, area)) ADD_FAILURE() << fault;
        const std::vector<RecordedText> texts = RecordedTexts(pic);
        const std::string title = std::string(row) + "      by      " + col;
        const auto caption = std::find_if(texts.begin(), texts.end(),
                                          [&](const RecordedText& t) { return t.text == title; });
        // Fatal, because the loop below reads the caption's box through this iterator.
        ASSERT_NE(caption, texts.end());
        // Heights grow upwards here, so the lowest point is the smallest value. The search starts
        // at the top of the area and moves down with each bar.
        int lowest = area.top;
        for (const DrawOp& op : pic.Ops()) {
            if (op.kind != DrawOpKind::Rectangle) continue;
            // The corners of a recorded rectangle may come in either order, so the larger value is
            // taken as its upper edge.
            EXPECT_LE(std::max(op.rect.top, op.rect.bottom), caption->box.bottom)
                << "a bar over the title";
            lowest = std::min(lowest, std::min(op.rect.top, op.rect.bottom));
        }
        // With a top of 0 and a bottom of -4000, for example, the lowest bar edge would have to
        // lie below -3000.
        EXPECT_LT(lowest, area.bottom + (area.top - area.bottom) / 4)
            << "the chart reaches the picture's lowest quarter";

        Button(kCrosstabSummaryButton)->click();
        auto* stats = dynamic_cast<CrosstabStatView*>(frame->CurrentView());
        ASSERT_NE(stats, nullptr);
        RecordingContext panel;
        panel.SetMapMode(MapMode::Twips);
        stats->OnDraw(panel);
        std::vector<std::string> shown;
        for (const DrawOp& op : panel.Ops()) {
            if (op.kind != DrawOpKind::TextOut) continue;
            // The same selection as for the copy, but made from the drawing: the two numbers in
            // the chi-square line, then each right-aligned text, since values are drawn
            // right-aligned and labels are not. The names of the dependent variables are left out.
            if (op.text.starts_with("Chi-Square:")) {
                AddChiSquareValues(op.text, shown);
            } else if ((op.flags & align::kHorizontalMask) == align::kRight &&
                       !op.text.starts_with("(DV=")) {
                shown.push_back(Trimmed(op.text));
            }
        }
        stats->OnCommand(kCmdCopy, 0);
        // Each \n becomes \r\n, the line end the summary copy is built with, before the text is
        // split into values.
        const std::string copied =
            QApplication::clipboard()->text().replace("\n", "\r\n").toStdString();
        std::vector<std::string> values = CopiedValues(copied);
        for (std::string& v : values) v = Trimmed(v);
        EXPECT_EQ(values, shown) << copied;
        // Two empty lists would be equal too, so a minimum number of values is required.
        EXPECT_GE(shown.size(), 15u);
    }
}

TEST_F(CrosstabTaskTest, CancelLeavesNothingStarted) {
    script = [](CrosstabDlg&) { return static_cast<int>(QDialog::Rejected); };
    // ShowTask returns the index asked for even when the dialog is cancelled. What shows the
    // cancel is the current task, which is 1 afterwards.
    EXPECT_EQ(doc.ShowTask(kCrosstabTaskIndex), kCrosstabTaskIndex);
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
}

TEST_F(CrosstabTaskTest, ChangeVariablesOpensFilledAndCancelKeepsTheResults) {
    StartClassBySurvived();
    // A mode other than the opening one, so that the check after the cancel can tell kept results
    // from a new computation.
    qobject_cast<QRadioButton*>(Bar()->Control(kModeRowPct))->click();
    script = [](CrosstabDlg& dlg) {
        EXPECT_EQ(dlg.Control<VarEntryEdit>(kIdRowEntry)->text(), "CLASS");
        EXPECT_EQ(dlg.Control<VarEntryEdit>(kIdColEntry)->text(), "SURVIVED");
        EXPECT_EQ(dlg.Control<VarListCombo>(kIdControls)->count(), 1);
        return static_cast<int>(QDialog::Rejected);
    };
    task->ChangeVariables();
    // Still the 1731 cases of the first control page, with the control in place and the mode
    // untouched.
    EXPECT_EQ(task->Record().N(), 1731);
    EXPECT_EQ(task->setup.controls, 1);
    EXPECT_EQ(Table()->tableMode, kModeRowPct);

    script = [](CrosstabDlg& dlg) {
        dlg.Control<VarEntryEdit>(kIdRowEntry)->setText("AGE");
        dlg.Button(kIdCrosstabClearAll)->click();
        EXPECT_EQ(dlg.Control<VarListCombo>(kIdControls)->count(), 0);
        // The row is typed once before Clear All, so there is something to clear, and once after
        // it for the real choice.
        dlg.Control<VarEntryEdit>(kIdRowEntry)->setText("AGE");
        dlg.Control<VarEntryEdit>(kIdColEntry)->setText("SURVIVED");
        dlg.Button(kIdOk)->click();
        return dlg.result();
    };
    task->ChangeVariables();
    EXPECT_EQ(task->setup.controls, 0);
    // Without a control the two pages fall together: 1731 + 470 = 2201 cases, and there is no page
    // text to show.
    EXPECT_EQ(task->Record().N(), 2201);
    EXPECT_EQ(Table()->tableMode, kModeFrequency) << "a new computation shows frequencies";
    EXPECT_FALSE(Bar()->Control(kPageText)->isVisible());
    EXPECT_EQ(Text(-1, 0), "Child");
}

// A data set with a variable of 101 categories, one of 100 and five possible controls.
TEST_F(CrosstabTaskTest, TheDialogRefusesWideVariablesAndAFifthControl) {
    sample::SampleData data;
    for (const char* name : {"WIDE", "HUNDRED", "K1", "K2", "K3", "K4", "K5"})
        data.vars.push_back({name, 0, 0, 0, name, {}});
    // 101 rows: WIDE takes the values 0 to 100, one more than allowed. HUNDRED takes 1 to 100, the
    // last row giving 1 again, and each K variable alternates between 1 and 2.
    for (int i = 0; i <= 100; ++i) {
        std::vector<std::string> row = {std::to_string(i), std::to_string(i % 100 + 1)};
        for (int k = 0; k < 5; ++k) row.push_back(std::to_string(i % 2 + 1));
        data.cells.push_back(row);
    }
    std::string error;
    ASSERT_TRUE(sample::WriteSampleDataSet(data, {}, dir / "WIDE.tb4", &error)) << error;
    ASSERT_TRUE(doc.OpenDocumentFile(dir / "WIDE.tb4")) << reporter.Last();
    // Emptied so that the count of messages below takes in just those of the dialog.
    reporter.Clear();

    // The dialog is used directly on a selection block of its own, without the task. The block
    // says that two variables are listed, the row and the column, and where conditions and
    // controls begin in its list.
    VarSelection block;
    block.dataSet = &doc.dataSet;
    block.matrix.listed = 2;
    block.matrix.firstCondition = CrosstabTask::kFirstCondition;
    block.matrix.firstControl = CrosstabTask::kFirstControl;
    CrosstabDlg dlg(block, false);
    dlg.Control<VarEntryEdit>(kIdRowEntry)->setText("WIDE");
    dlg.Control<VarEntryEdit>(kIdColEntry)->setText("HUNDRED");
    auto* controls = dlg.Control<VarListCombo>(kIdControls);
    // Variables 3 to 7 are K1 to K5. The first four are taken; the fifth is refused with one
    // message and leaves the count at 4.
    for (int n = 3; n <= 7; ++n) controls->AddVariable(n);
    EXPECT_EQ(block.matrix.controls, 4);
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].caption, "Maximum Variables");
    dlg.Button(kIdOk)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(reporter.Last(), "Row variable must have range <= 100 and no decimal digits. Choose a "
                               "variable of whole numbers with at most 100 categories.");

    // The two are swapped: HUNDRED passes as row, so the complaint now has to name the column.
    dlg.Control<VarEntryEdit>(kIdRowEntry)->setText("HUNDRED");
    dlg.Control<VarEntryEdit>(kIdColEntry)->setText("WIDE");
    dlg.Button(kIdOk)->click();
    EXPECT_EQ(reporter.Last(), "Column variable must have range <= 100 and no decimal digits. Choose "
                               "a variable of whole numbers with at most 100 categories.");
    dlg.Control<VarEntryEdit>(kIdColEntry)->setText("K1");
    dlg.Button(kIdOk)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Exactly 100 categories are accepted, so the limit includes 100.
    EXPECT_EQ(block.matrix.vars[1].numCategories, 100);
    EXPECT_EQ(block.matrix.listed, 2);
}

// Where `label`'s words stand together on a printed line: the right edge of the last, or -1.
double LabelRight(const std::vector<PdfWord>& line, const std::string& label) {
    // The label is split at spaces because the PDF gives single words. It needs at least one word,
    // since the result is the edge of the last one.
    std::vector<std::string> words;
    std::istringstream in(label);
    for (std::string w; in >> w;) words.push_back(w);
    // Written as a sum on the left: the sizes are unsigned, and line.size() - words.size() would
    // wrap round for a line shorter than the label.
    for (std::size_t i = 0; i + words.size() <= line.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < words.size() && same; ++k) same = line[i + k].text == words[k];
        if (same) return line[i + words.size() - 1].xMax;
    }
    return -1;
}

// The number printed on `line` with its right edge at `right` (counts stand right-aligned
// under their column's right-aligned heading), or "" when none.
std::string NumberAt(const std::vector<PdfWord>& line, double right) {
    for (const PdfWord& w : line) {
        // A small tolerance allows for rounding of positions in the PDF. Only words made up of
        // digits count, so labels and percentages in the same place are passed over.
        if (std::abs(w.xMax - right) <= 1.5 && !w.text.empty() &&
            std::all_of(w.text.begin(), w.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return w.text;
    }
    return {};
}

// STATES, REGION by DIVISION (4 x 9) printed to PDF on every paper of the table: each word
// lies between the margins, and each count of the table, with the totals, is read back on a
// page under its column's heading and in its row, as counted from the sample's CSV.
TEST_F(CrosstabTaskTest, RegionByDivisionPrintsEveryColumnWholeOnEveryPaper) {
    OpenSample("STATES.tb4");
    Choose("REGION", "DIVISION", {});
    ASSERT_EQ(doc.ShowTask(kCrosstabTaskIndex), kCrosstabTaskIndex);
    ASSERT_NE(Table(), nullptr);
    const ReferenceCsv ref{"analyses/common", "states_region_division.csv"};
    // Rows and columns by their labels, the totals last; the expected count of each cell.
    std::vector<std::string> rows, cols;
    std::map<std::pair<std::string, std::string>, std::string> counts;
    std::map<std::string, std::string> regionLabel, divisionLabel;
    // The first pass collects the labels and totals. The cells name their region and division by
    // code, so they wait for a second pass, when both label maps are complete whatever the order
    // of the file.
    for (int i = 0; i < ref.Rows(); ++i) {
        const std::string what = ref.Text(i, "what");
        if (what == "region") {
            rows.push_back(ref.Text(i, "label"));
            regionLabel[ref.Text(i, "region")] = ref.Text(i, "label");
            counts[{rows.back(), "TOTAL"}] = ref.Text(i, "count");
        } else if (what == "division") {
            cols.push_back(ref.Text(i, "label"));
            divisionLabel[ref.Text(i, "division")] = ref.Text(i, "label");
            counts[{"TOTAL", cols.back()}] = ref.Text(i, "count");
        } else if (what == "total") {
            counts[{"TOTAL", "TOTAL"}] = ref.Text(i, "count");
        }
    }
    for (int i = 0; i < ref.Rows(); ++i) {
        if (ref.Text(i, "what") == "cell")
            counts[{regionLabel[ref.Text(i, "region")], divisionLabel[ref.Text(i, "division")]}] =
                ref.Text(i, "count");
    }
    rows.push_back("TOTAL");
    cols.push_back("TOTAL");
    // Four regions and nine divisions, each with a total: 5 x 10 = 50 counts.
    ASSERT_EQ(counts.size(), 50u);

    // Skipped only here, so the opening of the table and the reading of the reference are checked
    // even where the tool is missing.
    if (!HasPdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    for (const PaperRow& paperRow : PaperRows()) {
        SCOPED_TRACE(paperRow.name);
        PaperSetup paper(paperRow.size, paperRow.orientation, paperRow.marginMm);
        const fs::path pdf = dir / FileNameOf(paperRow, "region-division");
        ASSERT_TRUE(PrintOnPaper(paper, pdf, [&] { Table()->OnCommand(kCmdPrint, 0); }));
        KeepForLooking(pdf);
        const std::vector<PdfPage> pages = PdfWords(pdf);
        ASSERT_FALSE(pages.empty()) << "nothing read back from " << pdf;
        // Collected over all pages of one paper, because a wide table may be split and each page
        // then holds just some of the columns.
        std::map<std::pair<std::string, std::string>, std::string> read;
        bool titles = false;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            EXPECT_EQ(WordsOutsideMargins(pages[i], paper.MarginMm()), std::vector<std::string>{});
            const auto lines = PageLines(pages[i]);
            // A row is the line that starts with its label and goes on with numbers; the
            // headings' line is one without a row label.
            std::map<std::string, const std::vector<PdfWord>*> rowLines;
            // Made anew for each page, as every page has headings at positions of its own.
            std::map<std::string, double> colRight;
            for (const auto& line : lines) {
                bool isRow = false;
                for (const std::string& r : rows) {
                    const double right = LabelRight(line, r);
                    // The line must end in a number to the right of the label. This keeps out the
                    // headings' line, where TOTAL is a word too but no number follows it.
                    if (right >= 0 && line.back().xMax > right + 1 &&
                        !NumberAt(line, line.back().xMax).empty()) {
                        // Points into `lines`, which lives until the end of this page; the
                        // pointers are not used beyond it.
                        rowLines[r] = &line;
                        isRow = true;
                    }
                }
                if (isRow) continue;
                for (const std::string& c : cols) {
                    const double right = LabelRight(line, c);
                    if (right >= 0) colRight[c] = right;
                }
                // The column title has to be found on at least one page of the paper, not on each.
                titles = titles || LabelRight(line, "DIVISION") >= 0;
            }
            for (const auto& [r, line] : rowLines)
                for (const auto& [c, right] : colRight) {
                    // An empty text means that this row has no count under this heading, and
                    // nothing is stored.
                    const std::string n = NumberAt(*line, right);
                    if (!n.empty()) read[{r, c}] = n;
                }
        }
        EXPECT_TRUE(titles) << "the column title";
        // Comparing the whole maps catches a missing cell, a wrong count and a number read under a
        // wrong heading alike.
        EXPECT_EQ(read, counts);
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// STATES kept under a path of 120 characters with accented letters (longer where the test's
// folder is long): on every page, the page header's and the table pages' alike, the data-file
// line keeps the path's start and its file name around an ellipsis, and every word lies
// between the margins.
TEST_F(CrosstabTaskTest, LongDataFilePathStaysWithinTheMargins) {
    const fs::path path = LongPathIn(dir.Path(), 120, "STATES.tb4");
    // The sample is first copied into the test's folder and from there to the long path, which is
    // the file then opened.
    fs::copy_file(CopySample(dir, "STATES.tb4"), path);
    ASSERT_TRUE(doc.OpenDocumentFile(path)) << reporter.Last();
    reporter.Clear();
    Choose("REGION", "DIVISION", {});
    ASSERT_EQ(doc.ShowTask(kCrosstabTaskIndex), kCrosstabTaskIndex);
    ASSERT_NE(Table(), nullptr);
    // Spaces are taken out because the printed line is compared as its words joined together, and
    // the path itself may contain spaces.
    std::string whole = "DataFile:" + path.string();
    whole.erase(std::remove(whole.begin(), whole.end(), ' '), whole.end());
    if (!HasPdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    // From a narrow text area to a wider one, so that the path has different amounts of room.
    const PaperRow papers[] = {
        {"A4 portrait 45 mm", QPageSize::A4, QPageLayout::Portrait, 45},
        {"A4 landscape 25 mm", QPageSize::A4, QPageLayout::Landscape, 25},
        {"A6 portrait 10 mm", QPageSize::A6, QPageLayout::Portrait, 10},
    };
    for (const PaperRow& row : papers) {
        SCOPED_TRACE(row.name);
        PaperSetup paper(row.size, row.orientation, row.marginMm);
        const fs::path pdf = dir / FileNameOf(row, "long-path");
        ASSERT_TRUE(PrintOnPaper(paper, pdf, [&] { Table()->OnCommand(kCmdPrint, 0); }));
        KeepForLooking(pdf);
        const std::vector<PdfPage> pages = PdfWords(pdf);
        ASSERT_FALSE(pages.empty()) << pdf;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            EXPECT_EQ(WordsOutsideMargins(pages[i], paper.MarginMm()), std::vector<std::string>{});
            const auto lines = PageLines(pages[i]);
            // The data-file line is the third on the page, so at least three have to be there
            // before it is read.
            ASSERT_GE(lines.size(), 3u);
            // The whole path where the line has room for it, else its start and its end.
            const std::string file = Joined(lines[2]);
            if (file == whole) continue;
            // 14 characters are the 9 of "DataFile:" and the first 5 of the path.
            EXPECT_EQ(file.substr(0, 14), whole.substr(0, 14)) << file;
            EXPECT_NE(file.find("\u2026"), std::string::npos) << file;
            // "/STATES.tb4" has 11 characters. Taking the smaller of 11 and the length keeps the
            // unsigned subtraction from wrapping when the line is shorter.
            EXPECT_EQ(file.substr(file.size() - std::min<std::size_t>(file.size(), 11)),
                      "/STATES.tb4");
        }
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

}  // namespace
}  // namespace tb::test
