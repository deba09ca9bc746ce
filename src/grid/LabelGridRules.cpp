/*
 * Decides what an edited text becomes and where editing goes next, without touching a window.
 * CheckEventCell changes the text in place and returns a verdict, using EndsBeforeStart for end
 * dates. The column functions correct a cell the grid has already proposed, and the width function
 * shares out the space of the category table.
 */
#include "grid/LabelGridRules.h"

#include <algorithm>

#include "datastore/Dates.h"
#include "platform/Reporter.h"

namespace tb {
namespace {

std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// "MM/DD/YY" as "MM/DD/19YY", the program's reading of two-digit years.
std::string WithCentury(std::string_view date) {
    const std::string_view t = Trimmed(date);
    // Only a trimmed text of exactly 8 characters is widened: "03/04/98" becomes "03/04/1998", and
    // other lengths pass through trimmed.
    if (t.size() != 8) return std::string(t);
    return std::string(t.substr(0, 6)) + "19" + std::string(t.substr(6));
}

}  // namespace

bool EndsBeforeStart(int dateForm, std::string_view start, std::string_view end) {
    if (Trimmed(start).empty() || Trimmed(end).empty()) return false;
    std::optional<int> distance;
    if (dateForm == kDateMonthDayYear2)
        distance = DateDistance(kDateMonthDayYear, WithCentury(start), WithCentury(end));
    else
        distance = DateDistance(dateForm, Trimmed(start), Trimmed(end));
    // No distance, as for texts that are not dates, counts as not before; so does a distance of 0.
    return distance && *distance < 0;
}

EventCellVerdict CheckEventCell(int col, std::string& text, std::string_view startDate,
                                int dateForm) {
    EventCellVerdict verdict;
    if (col == eventcol::kDescription) {
        if (text.size() > kEventDescriptionLength) {
            // A 60-byte text is cut to 50 and still written, with `rejected` keeping the editor in
            // this column.
            text.resize(kEventDescriptionLength);
            verdict.rejected = true;
        }
        return verdict;
    }
    if (col != eventcol::kStart && col != eventcol::kEnd) return verdict;
    if (Trimmed(text).empty()) {
        // An open end is allowed only for an event without a start.
        if (col == eventcol::kStart || Trimmed(startDate).empty()) {
            text.clear();
            return verdict;
        }
    }
    // Comes before the comparison below, which expects the text in the normal form this check
    // leaves.
    if (CheckDateText(text, dateForm, kEventLowestYear, kEventHighestYear, kEventNoYearMarker) !=
        kDateValid) {
        return {false, true};
    }
    if (col == eventcol::kEnd && EndsBeforeStart(dateForm, startDate, text)) {
        ReportMessage(kEndBeforeStart);
        return {false, true};
    }
    return verdict;
}

void AdjustNextEditColumn(int kind, int col, bool rejected, int& nextCol) {
    if (kind == labelkind::kEventDates) {
        // Overrides the proposed column, so the user stays where the text was refused.
        if (rejected) nextCol = col;
    } else if (kind == labelkind::kCategories) {
        if (nextCol == 0) nextCol = 1;
    }
}

bool CategoryEditStep(int col, int row, int numCols, int numRows, int& nextCol, int& nextRow) {
    if (nextCol == col) return true;  // up or down
    // The same row tells a step back from a wrap forward. With 3 columns and 5 rows, (1,2) to
    // (0,2) becomes (2,1), and from row 0 it becomes row -1, which ends the walk. Tab from (2,4)
    // proposes row 5, which ends it too.
    if (nextCol == 0 && nextRow == row && col > 0) {
        nextCol = std::max(numCols - 1, 0);
        --nextRow;
    }
    return nextRow >= 0 && nextRow < numRows;
}

std::vector<int> CategoryGridColumnWidths(int width, int scrollWidth, bool enhanced) {
    const int b = std::max(width - scrollWidth, 0);
    // The first width is what the second leaves, so rounding loses no pixel: b = 101 gives 26 and
    // 75.
    if (!enhanced) return {b - b * 3 / 4, b * 3 / 4};
    constexpr int kLeast[3] = {40, 100, 80};
    const int value = std::max(b / 8, kLeast[0]);
    const int category = std::max(b * 3 / 8, kLeast[2]);
    // Takes the rest: b = 400 gives 50, 200 and 150. At b = 200 the minimums win with 40, 100 and
    // 80, together 220, wider than the grid.
    const int description = std::max(b - value - category, kLeast[1]);
    return {value, description, category};
}

}  // namespace tb
