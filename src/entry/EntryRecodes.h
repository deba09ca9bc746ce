// Keeping recoded variables up to date while cases are entered: a new case's values, the
// recodes of one written case, and the update when an entry panel is left (deferred recodes
// over all cases, observed ranges rescanned, case names dropped past 32000 cases).
#pragma once

#include <cstdint>

#include "datastore/DataSetFile.h"
#include "entry/EntryState.h"
#include "recode/RecodeRunner.h"

namespace tb {

inline constexpr char kBadRecodeKindMessage[] = "Recode code incorrect in update";
inline constexpr char kBadRecodeKindAllMessage[] = "Incorrect recode code in updating.";
inline constexpr char kCaseNamesOffMessage[] =
    "Case name identification will be turned off -- file now has more than 32000 cases.";
inline constexpr std::int32_t kMaxNamedCases = 32000;

// Every recode that depends on v, for the one case at physical slot p: recodes computed case by
// case are run at once, those that need all cases wait in s.deferred. A recode of an unknown
// kind is reported and skipped. Returns 1, 0 when a run failed.
int RecordEditedValue(DataSetFile& f, EntryState& s, std::int32_t v, std::int32_t p,
                      RecodeRunner& runner);

// Gives every variable its value for a new case at slot p: missing or an empty text, 0 for a
// sum that counts missing items as 0, and typologies and custom recodes that give missing
// sources a value computed; their dependents follow as in RecordEditedValue. 1, 0 on failure.
int InitNewCase(DataSetFile& f, EntryState& s, std::int32_t p, RecodeRunner& runner);

// Adds cases until the file holds `count` (a pending appended row is committed first; the
// store grows by what is missing + 30 when full), each initialised as a new case. The rows
// follow. False when the store could not grow or a write failed; the cases added until then
// stay, committed.
bool AddEntryCases(DataSetFile& f, EntryState& s, std::int32_t count, RecodeRunner& runner);

// Inserts a new case before `row` of an all-cases or next-case run: a new slot (a free one
// when there is one), initialised as a new case and counted at once; the cases from `row` on
// move one place down. Slots keep their values, so open-ended texts stay with their cases.
// Returns the row, or -1 (listed runs, a pending appended case, no room).
std::int32_t InsertEntryCase(DataSetFile& f, EntryState& s, std::int32_t row, RecodeRunner& runner);
// Deletes the case of `row`: its slot is cleared and becomes the first free slot, the cases
// after it move up. False when there is no such case.
bool DeleteEntryCase(DataSetFile& f, EntryState& s, std::int32_t row, RecodeRunner& runner);
// Gives slot p every variable's empty value; variables whose recodes need all cases (and
// their dependents) are deferred instead. False when a write failed.
bool ClearEntryCase(DataSetFile& f, EntryState& s, std::int32_t p);

// The update when an entry panel is left: the case order written, the deferred recodes run over
// all cases, the columns marked for it (and the deferred ones) rescanned for their observed
// range, case names dropped past 32000 cases, the header written. Runs once per panel: rows
// becomes -1. Nothing for a listing. Returns false, with nothing recomputed, when the case
// order could not be written. `changed`, when given, tells whether the file came out
// different: the order or free slots, a recode run, a descriptor's range, the case names.
bool UpdateDependentRecodes(DataSetFile& f, EntryState& s, RecodeRunner& runner,
                            bool* changed = nullptr);

// Rescans variable v over cases 1 ... number of cases into its descriptor's observed range
// (kinds 3 and 4: rounded to the decimals; without range checking the declared range follows).
bool RescanRange(DataSetFile& f, std::int32_t v);

}  // namespace tb
