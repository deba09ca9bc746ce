// The table-building rules of the output grid, apart from its window: number and count-cell
// texts, the text and rich-text export, column fitting, the fitted size and the block and
// colour writers. They work on any GridCore; the widget calls them with its own sizes.
//
// A count cell's text is: the number (never with a space), optionally a space and one or more
// "*", optionally CR LF and "(" count ")".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "grid/GridCell.h"
#include "grid/GridGeometry.h"

namespace tb {

class GridCore;
struct GridState;

constexpr int kNumberCountCellType = 10100;

// SetNumber flags: 2 appends "%", 1 then encloses the whole text in parentheses.
namespace outputflag {
constexpr int kParentheses = 1;
constexpr int kPercent = 2;
constexpr int kFixedDecimals = 4;  // exactly the decimals: probabilities, percentages
}  // namespace outputflag

// The number as the output grid shows it, a computed result (`FormatResult`): `decimals`
// decimals or more up to 4 significant digits, fewer decimals or the exponent form when wider
// than `numberWidth` characters; then the flags. A percentage (`kPercent`) or a probability
// (`kFixedDecimals`) keeps exactly its `decimals` (`FormatNumber`), read against fixed levels.
std::string OutputNumberText(double value, int decimals, int flags, int numberWidth);
// A count cell's text: the number, " " and `stars` stars when stars > 0, and "\r\n(count)"
// when count >= 0 ("%.0f", or "%.1e" from 1e9).
std::string CountCellText(double value, int stars, float count, int decimals, int numberWidth);

struct CountCellParts {
    std::string number;
    std::string stars;  // with its leading space; empty when there are none
    std::string count;  // the text after CR LF; empty when there is none
};
CountCellParts SplitCountCell(std::string_view text);

// The best size of a cell as displayed (the cell type's measure in the grid's fonts).
using GridBestSize = std::function<GridExtent(int col, int row, const GridCell& cell)>;

// The last column and row of the table (-1: none), as the output grid records them.
struct OutputTableExtent {
    int lastCol = -1;
    int lastRow = -1;
};

// Fits column widths, the row-heading width, the heading height and row heights to the
// contents. A negative `first` fits the row headings too (from column 0); `rows` <= 0 fits the
// column headings too and measures |rows| rows from the top row (0 = all to the last row).
// Column widths may shrink; the row-heading width and the heading height only grow.
void FitOutputColumns(GridCore& grid, OutputTableExtent table, int first, int last, int rows,
                      int minimum, const GridBestSize& bestSize);

struct FittedGridSize {
    GridExtent size;
    bool hBar = false;
    bool vBar = false;
};
// The size the whole table needs, limited to the maximum, and which scroll bars it then needs
// (the system bar sizes are those of the grid's colours record).
FittedGridSize FitOutputSize(const GridState& s, OutputTableExtent table, int maxWidth,
                             int maxHeight);

// Text colour of (c, r) for c = col1, col1 + colStep ... <= col2 and likewise rows.
void SetOutputRangeTextColor(GridCore& grid, int col1, int row1, int col2, int row2, int colStep,
                             int rowStep, GridColor color);
// Border lines between blocks of `blockCols` x `blockRows` cells; style 1 draws the bottom and
// right edges of each block, any other style clears the borders of every walked cell.
void SetOutputBlockBorders(GridCore& grid, int col1, int row1, int col2, int row2, int blockCols,
                           int blockRows, int style);

// The export's lines of one table, plain text or rich text; appended to `dest`. Plain text
// is tab-separated lines. Rich text is a table of rows and cells in the copy's font of
// `richPoints` (see RichTable.h): a count cell's stars stand in a cell of their own and its
// count line is a row of its own.
struct OutputExport {
    int exportWidth = 0;  // widest data-cell line, found by the measuring pass
};
OutputExport AppendOutputText(GridCore& grid, OutputTableExtent table, int linesPerRow, bool rich,
                              int richPoints, std::string& dest);

}  // namespace tb
