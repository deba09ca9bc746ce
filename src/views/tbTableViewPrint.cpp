// Printing and copying of a table view. The print body runs on any print run: the printer,
// the preview and PDF output draw the same pages.
#include <chrono>
#include <ctime>

#include "grid/OutputGrid.h"
#include "platform/CNumber.h"
#include "platform/qt/ClipboardCopy.h"
#include "platform/qt/DrawContext.h"
#include "platform/qt/PrintRun.h"
#include "shell/CTabulorDoc.h"
#include "views/TableExport.h"
#include "views/tbTableView.h"

namespace tb {
namespace {

// Prints a table view on a print run and builds its text for copying. The printer and the preview
// are both handed OnPrint, which sets up a pixel layout, draws the page header and then prints the
// body from top to bottom. The steps share the print cursor, the line height and the print font,
// so the layout has to begin before anything is measured or drawn. A step that cannot get a new
// page, or finds the run aborted, returns false, and that ends the body. Copying leaves the cursor
// alone and hands the text, grids and notes to the export code.
constexpr unsigned kTextFormat = textfmt::kWordBreak | textfmt::kExpandTabs | textfmt::kNoPrefix;
constexpr int kGridTitlePoints = 10;

// The body holds the view by reference, so the view must still exist whenever the body is called.
PrintBody BodyOf(tbTableView& view) {
    return [&view](PrintRun& run) { return view.OnPrint(run); };
}

}  // namespace

bool tbTableView::Print() {
    // One call of the body prints every page: the dialog offers no page range.
    PrintOptions options;
    options.pageRange = false;
    options.minPage = 1;
    options.maxPage = 1;
    return PrintDocument(taskTitle, options, BodyOf(*this));
}

void tbTableView::PrintPreview() {
    ShowPrintPreview(this, taskTitle, BodyOf(*this));
}

// The header is measured in the print font and against the margins, so it comes after
// BeginPrintLayout. EndPrintLayout also runs after a failed body, which gives the context its
// earlier font back.
bool tbTableView::OnPrint(PrintRun& run) {
    DrawContext& dc = run.Context();
    const DcRect area = run.PrintableArea();
    BeginPrintLayout(dc, dc.DeviceToLogical(area));
    BuildPrintHeader();
    PrintPageHeader(dc);
    const bool ok = PrintBody(run);
    EndPrintLayout(dc);
    return ok;
}

void tbTableView::BeginPrintLayout(DrawContext& dc, const DcRect& page) {
    dc.SetMapMode(MapMode::Pixels);
    printLeft = page.left;
    printRight = page.right;
    // The cursor starts on page 1 with y and bodyTop both at the top edge; PrintPageHeader then
    // moves the two below the header.
    print = PrintCursor{page.top, page.bottom, page.top, 1, page.top};
    printFont_ = dc.PointFont(10 * doc_.printingTextSize, "Arial");
    printPreviousFont_ = dc.SelectFont(printFont_);
    const int h = dc.TextExtent("W8gp").cy;
    // About five percent of leading, in whole pixels: a height of 60 gives 63, while one below 20
    // gets nothing added.
    printLineHeight = h + h / 20;
}

// Runs once per print run, so a run that passes midnight keeps one date on its pages.
void tbTableView::BuildPrintHeader() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, so 0 and 100 become month 1 and year 2000.
    header = MakePrintHeader(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, taskTitle,
                             doc_.ShownPath());
}

void tbTableView::PrintPageHeader(DrawContext& dc) {
    // A long path gives up its middle, so the line (the grids' pages print it too) ends
    // within the margins.
    header.dataFile = FitDataFileText(doc_.ShownPath(), printRight - printLeft,
                                      [&dc](std::string_view s) { return dc.TextExtent(s).cx; });
    const PageHeaderPlacement at = PlacePageHeader(print.top, printLineHeight,
                                                   !header.title.empty(), !header.dataFile.empty());
    dc.SetTextAlign(align::kRight | align::kTop);
    dc.TextOut(printRight, at.pageAndDateY, CFormat("Page %d", print.page));
    // Back to left alignment, or the texts below would end at the left margin instead of starting
    // there.
    dc.SetTextAlign(align::kLeft | align::kTop);
    if (!header.date.empty()) dc.TextOut(printLeft, at.pageAndDateY, header.date);
    // A negative titleY or fileY means that the line is left out.
    if (at.titleY >= 0) dc.TextOut(printLeft, at.titleY, header.title);
    if (at.fileY >= 0) dc.TextOut(printLeft, at.fileY, header.dataFile);
    print.y = at.bodyY;
    print.bodyTop = at.bodyY;
}

