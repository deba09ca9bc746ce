// The output grid as a widget: table building, posted commands, the count cell's drawing and
// printing inside a view's print run.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QFile>
#include <QPrinter>
#include <QTest>

#include "platform/qt/DrawTestSupport.h"
#include "PdfText.h"
#include "grid/OutputGrid.h"
#include "platform/CNumber.h"
#include "platform/PrintProgress.h"
#include "platform/Reporter.h"
#include "platform/qt/DrawContext.h"
#include "platform/qt/PrintRun.h"
#include "platform/qt/PrintSetup.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"
#include "shell/PostedEvent.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

// A parent that keeps the commands posted to it.
class CommandSink : public QWidget {
public:
    // In order of delivery. A posted command shows up here only after the event queue has been run
    // for this widget.
    std::vector<int> commands;

protected:
    // The type is compared before the cast, which is what makes the static_cast valid. Other
    // events go on to QWidget, without which the window would not show, resize or paint as usual.
    bool event(QEvent* e) override {
        if (e->type() == PostedEvent::EventType()) {
            commands.push_back(static_cast<PostedEvent*>(e)->id());
            return true;
        }
        return QWidget::event(e);
    }
};

TEST(OutputGrid, WritersGiveTheirTextsTypesAndAlignment) {
    OutputGrid grid;
    grid.SetSize(2, 2);
    EXPECT_EQ(grid.lastCol, 1);
    EXPECT_EQ(grid.lastRow, 1);
    EXPECT_EQ(grid.State().vScrollMode, 1);
    // The last argument picks the decoration: here 3 puts the number in brackets with a percent
    // sign.
    grid.SetNumber(0, 0, 12.5, 1, 3);
    // The arguments after the value are the number of stars, the count and the decimals. Two
    // decimals would give 3.14, just three significant digits, so a third is added. The count goes
    // on a second line, which raises `linesPerRow` to 2 for the grid.
    grid.SetNumberWithCount(1, 0, 3.14159, 2, 57, 2);
    GridCell cell;
    grid.GetCellMerged(0, 0, cell);
    EXPECT_EQ(cell.text, "(12.5%)");
    EXPECT_EQ(cell.alignment, gridalign::kRight);
    grid.GetCellMerged(1, 0, cell);
    EXPECT_EQ(cell.text, "3.142 **\r\n(57)");
    EXPECT_EQ(cell.cellType, kNumberCountCellType);
    EXPECT_EQ(grid.linesPerRow, 2);
    EXPECT_EQ(grid.GetCellTypeById(kNumberCountCellType), &grid.countCellType);
    EXPECT_EQ(grid.State().currentCellMode, 0);
}

// Result grids (ANOVA sums of squares, regression coefficients) show every computed number
// with at least 4 significant digits: texts from tests/platform/format_number_cases.py.
TEST(OutputGrid, ResultCellsKeepFourSignificantDigits) {
    // `decimals` is a wish, not a fixed count. 33.3333 at 1 becomes "33.33" to reach four digits,
    // and 0.000127 at 3 is widened to keep its figures. 12.5 at 1 stays as it is because further
    // digits would be zeros. 4331234.5678 at 3 is shortened to two decimals.
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const std::vector<Case> cases = {
        {4331234.5678, 3, "4331234.57"}, {308038.054, 3, "308038.054"},
        {0.000127, 3, "0.000127"},       {0.000223, 3, "0.000223"},
        {-0.00176, 3, "-0.00176"},       {3.14159, 3, "3.142"},
        {17, 0, "17"},                   {12.5, 1, "12.5"},
        {33.3333, 1, "33.33"},           {2, 2, "2.00"},
    };
    OutputGrid grid;
    grid.SetSize(2, static_cast<int>(cases.size()));
    for (int r = 0; r < static_cast<int>(cases.size()); ++r) {
        grid.SetNumber(0, r, cases[r].value, cases[r].decimals, 0);
        // With no stars and a count of -1 the cell has neither mark nor second line, so its text
        // must equal that of the plain number beside it.
        grid.SetNumberWithCount(1, r, cases[r].value, 0, -1, cases[r].decimals);
    }
    for (int r = 0; r < static_cast<int>(cases.size()); ++r) {
        SCOPED_TRACE(cases[r].text);
        GridCell cell;
        grid.GetCellMerged(0, r, cell);
        EXPECT_EQ(cell.text, cases[r].text);
        grid.GetCellMerged(1, r, cell);
        EXPECT_EQ(cell.text, cases[r].text);
    }
}

