// The editing rules of the dialogs' small label grids, without the window: which kind of table
// edits at all, where editing goes next, and the checks of the event-date table (start date,
// end date, description). LabelGrid applies them to typed and pasted texts alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

// What a label grid is for; the owning dialog sets it after construction.
namespace labelkind {
constexpr int kCategories = 1;  // category codes and labels: editing skips the code column
constexpr int kPreview = 3;     // a recode wizard's case-by-case preview: never edited
constexpr int kEventDates = 4;  // start date, end date, description of an event file
}  // namespace labelkind

// Columns of the event-date table.
namespace eventcol {
constexpr int kStart = 0;
constexpr int kEnd = 1;
constexpr int kDescription = 2;
}  // namespace eventcol

inline constexpr std::size_t kEventDescriptionLength = 50;
inline constexpr double kEventLowestYear = -2000;
inline constexpr double kEventHighestYear = 3000;
inline constexpr double kEventNoYearMarker = -9999;
inline constexpr std::string_view kEndBeforeStart = "Ending date must be later than starting date.";

// The verdict on a new text of an event-table cell.
struct EventCellVerdict {
    bool write = true;      // false: the cell keeps its old text
    bool rejected = false;  // the edit was refused or cut: editing stays in this column
};

// Checks `text` for column `col` of the event table, given the row's start date; a date is
// rewritten in its normal form and a long description cut. Messages go to the reporter.
EventCellVerdict CheckEventCell(int col, std::string& text, std::string_view startDate,
                                int dateForm);

// True when `end` lies before `start`, both dates of form `dateForm` in normal form. Two-digit
// years (form 2) are read as 19YY. Texts that are not dates of the form never count as before.
bool EndsBeforeStart(int dateForm, std::string_view start, std::string_view end);

// Where editing goes after a cell of `col` was finished, for a grid of `kind`: the proposed
// next column may be changed. `rejected` tells that the edit was refused or cut.
void AdjustNextEditColumn(int kind, int col, bool rejected, int& nextCol);

// A column step of an edit (Tab, Shift+Tab, Return) in a category grid of `numCols` x
// `numRows`, from cell (col, row) to the proposed cell (nextCol, nextRow), already wrapped onto
// the next or previous row: a step back onto the code column goes on to the last column of the
// row before. False when the step leaves the rows at either end: no cell is left that way.
// Steps up or down keep their cell as proposed.
bool CategoryEditStep(int col, int row, int numCols, int numRows, int& nextCol, int& nextRow);

// Column widths of the category-label grid for a grid `width` pixels wide with a vertical
// scroll bar of `scrollWidth`: without enhanced descriptions b = width - scrollWidth goes a
// quarter to "Value" and three quarters to "Category Name". With them the three columns share
// b as 1 : 4 : 3 (Value, Enhanced Description, Category Name), each kept at least wide enough
// for its text (40, 100 and 80 pixels); only a grid narrower than that scrolls sideways.
std::vector<int> CategoryGridColumnWidths(int width, int scrollWidth, bool enhanced);

// Whether a grid of `kind` lets a cell be edited (typed or pasted into) at all.
inline bool KindEdits(int kind) {
    return kind != labelkind::kPreview;
}

}  // namespace tb
