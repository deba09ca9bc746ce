// The rows of a run of entry or listing: all cases in file order, or the listed ones (typed
// case numbers, or the slots that pass the setup's subset conditions), then ordered by a
// variable's values when one is chosen. Also the run's columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "entry/EntryState.h"

namespace tb {

inline constexpr char kSortBuffersMessage[] = "Insufficient disk space.";

// The physical slots of the live cases that pass every subset condition of `setup`, in
// increasing order. Free slots are never listed.
std::vector<std::int32_t> SubsetPositions(DataSetFile& f, const CaseMatrix& setup);

// Lays the run's rows out from s.caseOrder: case mode 1 every case; case mode 2 `listed`
// (logical case numbers, or physical slots when `positions`), numbers past the last case
// dropped. With a sort variable the rows follow its values (numbers largest first, missing
// last; texts ascending ignoring case) and the mode becomes 2. s.listed gets each row's
// logical case number. False when the sort variable cannot be read.
bool ArrangeRunRows(DataSetFile& f, EntryState& s, const std::vector<std::int32_t>& listed,
                    bool positions, std::int32_t sortVariable);

// True when variable v can take typed values in an entry run (not the case-name variable,
// not recoded, not a kind without values).
bool EntryColumnEditable(DataSetFile& f, std::int32_t v);

inline constexpr char kCaseNameRekeyMessage[] =
    "The case name variable cannot be edited.  Use File Settings task to remove the case name "
    "tag.";
inline constexpr char kWeightRekeyMessage[] =
    "The weighting variable cannot be edited.  Use File Settings task to remove the weighting "
    "tag.";
inline constexpr char kRecodedRekeyMessage[] = "Recoded variables may not be rekeyed.";
// The one message of a run without rekey that leaves columns out: which, and why.
inline constexpr char kLeftOutHeading[] = "Columns left out of data entry:";
inline constexpr char kLeftOutSourcesReason[] =
    "rank, z-score or time recodes are based on these variables and are worked out from all "
    "cases, so their values cannot be typed here.";
inline constexpr char kLeftOutRecodesReason[] =
    "rank, z-score and time recodes will be updated after data entry, if appropriate.";
inline constexpr std::size_t kLeftOutNamesShown = 20;
inline constexpr char kTooManyDeferredMessage[] = "Too many variables to be updated.";
inline constexpr char kSevenDigitsFormat[] =
    "Variable %d has not been saved as a precision variable, but uses more than 7 digits.  Only "
    "the leftmost 7 digits are correct and variable values cannot be edited.";
inline constexpr std::size_t kMaxDeferred = 100;

// The columns an entry run offers, from its variables: with rekey the case-name and weight
// variables and every recoded variable leave; without, the variables whose values feed a rank,
// z-score or time recode and those recodes themselves leave (the recodes wait in `deferred`),
// named together in one LeftOutMessage. With rekey each kind of removal says its message once. `readOnly` marks the columns left that take no
// typed values (recoded, case name, more than 7 digits without precision, no values). False
// when more than kMaxDeferred recodes would wait (after kTooManyDeferredMessage).
struct ColumnPlan {
    std::vector<std::int32_t> variables;
    std::vector<std::uint8_t> readOnly;
    std::vector<std::int32_t> rescan;
    std::vector<std::int32_t> deferred;
    std::vector<std::string> messages;
};
bool PlanEntryColumns(DataSetFile& f, const std::vector<std::int32_t>& variables, bool rekey,
                      bool listing, ColumnPlan& plan);

// The message naming the columns a run leaves out: the sources of rank, z-score and time
// recodes, then those recodes, each group with its reason. Past kLeftOutNamesShown names a
// group ends in "and N more". Empty when both lists are.
std::string LeftOutMessage(const std::vector<std::string>& sources,
                           const std::vector<std::string>& recodes);

}  // namespace tb