// The grid is reused for one table after another. If a cell kept its count type after ClearCells,
// a plain text written to it later would be drawn as a number with stars and count.
TEST(OutputGrid, ClearedCellsForgetTheirCountType) {
    OutputGrid grid;
    grid.SetSize(1, 1);
    grid.SetNumberWithCount(0, 0, 1.5, 0, 4, 1);
    grid.ClearCells();
    EXPECT_EQ(grid.GetNumberRows(), 0);
    EXPECT_EQ(grid.lastRow, -1);
    EXPECT_EQ(grid.State().paintingEnabled, 0);
    // Sizing again after a clear fills the new cells with a single blank, not with an empty
    // string.
    grid.SetSize(1, 1);
    GridCell cell;
    grid.GetCellMerged(0, 0, cell);
    EXPECT_EQ(cell.text, " ");
    EXPECT_NE(cell.cellType, kNumberCountCellType);
    grid.SetCellText(0, 0, "Male adults");
    std::string text;
    // The first line is the heading row, with the corner and the column heading both empty; the
    // second is row 0 with its empty side heading before the tab.
    grid.AppendText(text, 0, 9);
    EXPECT_EQ(text, "\t\r\n\tMale adults\r\n") << "drawn and exported as text, not cut";
}

TEST(OutputGrid, FontsAndFittingFollowTheContents) {
    OutputGrid grid;
    grid.SetSize(2, 2);
    grid.SetCellText(-1, 0, "Row");
    grid.SetCellText(0, -1, "A long column heading");
    grid.SetNumber(0, 0, 1, 2, 0);
    grid.SetNumber(1, 1, 123456.5, 1, 0);
    // The font's measurements, such as `widthOfW` and `lineStep`, are taken here.
    // ApplyFontAndAlignment and FitColumns come after it so that they work with the new size.
    grid.SetFontSize(10);
    EXPECT_EQ(grid.fontPoints, 10);
    EXPECT_GT(grid.widthOfW, grid.widthOfDigit);
    EXPECT_LT(grid.lineStep, 0);
    // A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips. `lineStep` is negative
    // and keeps its sign in the conversion.
    EXPECT_EQ(grid.lineStepTwips, grid.lineStep * 15);
    grid.ApplyFontAndAlignment();
    GridCell cell;
    grid.GetCellMerged(-1, 0, cell);
    EXPECT_EQ(cell.alignment, 1);
    EXPECT_NE(cell.font, nullptr);
    grid.GetCellMerged(0, -1, cell);
    EXPECT_EQ(cell.alignment, gridalign::kRight);

    const int sideBefore = grid.GetSideHeadingWidth();
    // The range runs from column -1, the side heading, to column 1. The heading can only grow,
    // while the data columns can also shrink to their contents.
    grid.FitColumns(-1, 1, 0, 0);
    const GridState& s = grid.State();
    EXPECT_GE(grid.GetSideHeadingWidth(), sideBefore) << "row headings never narrow";
    EXPECT_GT(s.colWidths[0], s.colWidths[1]) << "the long heading widens its column";
    EXPECT_LT(s.colWidths[1], 100) << "columns may narrow";

    QSize size;
    // The two numbers are the most the grid may take. With 2000 by 2000 everything fits, so the
    // width is the plain sum of the columns and both scroll bars are gone. With 50 by 20 the limit
    // itself is the answer, and the vertical bar gets its width back.
    grid.GetFittedSize(size, 2000, 2000);
    EXPECT_EQ(size.width(), s.sideHeadingWidth + s.colWidths[0] + s.colWidths[1]);
    EXPECT_EQ(s.vScrollWidth, 0);
    EXPECT_EQ(s.hScrollHeight, 0);
    grid.GetFittedSize(size, 50, 20);
    EXPECT_EQ(size, QSize(50, 20));
    EXPECT_EQ(s.vScrollWidth, s.colors.vScrollWidth);
}

