// Variable numbers written as runs ("5-9,12") and read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

// Keeps only digits, ',' and '-', and drops a separator that follows another one.
std::string CleanNumberList(std::string_view text);

// The numbers as comma-separated runs of consecutive ascending numbers.
std::string FormatNumberRuns(const std::vector<int>& numbers);

// The numbers a typed list names, in order: "5-9" counts up, "3-1" counts down; other
// characters are ignored, numbers above `most` become `most`, 0 is kept (callers skip it).
std::vector<int> ExpandNumberList(std::string_view text, int most);

}  // namespace tb
