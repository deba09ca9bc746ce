// The grid data source of an entry run: columns are the run's variables, rows its cases. Reads
// show each storage kind as EntryCells does; writes go through StoreEntryText, commit a new
// case by its first value and bring per-case recodes up to date. Rekey verification asks
// through `askMismatch`. A listing writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "datastore/DataSetFile.h"
#include "entry/EntryState.h"
#include "grid/GridDataSource.h"
#include "recode/RecodeRunner.h"

namespace tb {

inline constexpr char kAddCasesQuestion[] = "Do you wish to add case(s)?";
inline constexpr std::uint32_t kGreyText = 0x646464;

class DataEntrySource final : public GridDataSource {
public:
    DataEntrySource(DataSetFile& f, EntryState& s, RecodeRunner& runner)
        : f_(f), s_(s), runner_(runner) {}

    int GetCell(int col, int row, GridCell& cell) override;
    int SetCell(int col, int row, const GridCell& cell) override;
    int AppendRow() override;
    int InsertRow(int row) override;
    int DeleteRow(int row) override;
    int RowsNeeded(int rowCount, int wanted, int& out) override;

    // True when the column takes no typed values (listing, kind 2 or 5, a recoded variable,
    // the case-name variable).
    bool ReadOnlyColumn(int col);
    // The case-name or the weight variable.
    bool NameOrWeightColumn(int col);
    // A variable with a recode.
    bool RecodedColumn(int col);
    // The verdict on a typed text for a cell, without writing (for the grid's edit check).
    bool Acceptable(int col, std::string& text, std::string& message);
    // The outcome of the last SetCell: true when it was refused or failed.
    bool LastRefused() const { return lastRefused_; }
    // For a typed number of a float or double column whose print with the column's decimals
    // is longer than its field: the message naming the printed value; empty otherwise. A
    // `pasted` one is also taken when it is a value the column holds as it stands.
    std::string TooLongNumber(int col, const std::string& text, bool pasted = false);
    // Top heading text of a column: "VARn" and the variable's name on a second line.
    std::string Heading(int col);
    // The case name of a row (trimmed), and writing a new one: blank-padded to the width into
    // the case-name variable. False after a message.
    std::string CaseName(int row);
    bool WriteCaseName(int row, const std::string& name);
    std::int32_t Variable(int col) const;
    // Set while the grid reads or writes a whole block (cut, copy, paste, undo): cells show
    // their stored values and writes skip the rekey comparison (the grid marks them unverified).
    bool blockAccess = false;
    // Called after every write into the working copy (the document marks itself modified).
    std::function<void()> onWrite;
    // Called after a value was written into column `col` (its variable's range may have grown).
    std::function<void(int col)> onColumnWritten;
    // Rekey: the stored and the typed value differ (each "[blank]" when empty). 0 keeps the
    // stored one, 1 writes the typed one, -1 cancels.
    std::function<int(const std::string& existing, const std::string& typed)> askMismatch;

private:
    DataSetFile& f_;
    EntryState& s_;
    RecodeRunner& runner_;
    bool lastRefused_ = false;
};

}  // namespace tb
