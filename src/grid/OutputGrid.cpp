/*
 * Builds a read-only result table on the grid control, measures it, and passes clicks and the
 * Delete key to the parent widget as posted commands. A refill starts with ClearCells, which turns
 * painting off and resets the table state. SetSize then records lastCol and lastRow, which bound
 * the later font, alignment and highlight loops and the extent given to the measuring functions.
 * Number texts depend on numberWidth, and linesPerRow, raised by count cells, is read by the text
 * export.
 */
#include "grid/OutputGrid.h"

#include <algorithm>
#include <cmath>

#include "shell/PostedEvent.h"

namespace tb {

namespace {
constexpr GridColor kBlack = 0x000000;
constexpr GridColor kWhite = 0xFFFFFF;
constexpr GridColor kLightBlue = 0xFFD2D2;   // RGB 210, 210, 255
constexpr GridColor kLightGreen = 0xD2FFD2;  // RGB 210, 255, 210
constexpr int kTwipsPerPixel = 15;           // 1440 twips per inch at 96 dpi
}  // namespace

OutputGrid::OutputGrid(QWidget* parent) : GridCtrl(parent), printer(*this) {
    AddCellType(&countCellType);
    SetCurrentCellMode(0);
}

OutputGrid::~OutputGrid() {
    // The fonts in fonts_ are destroyed before the base class destructor runs, so the base must
    // let go of its default font first.
    SetDefaultFont(nullptr);
}

int OutputGrid::ClearCells() {
    // Painting stays off when this returns; the caller turns it on again once the table is
    // refilled.
    EnablePainting(0);
    const GridState& s = State();
    // Each stored record is replaced whole: a position refilled with text must not keep the
    // type (or anything else) of what it held before.
    for (int r = 0; r < s.numRows; ++r) {
        for (int c = 0; c < s.numCols; ++c) {
            GridCell fresh;
            fresh.SetText(" ");
            fresh.SetTextColor(kBlack);
            fresh.SetBackColor(kWhite);
            CurrentDataSource()->DeleteCell(c, r);
            SetCell(c, r, fresh);
        }
    }
    // The counts drop to zero only after the loops above, which take their bounds from them
    // through s.
    SetNumberCols(0, 0);
    SetNumberRows(0, 0);
    lastRow = lastCol = -1;
    numberWidth = 10;
    linesPerRow = 1;
    return 0;
}

int OutputGrid::SetSize(int cols, int rows) {
    SetNumberCols(cols, 0);
    lastCol = cols - 1;
    SetNumberRows(rows, 0);
    lastRow = rows - 1;
    SetVScrollMode(1);
    SetHScrollMode(1);
    return 0;
}

int OutputGrid::SetNumber(int col, int row, double value, int decimals, int flags) {
    GridCell cell;
    // Starting from the stored cell keeps its other properties; only the text and the alignment
    // change.
    GetCell(col, row, cell);
    cell.SetText(OutputNumberText(value, decimals, flags, numberWidth));
    cell.SetAlignment(gridalign::kRight);
    return SetCell(col, row, cell);
}

int OutputGrid::SetNumberWithCount(int col, int row, double value, int stars, float count,
                                   int decimals) {
    GridCell cell;
    GetCell(col, row, cell);
    cell.SetText(CountCellText(value, stars, count, decimals, numberWidth));
    cell.SetCellType(kNumberCountCellType);
    // A count of 0 is still shown, so it needs the second line too; a negative one means no count.
    // One such cell is enough to set two lines for the whole table, until ClearCells resets it.
    if (count >= 0) linesPerRow = 2;
    return SetCell(col, row, cell);
}

int OutputGrid::SetPlainHeadings(int flag) {
    // Any other flag leaves the defaults as they are; it does not bring back earlier borders or
    // colours.
    if (flag != 1) return 0;
    GridCell cell;
    GetGridDefault(cell);
    cell.SetBorder(0);
    SetGridDefault(cell);
    GetHeadingDefault(cell);
    cell.SetBackColor(kWhite);
    cell.SetTextColor(kBlack);
    cell.SetBorder(0);
    SetHeadingDefault(cell);
    return 0;
}

int OutputGrid::SetFontSize(int points) {
    // Cells keep pointing at the fonts they were given, so every font made stays alive with
    // the grid; a size asked for again reuses its font.
    GridFont* made = nullptr;
    for (const auto& f : fonts_) {
        if (f->points == points) made = &f->font;
    }
    if (!made) {
        auto entry = std::make_unique<SizedFont>();
        entry->points = points;
        entry->font.font.face = "Arial";
        // Points become pixels at 96 dpi, rounded: 10 points give 13.33, stored as -13.
        entry->font.font.height = -static_cast<int>(std::lround(points * 96.0 / 72.0));
        made = &entry->font;
        fonts_.push_back(std::move(entry));
    }
    font_ = made;
    SetDefaultFont(font_);
    const DcFont& f = font_->font;
    widthOfW = GridTextExtent(f, "W").cx;
    widthOfDigit = GridTextExtent(f, "8").cx;
    const int h = GridTextExtent(f, "W8gp").cy;
    // A twentieth of the height is added as line spacing in whole pixels: a height of 40 gives
    // -42, and one below 20 gets no extra.
    lineStep = -(h + h / 20);
    widthOfWTwips = widthOfW * kTwipsPerPixel;
    widthOfDigitTwips = widthOfDigit * kTwipsPerPixel;
    lineStepTwips = lineStep * kTwipsPerPixel;
    fontPoints = points;
    return 0;
}

int OutputGrid::ApplyFontAndAlignment() {
    GridCell cell;
    if (font_) {
        // Starting at -1 takes in the headings and their corner cell. The bounds come from SetSize
        // and the font from SetFontSize, so both must have run before.
        for (int r = -1; r <= lastRow; ++r) {
            for (int c = -1; c <= lastCol; ++c) {
                GetCell(c, r, cell);
                cell.SetFont(font_);
                SetCell(c, r, cell);
            }
        }
    }
    // These two loops overwrite any alignment the headings were given earlier; the corner cell is
    // in neither.
    for (int r = 0; r <= lastRow; ++r) SetCellAlignment(-1, r, 1);
    for (int c = 0; c <= lastCol; ++c) SetCellAlignment(c, -1, gridalign::kRight);
    return 0;
}

// A cell whose type draws itself is measured by that type, because its text alone does not tell
// its layout. Type 0 and types of other classes are measured as plain text, in the cell's font or
// else the default font.
GridExtent OutputGrid::BestSize(const GridCell& cell) {
    if (auto* own = dynamic_cast<GridDrawnCellType*>(GetCellTypeById(cell.cellType));
        own && cell.cellType > 0)
        return own->GetBestSize(cell);
    const DcSize e = GridTextExtent(GridCellFont(cell.font, State().defaultFont), cell.text);
    return {e.cx, e.cy};
}

int OutputGrid::FitColumns(int first, int last, int rows, int minimum) {
    FitOutputColumns(*this, Extent(), first, last, rows, minimum,
                     [this](int, int, const GridCell& cell) { return BestSize(cell); });
    return 0;
}

void OutputGrid::GetFittedSize(QSize& out, int maxWidth, int maxHeight) {
    const FittedGridSize fit = FitOutputSize(State(), Extent(), maxWidth, maxHeight);
    out = QSize(fit.size.cx, fit.size.cy);
    const GridSystemColors& sys = State().colors;
    // A bar that is not needed gets thickness 0. One that is needed gets the same thickness
    // FitOutputSize added to the table's size, so the two must keep using the same fields.
    SetHScrollHeight(fit.hBar ? sys.hScrollHeight : 0);
    SetVScrollWidth(fit.vBar ? sys.vScrollWidth : 0);
}

int OutputGrid::SetRangeTextColor(int col1, int row1, int col2, int row2, int colStep, int rowStep,
                                  GridColor color) {
    SetOutputRangeTextColor(*this, col1, row1, col2, row2, colStep, rowStep, color);
    return 0;
}

int OutputGrid::SetBlockBorders(int col1, int row1, int col2, int row2, int blockCols,
                                int blockRows, int style) {
    SetOutputBlockBorders(*this, col1, row1, col2, row2, blockCols, blockRows, style);
    return 0;
}

int OutputGrid::HighlightColumns(int first, int count, int on) {
    for (int c = first; c < first + count; ++c) {
        // Switching off writes white rather than an earlier colour. Where highlighted rows and
        // columns cross, the last call decides the colour.
        for (int r = 0; r <= lastRow; ++r) SetCellBackColor(c, r, on ? kLightBlue : kWhite);
    }
    return 0;
}

int OutputGrid::HighlightRows(int first, int count, int on) {
    for (int r = first; r < first + count; ++r) {
        for (int c = 0; c <= lastCol; ++c) SetCellBackColor(c, r, on ? kLightGreen : kWhite);
    }
    return 0;
}

void OutputGrid::AppendText(std::string& dest, int rich, int richPoints) {
    exportWidth =
        AppendOutputText(*this, Extent(), linesPerRow, rich != 0, richPoints, dest).exportWidth;
}

void OutputGrid::SetAxisTitles(std::string_view column, std::string_view row) {
    // The titles are copied, so the caller's buffers need not outlive the call; a shorter title is
    // kept whole.
    columnAxisTitle = std::string(column.substr(0, kAxisTitleLength));
    rowAxisTitle = std::string(row.substr(0, kAxisTitleLength));
}

int OutputGrid::CanSizeColumn(int) {
    return 0;
}
int OutputGrid::CanSizeRow(int) {
    return 0;
}

void OutputGrid::CellClicked(int col, int row, int button, const GridRect&, GridPoint, int) {
    if (button != 1 || !postClicks || col < 0 || row < 0) return;
    clickedCol = col;
    clickedRow = row;
    // The command carries no position, so clickedCol and clickedRow must be set before it is
    // posted.
    PostToParent(kClickCommand);
}

void OutputGrid::TopHeadingClicked(int col, int button) {
    if (button != 1 || !postClicks || col < 0) return;
    clickedCol = col;
    // A row of -1 tells the parent that a column heading was clicked; SideHeadingClicked marks a
    // row heading with a column of -1 in the same way.
    clickedRow = -1;
    PostToParent(kClickCommand);
}

void OutputGrid::SideHeadingClicked(int row, int button) {
    if (button != 1 || !postClicks || row < 0) return;
    clickedRow = row;
    clickedCol = -1;
    PostToParent(kClickCommand);
}

void OutputGrid::CellDoubleClicked(int col, int row, const GridRect& rect, GridPoint point,
                                   int typeResult) {
    CellClicked(col, row, 1, rect, point, typeResult);
}

void OutputGrid::KeyPressed(int& key, int) {
    // Unlike clicks, the Delete key is posted even when postClicks is 0.
    if (key == Qt::Key_Delete) PostToParent(kDeleteCommand);
}

void OutputGrid::PostToParent(int command) {
    // Without a parent widget the command is dropped.
    if (QWidget* parent = parentWidget()) PostCommand(parent, command, 0);
}

}  // namespace tb
