// Case lists of the entry setup: typed lists of case numbers ("1-3,45,102"), the text that
// lists chosen cases back, and the orders in which listed cases are shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

// The one limit of every chosen-case list.
inline constexpr std::size_t kMaxChosenCases = 1000;
inline constexpr char kTooManyCasesMessage[] =
    "May not select more than 1000 individual cases -- select option to view all cases.";
inline constexpr char kDuplicateCasesMessage[] = "Duplicate cases have been eliminated.";

// The list as typed in the case picker: ranges may run down ("5-3" gives 5, 4, 3), numbers
// above numCases are lowered to it, 0 adds nothing, a case already chosen is not added again,
// and adding stops at kMaxChosenCases.
std::vector<std::int32_t> ParsePickedCases(std::string_view text, std::int32_t numCases);

// The list as typed in Select Cases: as ParsePickedCases, but a descending range adds nothing.
struct TypedCases {
    std::vector<std::int32_t> cases;
    bool duplicates = false;  // a case was named twice (and kept once)
    bool full = false;        // the limit was reached while cases were still to be added
};
TypedCases ParseTypedCases(std::string_view text, std::int32_t numCases);

// The cases in their order, runs of consecutive numbers joined: "1-3,45,102".
std::string FormatCaseRuns(const std::vector<std::int32_t>& cases);

// The order in which rows show cases sorted by their values: positions 0 ... n - 1 of `values`,
// largest number first (the missing value, the smallest, last).
std::vector<std::int32_t> OrderByNumbers(const std::vector<double>& values);
// The same for texts: ascending, ignoring the case of letters.
std::vector<std::int32_t> OrderByTexts(const std::vector<std::string>& texts);

}  // namespace tb
