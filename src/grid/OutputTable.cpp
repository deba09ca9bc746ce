/*
 * Does the output grid's work that needs no widget: it forms cell texts, fits column widths and
 * row heights, computes the control's size, and sets text colours and block borders. CountCellText
 * and SplitCountCell write and read the same text layout, so they must change together.
 * FitOutputColumns stores its results in the grid state, and FitOutputSize adds up the sizes found
 * there, so fitting comes first. The table extent holds last indexes, and -1 means there are no
 * rows or columns.
 */
#include "grid/OutputTable.h"

#include <algorithm>

#include "grid/GridCore.h"
#include "platform/CNumber.h"
#include "platform/FormatNumber.h"

namespace tb {

std::string OutputNumberText(double value, int decimals, int flags, int numberWidth) {
    // Percentages keep the user's percentage decimals and probabilities the fixed form they
    // are read in; other numbers are computed results.
    const bool fixed = (flags & (outputflag::kPercent | outputflag::kFixedDecimals)) != 0;
    std::string text = fixed ? FormatNumber(value, decimals, numberWidth)
                             : FormatResult(value, decimals, numberWidth);
    // The percent sign goes on before the parentheses, so both flags together turn 12.5 into
    // (12.5%). numberWidth is applied to the number alone, before these characters are added.
    if (flags & outputflag::kPercent) text += '%';
    if (flags & outputflag::kParentheses) text = "(" + text + ")";
    return text;
}

std::string CountCellText(double value, int stars, float count, int decimals, int numberWidth) {
    std::string text = FormatResult(value, decimals, numberWidth);
    // SplitCountCell finds the stars by the blank in front of them.
    if (stars > 0) text += " " + std::string(static_cast<std::size_t>(stars), '*');
    if (count >= 0) {
        text += "\r\n";
        // From a billion up the count switches to exponent form to stay short: 1234 gives (1234),
        // and 2.5e9 gives (2.5e+09).
        text += count >= 1e9f ? CFormat("(%.1e)", static_cast<double>(count))
                              : CFormat("(%.0f)", static_cast<double>(count));
    }
    return text;
}

// Takes a count cell's text apart: "3.50 **", a line break and "(12)" give the number "3.50", the
// stars " **" with their leading blank, and the count "(12)". Without a blank the whole first line
// is the number, and without a line break the count stays empty.
CountCellParts SplitCountCell(std::string_view text) {
    CountCellParts parts;
    std::string_view first = text;
    const std::size_t cr = text.find('\r');
    if (cr != std::string_view::npos) {
        first = text.substr(0, cr);
        std::string_view rest = text.substr(cr + 1);
        if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
        parts.count = std::string(rest);
    }
    const std::size_t space = first.find(' ');
    parts.number = std::string(first.substr(0, space));
    if (space != std::string_view::npos) parts.stars = std::string(first.substr(space));
    return parts;
}

namespace {

struct RowRange {
    int first = 0;
    int last = -1;
};

// Measuring starts at the top visible row. With topRow 5 and rows 10 it covers rows 5 to 14, cut
// off at the table's last row; rows 0 means all the way to the end.
RowRange MeasuredRows(const GridState& s, int lastRow, int rows) {
    RowRange r{s.topRow, lastRow};
    if (rows > 0) r.last = std::min(lastRow, s.topRow + rows - 1);
    return r;
}

}  // namespace

void FitOutputColumns(GridCore& grid, OutputTableExtent table, int first, int last, int rows,
                      int minimum, const GridBestSize& bestSize) {
    GridState& s = grid.State();
    // The signs of first and rows carry these two choices, so they are read before the lines below
    // remove them. For example, rows of -20 measures 20 rows and the column headings, while 20
    // leaves the headings out.
    const bool fitRowHeadings = first < 0;
    const bool fitColHeadings = rows <= 0;
    first = std::max(first, 0);
    rows = std::abs(rows);
    last = std::min(last, table.lastCol);
    const RowRange measured = MeasuredRows(s, table.lastRow, rows);
    const int base = std::max(minimum, 0);
    GridCell cell;
    int tallest = 0;
    // Besides the 6 pixels, half a line's height of room, so that neighbouring headings and
    // numbers never touch each other or the rules between them.
    int lowest = 0;
    // Keeps the smallest height above zero seen so far, so that a two-line count cell does not
    // double the spacing when one-line cells are present.
    const auto seen = [&lowest](const GridExtent& e) {
        if (e.cy > 0) lowest = lowest == 0 ? e.cy : std::min(lowest, e.cy);
    };
    for (int c = first; c <= last && c < s.numCols; ++c) {
        int widest = base;
        if (fitColHeadings) {
            grid.GetCellMerged(c, -1, cell);
            const GridExtent e = bestSize(c, -1, cell);
            widest = std::max(widest, e.cx);
            seen(e);
            s.topHeadingHeight = std::max(s.topHeadingHeight, e.cy + 4);
        }
        for (int r = measured.first; r <= measured.last; ++r) {
            grid.GetCellMerged(c, r, cell);
            const GridExtent e = bestSize(c, r, cell);
            widest = std::max(widest, e.cx);
            seen(e);
            tallest = std::max(tallest, e.cy);
        }
        // The old width is replaced, so a column can also become narrower. A widest cell of 50 and
        // a lowest height of 16 give 50 + 6 + 8 = 64.
        s.colWidths[static_cast<std::size_t>(c)] = widest + 6 + lowest / 2;
    }
    if (fitRowHeadings) {
        // Takes off the margin added below, so that repeated fits do not widen the headings each
        // time: 80 becomes 64 with a lowest height of 16, and then 80 again. The width never
        // shrinks below its earlier value.
        int width = std::max(s.sideHeadingWidth - 8 - lowest / 2, base);
        for (int r = measured.first; r <= measured.last; ++r) {
            grid.GetCellMerged(-1, r, cell);
            const GridExtent e = bestSize(-1, r, cell);
            width = std::max(width, e.cx);
            tallest = std::max(tallest, e.cy);
        }
        s.sideHeadingWidth = width + 8 + lowest / 2;
    }
    const int height = tallest + 4;
    if (s.uniformRowHeight) {
        s.defaultRowHeight = std::max(s.defaultRowHeight, height);
    } else if (s.RowHeight(0) < height) {
        // Row 0 stands for all rows in deciding whether they need more height; rows without a
        // stored height are skipped.
        for (int r = measured.first; r <= measured.last; ++r) {
            if (r < static_cast<int>(s.rowHeights.size()))
                s.rowHeights[static_cast<std::size_t>(r)] = height;
        }
    }
}

FittedGridSize FitOutputSize(const GridState& s, OutputTableExtent table, int maxWidth,
                             int maxHeight) {
    int w = s.sideHeadingWidth;
    for (int c = 0; c <= table.lastCol; ++c) w += s.ColWidth(c);
    int h = s.topHeadingHeight;
    if (s.uniformRowHeight) {
        h += (table.lastRow + 1) * s.defaultRowHeight;
    } else {
        for (int r = 0; r <= table.lastRow; ++r) h += s.RowHeight(r);
    }
    FittedGridSize fit;
    if (w > maxWidth) {
        fit.hBar = true;
        h += s.colors.hScrollHeight;
    }
    if (h > maxHeight) {
        fit.vBar = true;
        w += s.colors.vScrollWidth;
        // The vertical bar takes width and can make a horizontal one necessary. A table 290 wide
        // and 210 high in a space of 300 by 200, with bars of 16, gets a vertical bar, becomes 306
        // wide, and so gets both.
        if (w > maxWidth && !fit.hBar) {
            fit.hBar = true;
            h += s.colors.hScrollHeight;
        }
    }
    fit.size = {std::min(w, maxWidth), std::min(h, maxHeight)};
    return fit;
}

void SetOutputRangeTextColor(GridCore& grid, int col1, int row1, int col2, int row2, int colStep,
                             int rowStep, GridColor color) {
    // A step below 1 would never leave the range.
    colStep = std::max(colStep, 1);
    rowStep = std::max(rowStep, 1);
    for (int c = col1; c <= col2; c += colStep) {
        // Both ends of the range are included: columns 1 to 6 with a step of 2 colour columns 1, 3
        // and 5.
        for (int r = row1; r <= row2; r += rowStep) grid.SetCellTextColor(c, r, color);
    }
}

void SetOutputBlockBorders(GridCore& grid, int col1, int row1, int col2, int row2, int blockCols,
                           int blockRows, int style) {
    blockCols = std::max(blockCols, 1);
    blockRows = std::max(blockRows, 1);
    for (int br = row1; br <= row2; br += blockRows) {
        for (int bc = col1; bc <= col2; bc += blockCols) {
            for (int r = br; r < br + blockRows; ++r) {
                for (int c = bc; c < bc + blockCols; ++c) {
                    int border = 0;
                    // A block's last row gets 8 and its last column 4, so its corner cell gets 12.
                    // Any other style writes 0 and so clears borders set before.
                    if (style == 1) {
                        if (r == br + blockRows - 1) border |= 8;
                        if (c == bc + blockCols - 1) border |= 4;
                    }
                    grid.SetCellBorder(c, r, border);
                }
            }
        }
    }
}

}  // namespace tb