bool tbTableView::StartPrintPage(PrintRun& run) {
    if (!run.NewPage()) return false;
    // Counted after NewPage has succeeded, so a refused page leaves the number and the cursor as
    // they were.
    ++print.page;
    print.y = print.top;
    DrawContext& dc = run.Context();
    dc.SelectFont(printFont_);
    PrintPageHeader(dc);
    return true;
}

// Pages break between lines of the block: a line that wraps to several rows is measured first and
// moves to the next page whole.
bool tbTableView::PrintTextBlock(PrintRun& run, std::string_view block) {
    DrawContext& dc = run.Context();
    dc.SetTextAlign(align::kLeft | align::kTop);
    for (const std::string_view line : SplitPrintLines(block)) {
        int height = printLineHeight;
        if (!line.empty()) {
            DcRect measure{printLeft, print.y, printRight, print.y};
            height = dc.DrawText(line, measure, kTextFormat | textfmt::kCalcRect);
        }
        // StartPrintPage changes print.y, so the drawing rectangle is built after this check.
        if (print.NeedsNewPage(height) && !StartPrintPage(run)) return false;
        if (!line.empty()) {
            DcRect r{printLeft, print.y, printRight, print.y + height};
            height = dc.DrawText(line, r, kTextFormat | textfmt::kNoClip);
        }
        print.y += height;
    }
    return true;
}

// Has to split, measure and wrap as PrintTextBlock does, or the page decision in PrintBody would
// rest on a wrong height. With a line height of 50, an empty line and lines of 48 and 96 pixels
// give 194.
int tbTableView::TextBlockHeight(DrawContext& dc, std::string_view block) const {
    int total = 0;
    for (const std::string_view line : SplitPrintLines(block)) {
        int height = printLineHeight;
        if (!line.empty()) {
            DcRect measure{printLeft, 0, printRight, 0};
            height = dc.DrawText(line, measure, kTextFormat | textfmt::kCalcRect);
        }
        total += height;
    }
    return total;
}

int tbTableView::GridHeightOnOnePage(PrintRun& run, OutputGrid& grid, float scale) {
    // The grid gets a local y, so print.y stays where the body will start. PrintGrid sets the
    // pointer again before it prints.
    int top = print.bodyTop;
    SetUpGridPrint(run, grid, scale, false, &top);
    grid.printer.PreparePages(3, 0, 0, grid.lastCol, grid.lastRow);
    const OutputPaging& paging = grid.printer.Layout();
    if (paging.startsOnNewPage || paging.rowPages != 1 || paging.colPages != 1) return -1;
    return paging.endY - print.bodyTop;
}

// Adds up what PrintBody will use, without the notes. With a line height of 50, a text of 300,
// three extra lines and grids of 400 and 600 give 350 + 200 + 450 + 600 = 1600.
int tbTableView::PrintBodyHeight(PrintRun& run, float scale) {
    DrawContext& dc = run.Context();
    int height = 0;
    if (showText) height += TextBlockHeight(dc, text) + printLineHeight;
    if (extraLines) height += (extraLineCount + 1) * printLineHeight;
    const auto add = [&](OutputGrid* grid, bool shown, int after) {
        // Once a grid has given -1 the sum stays there; adding a later grid to it would look like
        // a real height.
        if (!grid || !shown || height < 0) return;
        const int h = GridHeightOnOnePage(run, *grid, scale);
        height = h < 0 ? -1 : height + h + after;
    };
    add(secondGrid, hasSecondGrid && secondGridShown, printLineHeight);
    add(firstGrid, firstGridShown != 0, 0);
    return height;
}

