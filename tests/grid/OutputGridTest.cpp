// The output grid as a widget: table building, posted commands, the count cell's drawing and
// printing inside a view's print run.
#include <gtest/gtest.h>

#include <vector>

#include <QFile>
#include <QTest>

#include "platform/qt/DrawTestSupport.h"
#include "PdfText.h"
#include "grid/OutputGrid.h"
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
    std::vector<int> commands;

protected:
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
    grid.SetNumber(0, 0, 12.5, 1, 3);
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

TEST(OutputGrid, ClearedCellsForgetTheirCountType) {
    OutputGrid grid;
    grid.SetSize(1, 1);
    grid.SetNumberWithCount(0, 0, 1.5, 0, 4, 1);
    grid.ClearCells();
    EXPECT_EQ(grid.GetNumberRows(), 0);
    EXPECT_EQ(grid.lastRow, -1);
    EXPECT_EQ(grid.State().paintingEnabled, 0);
    grid.SetSize(1, 1);
    GridCell cell;
    grid.GetCellMerged(0, 0, cell);
    EXPECT_EQ(cell.text, " ");
    EXPECT_NE(cell.cellType, kNumberCountCellType);
    grid.SetCellText(0, 0, "Male adults");
    std::string text;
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
    grid.SetFontSize(10);
    EXPECT_EQ(grid.fontPoints, 10);
    EXPECT_GT(grid.widthOfW, grid.widthOfDigit);
    EXPECT_LT(grid.lineStep, 0);
    EXPECT_EQ(grid.lineStepTwips, grid.lineStep * 15);
    grid.ApplyFontAndAlignment();
    GridCell cell;
    grid.GetCellMerged(-1, 0, cell);
    EXPECT_EQ(cell.alignment, 1);
    EXPECT_NE(cell.font, nullptr);
    grid.GetCellMerged(0, -1, cell);
    EXPECT_EQ(cell.alignment, gridalign::kRight);

    const int sideBefore = grid.GetSideHeadingWidth();
    grid.FitColumns(-1, 1, 0, 0);
    const GridState& s = grid.State();
    EXPECT_GE(grid.GetSideHeadingWidth(), sideBefore) << "row headings never narrow";
    EXPECT_GT(s.colWidths[0], s.colWidths[1]) << "the long heading widens its column";
    EXPECT_LT(s.colWidths[1], 100) << "columns may narrow";

    QSize size;
    grid.GetFittedSize(size, 2000, 2000);
    EXPECT_EQ(size.width(), s.sideHeadingWidth + s.colWidths[0] + s.colWidths[1]);
    EXPECT_EQ(s.vScrollWidth, 0);
    EXPECT_EQ(s.hScrollHeight, 0);
    grid.GetFittedSize(size, 50, 20);
    EXPECT_EQ(size, QSize(50, 20));
    EXPECT_EQ(s.vScrollWidth, s.colors.vScrollWidth);
}

class PostingTest : public ::testing::Test {
protected:
    PostingTest() : grid(new OutputGrid(&sink)) {
        grid->SetSize(3, 4);
        grid->EnablePainting(1);
        sink.resize(400, 300);
        grid->resize(400, 300);
        sink.show();
    }
    void Deliver() { QCoreApplication::sendPostedEvents(&sink); }

    CommandSink sink;
    OutputGrid* grid;
};

TEST_F(PostingTest, HeadingPressPostsOnceAndReleasePostsNothing) {
    const int x = grid->State().ColWidth(0) + 5;  // column 1
    QTest::mousePress(grid->TopHeading(), Qt::LeftButton, {}, QPoint(x, 5));
    Deliver();
    EXPECT_EQ(sink.commands, (std::vector<int>{1400}));
    EXPECT_EQ(grid->clickedCol, 1);
    EXPECT_EQ(grid->clickedRow, -1);
    QTest::mouseRelease(grid->TopHeading(), Qt::LeftButton, {}, QPoint(x, 5));
    Deliver();
    EXPECT_EQ(sink.commands.size(), 1u);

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

    grid->postClicks = 0;
    QTest::mouseClick(grid->CellArea(), Qt::LeftButton, {}, QPoint(5, 5));
    Deliver();
    EXPECT_EQ(sink.commands.size(), 3u);
}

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
    for (const DrawOp& op : dc.Ops()) {
        if (op.kind == DrawOpKind::TextOut) texts.push_back(&op);
    }
    ASSERT_EQ(texts.size(), 3u);
    dc.SelectFont(GridCellFont(nullptr, nullptr));  // the type's font: the grid's default
    const int stars = dc.TextExtent(" **").cx;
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
    int page = 1;
    int y = 0;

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
        dc.SelectFont(p.headerFont);
        p.lineHeight = dc.TextExtent("Wg").cy;
        p.headerLines[0] = &date;
        p.headerLines[1] = &title;
        p.headerLines[2] = &file;
        p.pageNumber = &page;
        p.currentY = &y;
        p.PrintPageHeader();
        y = p.pageTop + 6 * p.lineHeight;
        dc.TextOut(p.pageLeft, y, "Chi-square = 12.5");
        y += 2 * p.lineHeight;
        p.PrintGrid(3, 0, 0, grid.lastCol, grid.lastRow);
    }
};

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
    ScopedPrintSetup use(setup);
    ViewPrint view;
    ASSERT_TRUE(PrintDocument("Table", PrintOptions{}, [&](PrintRun& run) {
        view.Print(grid, run.Context(), &run);
        return true;
    }));
    const OutputPaging& layout = grid.printer.Layout();
    EXPECT_GT(layout.PageCount(), 1);
    EXPECT_GT(layout.rowsOnFirstPage, 0) << "the table starts below the view's text";
    EXPECT_EQ(view.page, layout.PageCount());
    QFile pdf(QString::fromStdString(file.string()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_EQ(test::PdfPageCount(bytes), layout.PageCount());
    const std::vector<QString> pages = test::PdfPageTexts(bytes);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(layout.PageCount()));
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
    const int count = [&] {
        GridPrintJob probe(grid);
        GridPrintMetrics m;  // A4 at 600 dpi, as the PDF setup below
        return probe.PreparePages(m, 3, 0, 0, 2, grid.lastRow);
    }();
    ASSERT_GE(count, 2);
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

}  // namespace
}  // namespace tb
