// What every view of a run of data entry or listing shares: the columns, the rows and the
// physical slots they show, rekey flags, and the variables whose recodes wait for the end of
// entry. The case-order tables are read into it and written back from it; new cases get room
// through the store's atomic rebuild.
#pragma once

#include <cstdint>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

inline constexpr float kFreeSlotMarker = -9999.0f;

struct EntryState {
    std::vector<std::int32_t> variables;   // the variable of each column
    std::vector<std::int32_t> caseOrder;   // logical case j + 1 lives in slot caseOrder[j]
    std::vector<std::int32_t> rowOrder;    // row r shows physical slot rowOrder[r] (1-based)
    std::vector<std::int32_t> positionOrder;  // slot p + 1 holds logical case positionOrder[p]
    std::vector<std::int32_t> rescan;      // per column: 1 = rescan its range after entry
    std::vector<std::int32_t> deferred;    // variables recomputed after entry (each once)
    std::vector<std::uint8_t> verified;    // rekey flags, one per cell of the run
    std::vector<std::int32_t> listed;      // listed runs: the logical case of each row
    std::vector<std::uint8_t> readOnly;    // per column: 1 = takes no typed values
    std::int32_t rekeyColumns = 0;         // columns of the rekey flag table
    int caseMode = 0;   // 0 next case, 1 all cases, 2 listed cases
    int sortVariable = 0;
    int rekey = 0;
    int listing = 0;
    int entryForm = 0;      // 0 grid, 1 question entry with grid, 2 question entry by case
    int useChosen = 0;      // 1: the columns are the chosen variables
    int mapOrTime = 0;      // a mapped or time-series file: no cases from "Next Case" or paste
    int timeSeries = 0;
    int survey = 0;         // a survey/test master file
    std::int32_t caseNameVar = 0;
    int caseNameWidth = 0;
    int ready = 0;
    int built = 0;          // counts the times the run's lists were built (views lay out anew)
    int orderChanged = 0;
    std::int32_t freeSlots = 0;
    std::int32_t rows = 0;  // cases the run covers; -1 once its views are gone
    // The row appended for the next case, kept until a value commits it: what its slot held
    // before, so an unused row leaves the tables as they were.
    struct Appended {
        std::int32_t row = -1;
        std::int32_t slot = 0;
        std::int32_t inverse = 0;  // the slot's position-order entry before
        bool fromFree = false;     // a counted free slot
        int orderChanged = 0;
    } appended;

    // Rekey flags for a run of rows x columns; flags of rows that stay are kept.
    void SizeRekeyFlags(std::int32_t rowCount, std::int32_t columns);
    bool Verified(std::int32_t row, std::int32_t column) const;
    void SetVerified(std::int32_t row, std::int32_t column, bool on);
    // Adds v to the deferred variables unless it is there.
    void Defer(std::int32_t v);
};

// Fills the row and position orders from the file's case-order tables (identity for a file
// of the old version). Also takes the free-slot count. False when a table cannot be read.
bool ReadEntryOrder(DataSetFile& f, EntryState& s);

// A row beyond the case count (an appended case nobody wrote into) gives its slot back: the
// orders and the free count become what they were before the append, so nothing is left to
// write for it. Without a record of that append the slot becomes the first free slot.
void DropAppendedRow(const DataSetFile& f, EntryState& s);

// Writes the row and position orders back as the case-order tables when the order changed,
// and header 388, after dropping an unused appended row. False, with nothing recomputed, when
// a write failed.
bool WriteEntryOrder(DataSetFile& f, EntryState& s);

// Makes room for the next case: the appended row's slot is the one the case order names next
// (a free slot when there is one, else an unused one). Grows the store first when it is full.
// Returns the row, or -1 when no room could be made (the file is then as it was).
std::int32_t AppendEntryCase(DataSetFile& f, EntryState& s);

// Called after a write into `row`: a non-empty value into the appended row commits the case
// (the case count grows and the header is written). False when the header write failed.
bool CommitWrittenRow(DataSetFile& f, EntryState& s, std::int32_t row, bool nonEmpty);

// Grows the case capacity by at least `extra` slots (the store's own rule: at least 30, even)
// and reads the orders again. False when the store could not grow (it is unchanged then).
bool GrowCaseStore(DataSetFile& f, EntryState& s, std::int32_t extra);

// The rows of a listed run show the slots of logical `cases` in that order; the file's case
// order is left as it is.
void ListCases(EntryState& s, const std::vector<std::int32_t>& cases);

}  // namespace tb