void tbTableView::SetUpGridPrint(PrintRun& run, OutputGrid& grid, float scale, bool keepPairs,
                                 int* y) {
    OutputGridPrint& p = grid.printer;
    p.dc = &run.Context();
    p.run = &run;
    p.titleFontPoints = kGridTitlePoints;
    p.scale = scale;
    p.pageLeft = printLeft;
    p.pageTop = print.top;
    p.pageRight = printRight;
    p.pageBottom = print.bottom;
    // Passed by address, as y is, so the grid and the view work with the same page number and
    // position.
    p.pageNumber = &print.page;
    p.currentY = y;
    p.lineHeight = printLineHeight;
    p.headerFont = printFont_;
    p.headerLines[0] = &header.date;
    p.headerLines[1] = &header.title;
    p.headerLines[2] = &header.dataFile;
    p.keepRowPairs = keepPairs ? keepRowPairs : 0;
    p.keepColPairs = keepPairs ? keepColPairs : 0;
}

bool tbTableView::PrintGrid(PrintRun& run, OutputGrid& grid, float scale, bool keepPairs) {
    OutputGridPrint& p = grid.printer;
    SetUpGridPrint(run, grid, scale, keepPairs, &print.y);
    p.PrintGrid(3, 0, 0, grid.lastCol, grid.lastRow);
    // What follows is measured and drawn in the print font, whatever the grid left selected.
    run.Context().SelectFont(printFont_);
    return !run.Aborted();
}

bool tbTableView::PrintBody(PrintRun& run) {
    DrawContext& dc = run.Context();
    // The tables print in the print font, as the text does.
    const int gridPoints = firstGrid && firstGrid->fontPoints > 0 ? firstGrid->fontPoints
                                                                    : tableFontPoints;
    // One scale, taken from the first grid's font, serves both grids and the height estimate.
    const float scale = PrintTableScale(gridPoints, doc_.printingTextSize);
    // The text and its tables stay together on one page when they fit one.
    if (KeepWholeOnNextPage(print, PrintBodyHeight(run, scale)) && !StartPrintPage(run))
        return false;
    if (showText) {
        if (!PrintTextBlock(run, text)) return false;
        print.y += printLineHeight;
    }
    if (extraLines) {
        // OnDraw places the view's own lines by these members, so they hold page positions during
        // the call and get their screen values back afterwards.
        const int keptX = marginX, keptY = marginY;
        marginX = printLeft;
        marginY = print.top;
        extraLinesY = print.y;
        OnDraw(dc);
        marginX = keptX;
        marginY = keptY;
        // The advance comes from extraLineCount, not from what OnDraw drew: three lines move y by
        // four line heights, the last one left blank.
        print.y += (extraLineCount + 1) * printLineHeight;
    }
    if (secondGrid && hasSecondGrid && secondGridShown) {
        if (!PrintGrid(run, *secondGrid, scale, false)) return false;
        print.y += printLineHeight;
    }
    if (firstGrid && firstGridShown) {
        if (!PrintGrid(run, *firstGrid, scale, true)) return false;
    }
    if (hasNotes && notes) {
        print.y += printLineHeight;
        if (!PrintTextBlock(run, NotesText())) return false;
    }
    return true;
}

void tbTableView::EndPrintLayout(DrawContext& dc) {
    dc.SelectFont(printPreviousFont_);
}

std::string tbTableView::BuildExportText(bool rich) const {
    const std::string notesText = NotesText();
    TableExportParts parts;
    parts.showText = showText != 0;
    parts.text = text;
    parts.extraText = extraText;
    if (secondGrid && hasSecondGrid && secondGridShown) {
        OutputGrid* grid = secondGrid;
        parts.secondTable = [grid](std::string& out, bool r, int points) {
            grid->AppendText(out, r, points);
        };
    }
    if (firstGrid && firstGridShown) {
        OutputGrid* grid = firstGrid;
        // The method is const, yet this writes to the grid, and the value stays set after the
        // export.
        grid->linesPerRow = countLines ? 2 : 1;
        parts.firstTable = [grid](std::string& out, bool r, int points) {
            grid->AppendText(out, r, points);
        };
    }
    parts.hasNotes = hasNotes != 0 && notes != nullptr;
    parts.notes = notesText;
    parts.fontPoints = doc_.copyingTextSize;
    return tb::BuildExportText(parts, rich);
}

bool tbTableView::CopyToClipboard() {
    ClipboardCopy copy;
    copy.SetRichText(BuildExportText(true));
    copy.SetText(BuildExportText(false));
    return copy.Commit();
}

}  // namespace tb
