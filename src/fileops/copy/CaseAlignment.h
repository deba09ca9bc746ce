// Copying variables between files: which destination case each source case goes to. Cases
// are taken in the same order, sorted by a source variable, or paired by the values of a
// source variable and a destination variable. The result is the case map: per source case the
// destination's physical slot that receives its values, 0 for none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/VarInfo.h"

namespace tb {

struct DataSetFile;

namespace alignmsg {
inline constexpr const char* kOpenEnded =
    "Open-ended alpha cannot be used, only numeric and fixed-length alpha variables.";
inline constexpr const char* kOpenEndedCaption = "Invalid Variable";
inline constexpr const char* kVariableLength =
    "Variable(s) can't be variable-length alpha.  You must change at least one of the "
    "variables.";
inline constexpr const char* kVariableLengthCaption = "Invalid Variable Type";
inline constexpr const char* kDifferentKinds =
    "Precision, Date, or Alpha variable chosen for one file but not for the other. You must "
    "change one of the variables to make the types match.";
inline constexpr const char* kDifferentTypesCaption = "Different Types";
inline constexpr const char* kDifferentDates =
    "Date variable types chosen have different formats . You must recode one of the date "
    "variables to make the types match, or choose different variables for matching.";
inline constexpr const char* kDifferentDatesCaption = "Different Date Formats";
inline constexpr const char* kUnmatchedCaption = "Some Unmatched Cases";
inline constexpr const char* kMoreSourceCases =
    "Note: Source file has %d more cases than Destination -- extra cases will not be copied.  "
    "Also, %d of the Destination cases could not be matched against Source cases and will be "
    "set to Missing Data in the new variables.";
inline constexpr const char* kUnmatchedSource =
    "Note: %d of the cases in the Source file could not be matched against Destination cases "
    "and will be set to Missing Data in the new variables.";
inline constexpr const char* kPairedByNothingCaption = "Cases Paired Without Values";
inline constexpr const char* kRepeatedCaption = "Repeated Values";
}  // namespace alignmsg

enum class CopyMode { None = 0, Standard = 1, Ordered = 2, Matched = 3 };

// Whether a source and a destination variable can be matched by value; the first problem is
// shown when `show`.
bool CheckMatchTypes(const VarInfo& source, const VarInfo& destination, bool show);

// Dates of format 1 (MM/DD/YYYY) or 2 (MM/DD/YY) as YYYYMMDD, in place: value k (1..count) at
// k x (width + 1), each ending in a zero; an empty value or one beginning with a space becomes
// empty. Other variables are left as they are. Whether it rewrote them.
bool DateTextToSortable(int count, const VarInfo& info, std::vector<char>& texts);

// One matching variable's values, read in logical case order (index 1..count).
struct MatchColumn {
    VarInfo info;
    int count = 0;
    std::vector<float> floats;    // kinds 0 to 3
    std::vector<double> doubles;  // kind 4
    std::vector<char> texts;      // other kinds: value k at k x (width + 1)
    bool rewritten = false;       // dates rewritten as YYYYMMDD

    // Dates are rewritten as YYYYMMDD for comparing unless `sortableDates` is false.
    bool Read(DataSetFile& f, const VarInfo& var, bool sortableDates = true);
    bool IsText() const { return info.kind > 4; }
    int Stride() const { return info.width + 1; }
    std::string Text(int k) const;
    // Whether value k was paired already.
    bool Matched(int k) const;
    void MarkMatched(int k);
};

// A value that stands more than once in either matching column, and how often in each.
struct RepeatedValue {
    std::string shown;  // as the first file holding it has it (a number written out)
    int inSource = 0;
    int inDestination = 0;
};

struct CaseMatch {
    std::vector<std::int32_t> match;  // per source case (1..n): the destination case, 0 = none
    int matched = 0;
    bool all = false;  // every case of one of the files was paired
    // Pairs made only because both values are blank texts or missing numbers, and the first
    // such source case (0 = none).
    int pairedByNothing = 0;
    int firstByNothing = 0;
    // Values (blanks and missing values aside) that stand more than once in either file, as
    // the match compares them, in the order first met: the source's, then the destination's.
    std::vector<RepeatedValue> repeated;
};

// Pairs every source value with the first unpaired destination case of an equal value (texts
// ignoring letter case, numbers exactly, missing with missing). True when enough pairs were
// made: all of one file, or for texts at most 10 left on either side, for numbers at least
// half of either file.
bool MatchCaseValues(MatchColumn& source, MatchColumn& destination, CaseMatch& out);

// The note on the pairs a match made only because both values are blank or missing: how many,
// and the first, for the user to check them or line the cases up another way. `text`: the
// matching variables hold texts (blank) rather than numbers (missing). Empty when there are
// none.
std::string PairedByNothingNote(const CaseMatch& match, bool text, const std::string& sourceVar,
                                const std::string& destinationVar);

// The note on the values that stand more than once in either file, which pair in file order,
// for the user to check those cases or line the cases up another way. `text`: the matching
// variables hold texts (names) rather than numbers. Empty when there are none.
std::string RepeatedValuesNote(const CaseMatch& match, bool text, const std::string& sourceVar,
                               const std::string& destinationVar);

// The destination cases (logical numbers, ascending) that no source case is paired with.
std::vector<int> UnpairedDestinationCases(const CaseMatch& match, int destinationCases);

// The closing message's words on those cases: each with its value of the destination's
// matching variable `variable` (`values[k]` for case k, as shown; an empty one is left out).
// Empty when there are none.
std::string UnpairedCasesNote(const std::vector<int>& cases, const std::vector<std::string>& values,
                              bool text, const std::string& variable);

// The note on the cases a number match left unpaired (empty when there is none to give).
std::string UnmatchedCasesNote(int sourceCases, int destinationCases, int matched);

// Source cases sorted by the column (high to low, or low to high): the j-th in that order goes
// to destination case j.
std::vector<std::int32_t> OrderByColumn(const MatchColumn& column, bool highToLow);

// Reads the matching variables of the two files, each once, and pairs their cases
// (MatchCaseValues). False when a value cannot be read or too few pairs were made.
bool MatchFilesByValues(DataSetFile& source, int sourceVar, DataSetFile& destination,
                        int destinationVar, MatchColumn& s, MatchColumn& d, CaseMatch& out);

// The closing words on the destination cases no source case is paired with (empty when there
// are none): their values as `d`, the destination's matching column of the match, holds them,
// read again from `destination` only where the match rewrote them (dates).
std::string UnpairedNoteOf(const CaseMatch& match, const MatchColumn& d, DataSetFile& destination,
                           const std::string& variable);

// The case map: per source case i (1..n) the destination slot of case i (standard order) or
// of case match[i] (ordered and matched), from the destination's case-order list `order`
// (its entries for logical cases 1, 2, ...: every case of a destination with cases; of one
// without, as many as it has slots for the source cases). A destination without cases
// receives case k in slot k beyond those entries (its capacity grows to the source cases).
std::vector<float> BuildCaseMap(CopyMode mode, int sourceCases, int destinationCases,
                                const std::vector<float>& order,
                                const std::vector<std::int32_t>& match);

}  // namespace tb