// The grid is a child of the sink, which makes the sink both the receiver of its commands and its
// owner: the raw pointer is never deleted here.
class PostingTest : public ::testing::Test {
protected:
    PostingTest() : grid(new OutputGrid(&sink)) {
        grid->SetSize(3, 4);
        grid->EnablePainting(1);
        sink.resize(400, 300);
        grid->resize(400, 300);
        sink.show();
    }
    // Hands over the events already queued for the sink without entering an event loop. A check on
    // `commands` made before this call would miss them.
    void Deliver() { QCoreApplication::sendPostedEvents(&sink); }

    CommandSink sink;
    OutputGrid* grid;
};

TEST_F(PostingTest, HeadingPressPostsOnceAndReleasePostsNothing) {
    // Five pixels past the width of column 0 lies inside column 1.
    const int x = grid->State().ColWidth(0) + 5;  // column 1
    QTest::mousePress(grid->TopHeading(), Qt::LeftButton, {}, QPoint(x, 5));
    Deliver();
    EXPECT_EQ(sink.commands, (std::vector<int>{1400}));
    EXPECT_EQ(grid->clickedCol, 1);
    EXPECT_EQ(grid->clickedRow, -1);
    QTest::mouseRelease(grid->TopHeading(), Qt::LeftButton, {}, QPoint(x, 5));
    Deliver();
    EXPECT_EQ(sink.commands.size(), 1u);

    // A heading click sets the other index to -1: the top heading gives (1, -1) and the side
    // heading gives (-1, 1). A cell click sets both.
    QTest::mouseClick(grid->SideHeading(), Qt::LeftButton, {}, QPoint(5, 25));
    Deliver();
    EXPECT_EQ(sink.commands.size(), 2u);
    EXPECT_EQ(grid->clickedCol, -1);
    EXPECT_EQ(grid->clickedRow, 1);

    QTest::mouseClick(grid->CellArea(), Qt::LeftButton, {}, QPoint(5, 5));
    Deliver();
    EXPECT_EQ(sink.commands.size(), 3u);
    EXPECT_EQ(grid->clickedCol, 0);
    EXPECT_EQ(grid->clickedRow, 0);

    // With posting off the same click adds nothing, so the size stays at 3.
    grid->postClicks = 0;
    QTest::mouseClick(grid->CellArea(), Qt::LeftButton, {}, QPoint(5, 5));
    Deliver();
    EXPECT_EQ(sink.commands.size(), 3u);
}

// The letter A is sent as well, to show that a key other than Delete posts nothing.
TEST_F(PostingTest, DeletePosts1401AndHeadingsCannotBeDragged) {
    grid->CellArea()->setFocus();
    QTest::keyClick(grid->CellArea(), Qt::Key_Delete);
    QTest::keyClick(grid->CellArea(), Qt::Key_A);
    Deliver();
    EXPECT_EQ(sink.commands, (std::vector<int>{1401}));
    EXPECT_EQ(grid->CanSizeColumn(0), 0);
    EXPECT_EQ(grid->CanSizeRow(0), 0);
    EXPECT_EQ(grid->CanSizeTopHeading(), 0);
    EXPECT_EQ(grid->CanSizeSideHeading(), 0);
}

