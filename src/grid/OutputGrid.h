// The grid control for read-only result tables. A view refills it on every update:
//
//   grid.ClearCells();
//   grid.SetSize(cols, rows);
//   grid.SetCellText(-1, -1, "...");  grid.SetNumber(0, 0, 3.5, 2, 0); ...
//   grid.SetFontSize(points);
//   grid.ApplyFontAndAlignment();
//   grid.FitColumns(-1, cols - 1, 0, 0);
//   grid.GetFittedSize(size, maxWidth, maxHeight);   // the view places the grid
//   grid.EnablePainting(1);                          // when the view draws
//
// Column -1 is the row headings and row -1 the column headings. Clicks on cells and headings
// post command 1400 to the parent widget (clickedCol / clickedRow say where), the Delete key
// posts 1401. The grid also writes its table as text or rich text, and prints itself through
// `printer` (OutputGridPrint) inside a view's print run.
#pragma once

#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "grid/GridCtrl.h"
#include "grid/GridFont.h"
#include "grid/NumberCountCellType.h"
#include "grid/OutputGridPrint.h"
#include "grid/OutputTable.h"

namespace tb {

class OutputGrid : public GridCtrl {
public:
    static constexpr int kClickCommand = 1400;
    static constexpr int kDeleteCommand = 1401;
    static constexpr int kAxisTitleLength = 23;  // characters kept of an axis title

    explicit OutputGrid(QWidget* parent = nullptr);
    ~OutputGrid() override;

    // Table building.
    int ClearCells();
    int SetSize(int cols, int rows);
    int SetNumber(int col, int row, double value, int decimals, int flags);
    int SetNumberWithCount(int col, int row, double value, int stars, float count, int decimals);
    int SetPlainHeadings(int flag);
    int SetFontSize(int points);
    int ApplyFontAndAlignment();
    int FitColumns(int first, int last, int rows, int minimum);
    void GetFittedSize(QSize& out, int maxWidth, int maxHeight);
    int SetRangeTextColor(int col1, int row1, int col2, int row2, int colStep, int rowStep,
                          GridColor color);
    int SetBlockBorders(int col1, int row1, int col2, int row2, int blockCols, int blockRows,
                        int style);
    int HighlightColumns(int first, int count, int on);
    int HighlightRows(int first, int count, int on);
    // Appends the whole table as tab-separated text (CR LF lines) or as a rich-text table in
    // a font of `richPoints`.
    void AppendText(std::string& dest, int rich, int richPoints);
    // Both titles, each cut to kAxisTitleLength characters; `hasAxisTitles` stays as it is.
    void SetAxisTitles(std::string_view column, std::string_view row);

    // Notifications.
    int CanSizeColumn(int col) override;
    int CanSizeRow(int row) override;
    int CanSizeTopHeading() override { return 0; }
    int CanSizeSideHeading() override { return 0; }
    void CellClicked(int col, int row, int button, const GridRect& rect, GridPoint point,
                     int typeResult) override;
    void TopHeadingClicked(int col, int button) override;
    void SideHeadingClicked(int row, int button) override;
    void CellDoubleClicked(int col, int row, const GridRect& rect, GridPoint point,
                           int typeResult) override;
    void TopHeadingDoubleClicked(int col) override { TopHeadingClicked(col, 1); }
    void SideHeadingDoubleClicked(int row) override { SideHeadingClicked(row, 1); }
    void KeyPressed(int& key, int typeResult) override;

    // The best size of a cell as displayed, in its font or the grid's.
    GridExtent BestSize(const GridCell& cell);

    NumberCountCellType countCellType;
    OutputGridPrint printer;
    std::string columnAxisTitle;
    std::string rowAxisTitle;
    int hasAxisTitles = 0;
    int exportWidth = 0;
    int linesPerRow = 1;
    int widthOfW = 0;
    int widthOfDigit = 0;
    int lineStep = 0;  // negative: added to a y in the twips mapping, whose y points up
    int widthOfWTwips = 0;
    int widthOfDigitTwips = 0;
    int lineStepTwips = 0;
    int clickedCol = -1;
    int clickedRow = -1;
    int numberWidth = 10;
    int lastRow = -1;
    int lastCol = -1;
    int postClicks = 1;
    int fontPoints = 0;

private:
    void PostToParent(int command);
    OutputTableExtent Extent() const { return {lastCol, lastRow}; }

    struct SizedFont {
        int points = 0;
        GridFont font;
    };
    std::vector<std::unique_ptr<SizedFont>> fonts_;
    GridFont* font_ = nullptr;  // the grid font: the last size set
};

}  // namespace tb
