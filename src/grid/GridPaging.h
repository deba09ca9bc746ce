// How a block of grid cells breaks into printed pages: the page table, the bands of columns
// and rows that fill a page, and the order in which pages and copies are printed. Pure
// arithmetic on the grid's sizes and the devices' metrics; the print jobs draw from it.
#pragma once

#include <vector>

namespace tb {

struct GridState;

// Print flags: the column-heading row above every page, the row-heading column at its left.
namespace gridprint {
constexpr int kColumnHeadings = 1;
constexpr int kRowHeadings = 2;
}  // namespace gridprint

struct GridPage {
    int number = 0;
    int firstCol = 0;
    int lastCol = 0;
    int firstRow = 0;
    int lastRow = 0;
    bool operator==(const GridPage&) const = default;
};

class GridPageTable {
public:
    // Stores the page, replacing an entry with that number.
    void AddPage(int number, int firstCol, int lastCol, int firstRow, int lastRow);
    // 1 and the page's cells when the page exists, else 0.
    int GetPage(int number, int& firstCol, int& lastCol, int& firstRow, int& lastRow) const;
    const GridPage* Find(int number) const;
    void ClearPages() { pages_.clear(); }
    int Count() const { return static_cast<int>(pages_.size()); }
    const std::vector<GridPage>& Pages() const { return pages_; }

private:
    std::vector<GridPage> pages_;
};

// A run of columns or rows printed together.
struct GridPrintBand {
    int first = 0;
    int last = 0;
    bool operator==(const GridPrintBand&) const = default;
};

// A cell's size as a page prints it, in printer units, from its size on the screen: a row
// cut down; a column cut down, or rounded up where its block prints columns whole (the output
// tables). The paging that measures a page and the printing that fills it both use these.
int PrintedRowHeight(int screenHeight, float yScale);
int PrintedColumnWidth(int screenWidth, float xScale, bool roundUp);

// Breaks first..last into bands of at most `room` pixels. `size(i)` is the size of item i.
// An item that does not fit moves to the next band; an item bigger than `room` closes the band
// before it and has a band of its own; no band is ever empty. `reaches` breaks when the sum
// reaches the room (rows), otherwise when it passes it (columns). `firstUsed` is room already
// taken on the first band. With `keepPairs` a band that holds more than one item never ends
// after an odd number of them.
struct GridBanding {
    std::vector<GridPrintBand> bands;
    bool firstBandMoved = false;  // nothing fitted in the first band's room: it starts afresh
    int lastBandSize = 0;         // pixels used by the last band
};
template <typename SizeOf>
GridBanding MakeBands(int first, int last, int room, int firstUsed, bool reaches, bool keepPairs,
                      SizeOf size);

// The device metrics of a grid print: screen and printer resolution, the paper and where the
// printable area (the drawing context's origin) lies on it, and the margins.
struct GridPrintMetrics {
    double screenDpiX = 96;
    double screenDpiY = 96;
    double printerDpiX = 600;
    double printerDpiY = 600;
    double paperWidthMm = 210;
    double paperHeightMm = 297;
    int printableLeftPx = 0;  // the printable area's offset from the paper's edge
    int printableTopPx = 0;
    int marginLeft = 25;  // millimetres from the paper's edge
    int marginTop = 25;
    int marginRight = 25;
    int marginBottom = 25;
};

struct GridPrintPaging {
    float xScale = 1;  // printer pixels per screen pixel
    float yScale = 1;
    int pageLeft = 0;  // the margins' rectangle, in the drawing context's pixels
    int pageTop = 0;
    int pageRight = 0;
    int pageBottom = 0;
    int pageWidth = 0;  // room for data columns and rows, in screen pixels
    int pageHeight = 0;
    int colPages = 0;
    int rowPages = 0;
    GridPageTable pages;
    int PageCount() const { return colPages * rowPages; }
};

// Pages of the block c1..c2 x r1..r2: column bands across, then row bands down; page number
// = column band + (row band - 1) x colPages. No pages when the block has no rows.
GridPrintPaging PageGridBlock(const GridState& s, const GridPrintMetrics& m, int flags, int c1,
                              int r1, int c2, int r2);

// The pages to print, in order: `from`..`to` (0, 0 = all; `to` no further than the count),
// each copy of the whole range in turn when collated, else each page's copies together.
// Nothing when copies < 1 or the range lies past the end.
std::vector<int> PrintSequence(int pageCount, int from, int to, int copies, bool collate);

template <typename SizeOf>
GridBanding MakeBands(int first, int last, int room, int firstUsed, bool reaches, bool keepPairs,
                      SizeOf size) {
    GridBanding out;
    int used = firstUsed;
    int start = first;
    auto over = [&](int sum) { return reaches ? sum >= room : sum > room; };
    auto close = [&](int end) {
        out.bands.push_back({start, end});
        start = end + 1;
        used = 0;
    };
    for (int i = first; i <= last;) {
        const int s = size(i);
        if (!over(used + s)) {
            used += s;
            ++i;
            continue;
        }
        const bool onFirstPage = out.bands.empty() && !out.firstBandMoved && firstUsed > 0;
        if (i > start) {
            int end = i - 1;
            if (keepPairs && (end - start + 1) % 2 == 1) {
                if (end == start && onFirstPage) {
                    out.firstBandMoved = true;  // the pair goes to the next page together
                    used = 0;
                    i = start;
                    continue;
                }
                if (end > start) --end;  // a single item stays: a band is never empty
            }
            close(end);
            i = start;
        } else if (onFirstPage && used > 0) {
            out.firstBandMoved = true;  // not even this one fits below what the page holds
            used = 0;
        } else {
            close(i);  // alone on its page, cut at the edge
            ++i;
        }
    }
    if (start <= last) {
        out.bands.push_back({start, last});
        out.lastBandSize = used;
    } else {
        out.lastBandSize = room;
    }
    return out;
}

}  // namespace tb