TEST(NumberCountCell, NumberStarsAndCountShareOneRightEdge) {
    OutputGrid grid;
    RecordingContext dc(RasterCaps(400, 400, 96));
    GridCell cell;
    cell.SetText("3.14 ***\r\n(57)");
    grid.countCellType.Draw(dc, {0, 0, 200, 40}, cell, false, 1.0);
    std::vector<const DrawOp*> texts;
    // Only the text operations matter: the expected order is number, stars, count.
    for (const DrawOp& op : dc.Ops()) {
        if (op.kind == DrawOpKind::TextOut) texts.push_back(&op);
    }
    ASSERT_EQ(texts.size(), 3u);
    // Text is measured in the font the cell type draws with; in another font the widths would not
    // match the drawn positions.
    dc.SelectFont(GridCellFont(nullptr, nullptr));  // the type's font: the grid's default
    const int stars = dc.TextExtent(" **").cx;
    // Room is kept at the right for a blank and two stars plus 3 pixels, whatever the cell holds.
    // Number and count end at this edge and the stars begin on it, so numbers line up down a
    // column with or without stars. A third star reaches beyond the room kept.
    const int edge = 200 - stars - 3;
    EXPECT_EQ(texts[0]->text, "3.14");
    EXPECT_EQ(texts[0]->points[0].x + dc.TextExtent("3.14").cx, edge);
    EXPECT_EQ(texts[0]->points[0].y, 1);
    EXPECT_EQ(texts[1]->text, " ***") << "the screen shows every star";
    EXPECT_EQ(texts[1]->points[0].x, edge);
    EXPECT_EQ(texts[2]->text, "(57)");
    EXPECT_EQ(texts[2]->points[0].x + dc.TextExtent("(57)").cx, edge);
    EXPECT_EQ(texts[2]->points[0].y, 1 + dc.TextExtent("Wg)").cy);
}

// A table view's printing: its header and text, then the grid below it.
struct ViewPrint {
    std::string date = "12-15-2026";
    std::string title = "Crosstabs:  Sex by Class";
    std::string file = "Data File:  titanic.tb4";
    // `page` and `y` are shared with the grid's printer through pointers: it moves them on as
    // pages turn, and after the run `page` holds the last page printed.
    int page = 1;
    int y = 0;

    // Fills in the printer's device, edges and header before any drawing. The printer keeps
    // pointers to this object's strings and counters, so the object must live until printing ends.
    void Print(OutputGrid& grid, DrawContext& dc, PrintRun* run) {
        OutputGridPrint& p = grid.printer;
        p.dc = &dc;
        p.run = run;
        const DcRect area{0, 0, dc.Caps().widthPx, dc.Caps().heightPx};
        p.pageLeft = area.left;
        p.pageTop = area.top;
        p.pageRight = area.right;
        p.pageBottom = area.bottom;
        p.headerFont = dc.PointFont(100);
        // The font is selected before the line height is measured, since TextExtent answers for
        // the font in use.
        dc.SelectFont(p.headerFont);
        p.lineHeight = dc.TextExtent("Wg").cy;
        p.headerLines[0] = &date;
        p.headerLines[1] = &title;
        p.headerLines[2] = &file;
        p.pageNumber = &page;
        p.currentY = &y;
        p.PrintPageHeader();
        // The view's text starts six lines below the top, clear of the header, and the grid two
        // lines further down. PrintGrid begins at `y`, so page 1 has less room for rows than the
        // pages after it.
        y = p.pageTop + 6 * p.lineHeight;
        dc.TextOut(p.pageLeft, y, "Chi-square = 12.5");
        y += 2 * p.lineHeight;
        p.PrintGrid(3, 0, 0, grid.lastCol, grid.lastRow);
    }
};

// Gives 120 rows, each two lines high because of the count, so that the table has to break over
// pages. Row n is headed "Row n", which lets a test tell from the drawn text which rows reached a
// page.
class OutputPrintTest : public ::testing::Test {
protected:
    OutputPrintTest() {
        grid.SetSize(3, 120);
        grid.SetCellText(-1, -1, "Class");
        for (int c = 0; c < 3; ++c) grid.SetCellText(c, -1, "Column " + std::to_string(c));
        for (int r = 0; r < 120; ++r) {
            grid.SetCellText(-1, r, "Row " + std::to_string(r));
            grid.SetNumberWithCount(0, r, r * 1.5, r % 3, static_cast<float>(r), 1);
            grid.SetNumber(1, r, r / 7.0, 2, 0);
        }
        // Font first, then alignment, then widths: the columns are fitted to contents measured in
        // the final font.
        grid.SetFontSize(10);
        grid.ApplyFontAndAlignment();
        grid.FitColumns(-1, 2, 0, 0);
    }
    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    OutputGrid grid;
};

