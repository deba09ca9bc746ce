/*
 * Stores grid cells in memory as rows of optional records and serves reads, writes, structural
 * edits, searches and sorting on them. Find turns a column and row into a slot, with column -1
 * meaning the row's heading, and returns null outside the stored part. The editing and lookup
 * methods answer 0 for success and 1 when they could not act or found nothing. Searches share
 * lastFound_, the row of the latest hit, from which FindNext goes on; emptying or sorting the
 * store resets it.
 */
#include "grid/GridMemDataSource.h"

#include <algorithm>

#include "grid/GridCore.h"

namespace tb {

namespace {
// Case folding on Windows-1252 letters: ASCII, the accented Latin-1 range and the letters the
// code page adds at 0x8A..0x9F.
unsigned char FoldCp1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // Lower case lies 32 above upper case in this range too, but 0xF7 is the division sign, and
    // folding it would make it equal to the multiplication sign at 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    switch (c) {
        case 0x9A:
            return 0x8A;
        case 0x9C:
            return 0x8C;
        case 0x9E:
            return 0x8E;
        case 0xFF:
            return 0x9F;
        default:
            return c;
    }
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCp1252(static_cast<unsigned char>(a[i])) !=
            FoldCp1252(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
}  // namespace

int GridMemDataSource::StoredCols(int row) const {
    if (row < 0 || row >= StoredRows()) return 0;
    return static_cast<int>(rows_[static_cast<std::size_t>(row)].cells.size());
}

GridMemDataSource::Slot* GridMemDataSource::Find(int col, int row) {
    if (row < 0 || row >= StoredRows() || col < -1) return nullptr;
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (col == -1) return &r.heading;
    if (col >= static_cast<int>(r.cells.size())) return nullptr;
    return &r.cells[static_cast<std::size_t>(col)];
}

int GridMemDataSource::GetCell(int col, int row, GridCell& cell) {
    Slot* s = Find(col, row);
    // On 1 the caller's cell is left untouched, so values it already holds remain in force.
    if (!s || !*s) return 1;
    cell.MergeFrom(**s);
    return 0;
}

int GridMemDataSource::SetCell(int col, int row, const GridCell& cell) {
    // Nothing is stored before the first row or the heading column.
    if (row < 0 || col < -1) return 1;
    // Growing fills the gap with rows that hold no records: a write to row 5 of an empty store
    // leaves six rows.
    if (row >= StoredRows()) rows_.resize(static_cast<std::size_t>(row) + 1);
    Row& r = rows_[static_cast<std::size_t>(row)];
    Slot* s = &r.heading;
    if (col >= 0) {
        if (col >= static_cast<int>(r.cells.size()))
            r.cells.resize(static_cast<std::size_t>(col) + 1);
        // The slot's address is taken only after both resizes, since a resize may move the
        // elements and leave an earlier pointer dangling.
        s = &r.cells[static_cast<std::size_t>(col)];
    }
    if (!*s) s->emplace();
    cell.CopyTo(**s);
    return 0;
}

int GridMemDataSource::InsertRow(int row) {
    if (row < 0 || row >= StoredRows()) return 0;  // beyond the stored part: nothing to move
    rows_.insert(rows_.begin() + row, Row{});
    return 0;
}

int GridMemDataSource::InsertCol(int col) {
    if (rows_.empty()) return 1;
    if (col < 0) return 1;
    for (Row& r : rows_) {
        // A row that ends before the column needs no change, because its cells from there on
        // already read as nothing stored. Row headings do not move.
        if (col < static_cast<int>(r.cells.size())) r.cells.insert(r.cells.begin() + col, Slot{});
    }
    return 0;
}

int GridMemDataSource::DeleteRow(int row) {
    if (row < 0 || row >= StoredRows()) return 0;
    rows_.erase(rows_.begin() + row);
    return 0;
}

int GridMemDataSource::DeleteCol(int col) {
    if (col < 0) return 1;
    for (Row& r : rows_) {
        int n = static_cast<int>(r.cells.size());
        if (col >= n) continue;
        // With three slots, deleting column 2 empties that slot and StoredCols stays 3, while
        // deleting column 1 shifts column 2 down and leaves two slots.
        if (col == n - 1) {
            r.cells.back().reset();  // the last slot stays, empty
        } else {
            r.cells.erase(r.cells.begin() + col);
        }
    }
    return 0;
}

int GridMemDataSource::DeleteCell(int col, int row) {
    // The record goes; its slot stays, so the row's later cells keep their columns.
    Slot* s = Find(col, row);
    if (!s) return 1;
    s->reset();
    return 0;
}

int GridMemDataSource::Empty() {
    rows_.clear();
    lastFound_ = -1;
    return 0;
}

// A miss leaves both row and lastFound_ as they were, so repeating FindNext after the last hit
// keeps answering 1 and does not wrap round.
int GridMemDataSource::FindFrom(int col, std::string_view text, int start, int& row) {
    for (int r = std::max(start, 0); r < StoredRows(); ++r) {
        Slot* s = Find(col, r);
        // A slot without a record does not match, so a search for empty text finds only records
        // whose text is empty.
        if (s && *s && SameTextIgnoringCase((*s)->text, text)) {
            row = r;
            lastFound_ = r;
            return 0;
        }
    }
    return 1;
}

int GridMemDataSource::FindFirst(int col, std::string_view text, int& row) {
    return FindFrom(col, text, 0, row);
}

int GridMemDataSource::FindNext(int col, std::string_view text, int& row) {
    // Before any hit lastFound_ is -1, so the search starts at row 0.
    return FindFrom(col, text, lastFound_ + 1, row);
}

int GridMemDataSource::SortBy(int col) {
    return SortByCols(&col, 1);
}

int GridMemDataSource::SortByCols(const int* cols, int count) {
    // Only the first listed column is used.
    if (rows_.empty()) return 1;
    if (!cols || count < 1) return 1;
    const int col = cols[0];
    // Rows without a slot at the column keep their order after the sorted rows; a slot without
    // a record compares as an empty text.
    auto hasSlot = [&](const Row& r) {
        if (col == -1) return true;
        return col >= 0 && col < static_cast<int>(r.cells.size());
    };
    // For column 2, rows with 3, 1 and 4 slots are rearranged so that the row with 1 comes last.
    // The split must come first: cellOf indexes cells directly, which is valid only for rows
    // before mid.
    auto mid = std::stable_partition(rows_.begin(), rows_.end(), hasSlot);
    GridCell empty;
    auto cellOf = [&](const Row& r) -> const GridCell& {
        const Slot& s = col == -1 ? r.heading : r.cells[static_cast<std::size_t>(col)];
        return s ? *s : empty;
    };
    GridCore* grid = Grid();
    // Whole rows move, headings included, and rows that compare equal keep their order. An
    // attached grid supplies the comparison, otherwise the default one is used.
    std::stable_sort(rows_.begin(), mid, [&](const Row& a, const Row& b) {
        if (grid) return grid->CompareCells(cellOf(a), cellOf(b)) < 0;
        return DefaultCompareCells(cellOf(a), cellOf(b)) < 0;
    });
    // Row numbers have changed meaning, so the next FindNext starts from the top.
    lastFound_ = -1;
    return 0;
}

}  // namespace tb
