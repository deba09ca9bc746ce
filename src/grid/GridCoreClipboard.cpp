// Copy, cut and paste of cell texts.
#include <algorithm>

#include "grid/GridCore.h"
#include "platform/Reporter.h"

namespace tb {

// Turns the selection into tab and line-feed text for the clipboard, and spreads such text over
// cells from the current cell on. Copying takes texts as displayed; pasting passes each field
// through the editing checks and writes it into the stored record. What was cut short or left out
// is gathered during the paste and reported at its end.
std::string GridCore::SelectedText() {
    std::string text;
    int col = 0;
    int row = 0;
    int prevRow = 0;
    bool first = true;
    for (int more = selection_.GetFirst(col, row); more == 0; more = selection_.GetNext(col, row)) {
        // Separators follow the change of row, not the distance: a, b in row 1 and c in row 5 give
        // a, tab, b, line feed, c, with nothing for the rows between.
        if (!first) text.push_back(row == prevRow ? '\t' : '\n');
        GridCell shown;
        GetCellMerged(col, row, shown);
        text += shown.text;
        first = false;
        prevRow = row;
    }
    return text;
}

int GridCore::CopyOrCut(bool cut) {
    // Must be collected before a cut empties the cells.
    std::string text = SelectedText();
    if (cut) {
        int col = 0;
        int row = 0;
        for (int more = selection_.GetFirst(col, row); more == 0;
             more = selection_.GetNext(col, row)) {
            SetCell(col, row, GridCell());
        }
    }
    CopyTextToClipboard(text);
    // Comes after the loop above, which still walks the selection.
    ClearSelection();
    RedrawAll();
    return 0;
}

int GridCore::CopyTextToClipboard(const std::string& text) {
    return host_->SetClipboardText(text) ? 0 : 1;
}

int GridCore::GetClipboardText(std::string& text) {
    std::optional<TypedText> got = host_->ClipboardText();
    if (!got) return 1;
    text = std::move(got->bytes);
    return 0;
}

// Unlike GetClipboardText, refuses text that fails CheckStorable. On 1 the caller's string is left
// unchanged.
int GridCore::GetPasteText(std::string& text) {
    std::optional<TypedText> got = host_->ClipboardText();
    if (!got || !CheckStorable(*got)) return 1;
    text = std::move(got->bytes);
    return 0;
}

int GridCore::Paste() {
    std::string text;
    if (GetPasteText(text) != 0) return 1;
    PasteText(text);
    return 0;
}

bool GridCore::WritePastedField(int col, int row, std::string_view field, PasteLeftOut& left) {
    if (col < 0 || row < 0 || col >= s_.numCols || row >= s_.numRows) {
        left.NoteOutside(field);
        return false;
    }
    // Asked ahead of AcceptEditText, which would also answer 0 here, so that a locked cell is
    // noted in `left` and a text refused by CheckEditText is not.
    if (!CellTakesText(col, row)) {
        left.NoteLocked(field);
        return false;
    }
    // Outside text passes the same checks as a typed edit before it reaches the cell.
    std::string text(field);
    if (AcceptEditText(col, row, text) == 0) return false;
    GridCell stored;
    // Fetches the stored record so that its other fields survive and no column default is written
    // into the cell.
    GetCell(col, row, stored);
    stored.SetText(text);
    return SetCell(col, row, stored) == 0;
}

int GridCore::PasteText(std::string_view text) {
    // Drops cuts noted earlier, so the message below speaks of this paste alone.
    cuts_ = FieldCuts{};
    const int startCol = s_.currentCol;
    const int startRow = s_.currentRow;
    int farCol = startCol;
    int farRow = startRow;
    PasteLeftOut left;
    const std::vector<std::vector<std::string>> rows = SplitBlockText(text);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const int col = startCol + static_cast<int>(c);
            const int row = startRow + static_cast<int>(r);
            // The write comes first in the test, so an empty field still empties its cell but does
            // not widen the selection. From column 2, row 3, the rows "a, b" and "c, empty" give
            // farCol 3 (from b) and farRow 4 (from c).
            if (WritePastedField(col, row, rows[r][c], left) && !rows[r][c].empty()) {
                farCol = std::max(farCol, col);
                farRow = std::max(farRow, row);
            }
        }
    }
    ClearSelection();
    SelectRange(startCol, startRow, farCol, farRow);
    RedrawAll();
    // A text cut to its cell, and a value no cell took, are told once for the whole paste.
    const std::string cut = FieldCutMessage(TakeFieldCuts());
    if (!cut.empty()) ReportMessage(cut);
    const std::string leftOut = PasteLeftOutMessage(left);
    if (!leftOut.empty()) ReportMessage(leftOut);
    return 0;
}

}  // namespace tb