TEST_F(OutputPrintTest, LongTablePrintsOnPagesThatRepeatTheHeader) {
    const std::filesystem::path file = dir / "table.pdf";
    PdfPrintSetup setup(file);
    // PrintDocument is not handed the setup; it finds the one in force while this scope lasts.
    ScopedPrintSetup use(setup);
    ViewPrint view;
    ASSERT_TRUE(PrintDocument("Table", PrintOptions{}, [&](PrintRun& run) {
        view.Print(grid, run.Context(), &run);
        return true;
    }));
    const OutputPaging& layout = grid.printer.Layout();
    EXPECT_GT(layout.PageCount(), 1);
    EXPECT_GT(layout.rowsOnFirstPage, 0) << "the table starts below the view's text";
    // Three page counts must agree: the view's counter, the layout worked out beforehand and the
    // pages found in the file.
    EXPECT_EQ(view.page, layout.PageCount());
    QFile pdf(QString::fromStdString(file.string()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_EQ(test::PdfPageCount(bytes), layout.PageCount());
    const std::vector<QString> pages = test::PdfPageTexts(bytes);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(layout.PageCount()));
    // Texts read back from the PDF carry no blanks, as "Page1" shows, so expected texts go through
    // Glyphs before they are compared.
    const QString title = test::Glyphs(QString::fromStdString(view.title));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Page1")));
    EXPECT_TRUE(pages[0].contains(title));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Chi-square")));
    // Page 2 repeats the view's header and the column headings, not the view's text.
    EXPECT_TRUE(pages[1].startsWith(QStringLiteral("Page2") + test::Glyphs("12-15-2026") + title +
                                    test::Glyphs("Data File:  titanic.tb4")))
        << pages[1].left(80).toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Column0Column1Column2")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Chi-square")));
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(OutputPrintTest, GridPrintJobMakesItsOwnCopies) {
    struct Case {
        const char* name;
        int from, to, copies;
        bool collate;
        int pages;  // in the file; -1: no file written
    };
    // Counts the pages in advance, because the case table needs a range that starts past the last
    // one. The metrics have to match the resolution set in the loop, or the count would differ
    // from what is printed.
    const int count = [&] {
        GridPrintJob probe(grid);
        GridPrintMetrics m;  // A4 at 600 dpi, as the PDF setup below
        return probe.PreparePages(m, 3, 0, 0, 2, grid.lastRow);
    }();
    ASSERT_GE(count, 2);
    // Three copies of two pages make 6 pages in one file: the job repeats the pages itself. An
    // empty range or no copies leaves no file at all, yet still counts as success, with a return
    // of 0.
    const Case cases[] = {
        {"all pages", 0, 0, 1, false, count},
        {"3 copies of pages 1-2", 1, 2, 3, true, 6},
        {"range past the end", count + 1, count + 3, 1, false, -1},
        {"no copies", 0, 0, 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir / (std::string(c.name) + ".pdf");
        PdfPrintSetup setup(file);
        setup.Resolution(600).Copies(c.copies, c.collate);
        // A `from` of 0 stands for the whole table, so no range is set.
        if (c.from > 0) setup.Pages(c.from, c.to);
        ScopedPrintSetup use(setup);
        EXPECT_EQ(grid.printer.PrintPages(3, 0, 0, 2, grid.lastRow), 0);
        if (c.pages < 0) {
            EXPECT_FALSE(std::filesystem::exists(file));
            continue;
        }
        QFile pdf(QString::fromStdString(file.string()));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_EQ(test::PdfPageCount(pdf.readAll()), c.pages);
    }
    EXPECT_TRUE(reporter.Empty());
}

// A progress sink that keeps what a print job shows, and whose user presses Cancel Task while
// page `cancelOn` prints (0: never).
class PrintProgressLog final : public ProgressSink {
public:
    explicit PrintProgressLog(int cancelOn = 0) : cancelOn_(cancelOn) {}
    void Start(long total, std::string_view caption) override {
        starts.push_back(std::to_string(total) + " " + std::string(caption));
    }
    // The cancel sticks: once page `cancelOn` is reached, this and each later call answers 1, and
    // Cancelled() agrees.
    int Step(long done) override {
        steps.push_back(done);
        if (cancelOn_ > 0 && done >= cancelOn_) cancelled_ = true;
        return cancelled_ ? 1 : 0;
    }
    bool Cancelled() const override { return cancelled_; }
    void Finish() override { ++finishes; }
    void ShowText(std::string_view text) override { texts.emplace_back(text); }

    std::vector<std::string> starts, texts;
    std::vector<long> steps;
    int finishes = 0;

private:
    int cancelOn_;
    bool cancelled_ = false;
};

// The printer of a page loop in a test: its page breaks, as places in the recording, and its
// abort flag; `failOn` makes the break to that page fail.
class RecordingPages final : public PrintPageDevice {
public:
    explicit RecordingPages(RecordingContext& dc) : dc_(dc) {}
    // Page 1 needs no break, so after the n-th one the page to come is n + 1. With `failOn` at 4
    // the third break gives 3 + 1 = 4 and fails. The break is noted before the answer, so a failed
    // one is counted too.
    bool NewPage() override {
        breaks.push_back(dc_.Ops().size());
        return failOn == 0 || static_cast<int>(breaks.size()) + 1 < failOn;
    }
    void Abort() override { ++aborts; }
    std::vector<std::size_t> breaks;
    int aborts = 0;
    int failOn = 0;

private:
    RecordingContext& dc_;
};

// Compares whole strings, so "Row 1" is not found in "Row 12".
bool DrewText(const RecordingContext& dc, const std::string& text) {
    for (const DrawOp& op : dc.Ops())
        if (op.text == text) return true;
    return false;
}

// The page loop of a grid print: a cancel from the progress while page k prints ends the job
// there, its abort flag set, nothing drawn of the pages after; a failed page break ends it the
// same way without a cancel.
TEST_F(OutputPrintTest, CancelledPageLoopEndsAtThePageReached) {
    GridPrintJob job(grid);
    GridPrintMetrics m;
    m.paperHeightMm = 120;  // short pages: many of them
    const int count = job.PreparePages(m, 3, 0, 0, 2, grid.lastRow);
    // Six pages keep the cancels on page 1, on page 3 and on the page before the last apart, and
    // put the failing break to page 4 well before the end.
    ASSERT_GE(count, 6);
    std::vector<int> order;
    for (int p = 1; p <= count; ++p) order.push_back(p);

    struct Case {
        const char* name;
        int cancelOn;
        int failOn;
        int pagesDrawn;
        bool cancelled;
    };
    const Case cases[] = {
        {"cancel on page 1", 1, 0, 1, true},
        {"cancel on page 3", 3, 0, 3, true},
        {"cancel on the page before the last", count - 1, 0, count - 1, true},
        {"no cancel", 0, 0, count, false},
        {"page break to page 4 fails", 0, 4, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same page in device pixels: 120 mm at 600 dots per inch is 120 / 25.4 x 600, about
        // 2835, and A4's 210 mm are about 4960. Drawing and layout must agree on the size.
        RecordingContext dc(RasterCaps(4960, 2835, 600));
        RecordingPages device(dc);
        device.failOn = c.failOn;
        PrintProgressLog progress(c.cancelOn);
        std::vector<int> drawn;
        bool whole = false;
        {
            // The pager lives in a block of its own because its end is what closes the progress
            // display: `finishes` is 0 inside and 1 after the brace.
            PrintPager pager(device, &progress);
            pager.Begin(count);
            whole = PrintPageOrder(pager, order, [&](int page) {
                drawn.push_back(page);
                job.PrintPage(dc, page, 3);
            });
            EXPECT_EQ(pager.Cancelled(), c.cancelled);
            EXPECT_EQ(pager.Failed(), c.failOn > 0);
            // After a failed break the pager stands on the page it could not start, 4, although 3
            // were drawn. After a cancel it stands on the page just drawn.
            EXPECT_EQ(pager.Page(), c.failOn > 0 ? c.failOn : c.pagesDrawn);
            EXPECT_EQ(progress.finishes, 0) << "shown while the job goes on";
        }
        EXPECT_EQ(progress.finishes, 1);
        // True only when the loop reached the end of the order; a cancel and a failure both give
        // false.
        EXPECT_EQ(whole, c.pagesDrawn == count);
        std::vector<int> expected;
        for (int p = 1; p <= c.pagesDrawn; ++p) expected.push_back(p);
        EXPECT_EQ(drawn, expected);
        // An unfinished job is aborted exactly once, and a whole one never.
        EXPECT_EQ(device.aborts, whole ? 0 : 1);
        // n pages drawn take n - 1 breaks. In the failing case the refused break counts as well: 3
        // breaks for 3 pages.
        EXPECT_EQ(device.breaks.size(),
                  static_cast<std::size_t>(c.failOn > 0 ? c.failOn - 1 : c.pagesDrawn - 1));
        EXPECT_EQ(progress.starts, (std::vector<std::string>{std::to_string(count) + " Print"}));
        // The page is announced before its break is tried, so a failed break leaves page 4 as the
        // last text. The comparison in brackets adds that 1.
        EXPECT_EQ(progress.texts.back(), PrintPageText(c.pagesDrawn + (c.failOn > 0), count));
        // The last page drawn holds its last row; the page after it was never drawn.
        const GridPage* last = job.Pages().Find(c.pagesDrawn);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(DrewText(dc, "Row " + std::to_string(last->lastRow)));
        // Find gives null past the last page, so the case without a cancel has no next page to
        // check.
        if (const GridPage* next = job.Pages().Find(c.pagesDrawn + 1)) {
            EXPECT_FALSE(DrewText(dc, "Row " + std::to_string(next->firstRow)));
        }
    }
}

// A count of 0 means the total is not known and drops the "of n" part, in the progress text too.
// The ending depends on what became of the output, and an empty file name turns the named sentence
// into a general one.
TEST(PrintProgressText, SaysThePageReachedAndWhatBecameOfTheOutput) {
    struct Case {
        int page, count;
        CancelledOutput output;
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {12, 483, CancelledOutput::Nothing, "",
         "Printing was cancelled at page 12 of 483.  Nothing was printed."},
        {3, 0, CancelledOutput::PrinterMay, "",
         "Printing was cancelled at page 3.  The printer cannot take the job back: the pages "
         "before it may still be printed."},
        {1, 2, CancelledOutput::FileNotMade, "class 4b.pdf",
         "Printing was cancelled at page 1 of 2.  \"class 4b.pdf\" was not written."},
        {1, 2, CancelledOutput::FileNotMade, "", "Printing was cancelled at page 1 of 2.  No file "
                                                 "was written."},
        {7, 9, CancelledOutput::FileKept, "notes.pdf",
         "Printing was cancelled at page 7 of 9.  \"notes.pdf\" was left as it was."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintCancelledText(c.page, c.count, c.output, c.file), c.text);
    EXPECT_EQ(PrintPageText(1, 483), "Printing page 1 of 483");
    EXPECT_EQ(PrintPageText(12, 0), "Printing page 12");
}

// Binary mode keeps line ends as they are, so the comparison with the old contents is byte for
// byte.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    // directory_iterator throws on a missing folder; here that gives an empty list. The names are
    // sorted because the iterator promises no order.
    if (!std::filesystem::is_directory(folder)) return out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A grid printed to a PDF file under the progress: every page told of how many; a cancel ends
// the job there, says so, and leaves no file under the name (a file already there as it was)
// and nothing in the private folder; without a cancel the file is whole.
TEST_F(OutputPrintTest, PdfPrintShowsPagesAndACancelLeavesTheFileAsItWas) {
    // An empty `message` means that nothing may be reported. Otherwise the page count takes the
    // place of %d once it is known.
    struct Case {
        const char* name;
        int cancelOn;
        bool fileBefore;
        const char* message;  // %d: the count
    };
    const Case cases[] = {
        {"cancel, new file", 2, false,
         "Printing was cancelled at page 2 of %d.  \"grid.pdf\" was not written."},
        {"cancel, file there", 3, true,
         "Printing was cancelled at page 3 of %d.  \"grid.pdf\" was left as it was."},
        {"no cancel, file there", 0, true, ""},
    };
    const std::string old = "%PDF-1.4 a printout of last week\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reporter belongs to the fixture and outlives a case, so messages of the case before
        // are dropped.
        reporter.Clear();
        const std::filesystem::path folder = dir / c.name;
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "grid.pdf";
        // Not a real printout, just known bytes: after a cancel they must still be there
        // unchanged.
        if (c.fileBefore) std::ofstream(file, std::ios::binary) << old;
        PdfPrintSetup setup(file);
        setup.Resolution(600);
        ScopedPrintSetup use(setup);
        ClearSessionPrintSetup();
        PrintProgressLog progress(c.cancelOn);
        // PrintPages takes no progress argument; it reports to the sink in force while this scope
        // lasts.
        ScopedPrintProgress shown(&progress);
        GridPrintJob job(grid);
        // Margins change how many rows fit, so they are set before the pages are counted.
        job.marginTop = job.marginBottom = 100;  // short pages: many of them
        // This printer is set up by the same setup as the real job, so its metrics lead to the
        // page count that the print will have.
        QPrinter probe(QPrinter::HighResolution);
        ASSERT_TRUE(setup.Choose(probe, {}));
        const int pages = job.PreparePages(GridPrintJob::MetricsOf(probe), 3, 0, 0, 2,
                                           grid.lastRow);
        ASSERT_GE(pages, 4);
        EXPECT_EQ(job.PrintPages(3, 0, 0, 2, grid.lastRow), 0) << "a cancel is no print error";
        EXPECT_EQ(progress.starts, (std::vector<std::string>{std::to_string(pages) + " Print"}));
        EXPECT_EQ(progress.finishes, 1);
        // A cancel on page 2 leaves exactly two progress texts, those of pages 1 and 2; without
        // one there is a text for each page.
        const int reached = c.cancelOn > 0 ? c.cancelOn : pages;
        EXPECT_EQ(progress.texts.size(), static_cast<std::size_t>(reached));
        EXPECT_EQ(progress.texts.back(), PrintPageText(reached, pages));
        if (c.cancelOn > 0) {
            ASSERT_EQ(reporter.Entries().size(), 1u);
            EXPECT_EQ(reporter.Entries()[0].text, CFormat(c.message, pages));
            EXPECT_EQ(reporter.Entries()[0].caption, "Print");
            if (c.fileBefore) {
                EXPECT_EQ(FileBytes(file), old);
            } else {
                EXPECT_FALSE(std::filesystem::exists(file));
            }
        } else {
            EXPECT_TRUE(reporter.Empty()) << reporter.Last();
            QFile pdf(QString::fromStdString(file.string()));
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            EXPECT_EQ(test::PdfPageCount(pdf.readAll()), pages);
        }
        // The name exists afterwards if it was there before or if the job ran to its end. Just the
        // cancelled print to a new file leaves the folder empty.
        const bool kept = c.fileBefore || c.cancelOn == 0;
        EXPECT_EQ(Names(folder), kept ? std::vector<std::string>{"grid.pdf"}
                                      : std::vector<std::string>{})
            << "nothing beside the printout";
        EXPECT_TRUE(Names(dir / "tmp").empty()) << "nothing left in the private folder";
    }
}

}  // namespace
}  // namespace tb
