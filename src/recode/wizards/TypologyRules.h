// The typology wizard's engine: the new categories named on Step 1, the checks of the source
// variables, the combination rows in mixed-radix order with their cell texts, the typing rule
// of the code column and the new variable's storage.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "recode/RecodeInfo.h"
#include "recode/wizards/GuidedRules.h"  // kSourceAfterTargetMessage

namespace tb {

inline constexpr char kTypologyCaption[] = "Typology Recode";
inline constexpr char kNoCategoriesMessage[] = "Must define categories of new variable.";
inline constexpr char kSameVariableMessage[] = "Cannot select the same variable twice.";
inline constexpr char kUnsuitableMessage[] =
    "All variables must have range permanently limited to 9 or fewer categories.";
inline constexpr char kTwoOrMoreMessage[] = "Two or more variables must be selected.";
inline constexpr char kTooManyCombinationsMessage[] =
    "Only 200 total combinations of categories are allowed.";
inline constexpr char kNoSuchValueMessage[] = "No such value for this variable.";
inline constexpr char kTypologyIntro[] =
    "The typology recode allows you to assign each case to a category of a new variable based "
    "on its values on other categorical variables.";
inline constexpr char kTypologyGridText[] =
    "For each combination of categories in this grid, type the number of the appropriate "
    "category of the new variable.   (To assign missing data, leave the category number "
    "blank.)";

inline constexpr int kTypologyCategoryRows = 9;
inline constexpr int kMostCombinations = 200;

// The new categories 0-8: used flags, their lines "%d) %s" and names, and their bounds.
struct TypologyCategories {
    std::array<bool, 10> used{};
    std::array<std::string, 10> lines;
    std::array<std::string, 10> names;
    int count = 0;
    float minimum = 9;
    float maximum = 0;
    bool Used(int code) const { return code >= 0 && code <= 9 && used[static_cast<std::size_t>(code)]; }
};

// Step 1's table: one name per row 0..8 (trailing blanks ignored). count 0 when none named.
TypologyCategories BuildTypologyCategories(const std::vector<std::string>& names);

// Step 2's check of the three entries (0 for an empty one). On success `chosen` holds the
// variables in order and the message is empty; otherwise the message the page shows.
struct TypologyChoice {
    std::vector<VarInfo> chosen;
    std::string message;
    int combinations = 0;
};
TypologyChoice CheckTypologySources(DataSetFile& f, const std::array<int, 3>& entered,
                                    std::int32_t targetVar);

// The labels of a source's categories: entry i the label of value min + i, "" when none.
std::vector<std::string> SourceCategoryLabels(DataSetFile& f, const VarInfo& v);

// The combination rows: one row per combination, the last variable varying fastest, each
// cell the category's label, "Value: %i" for an unlabelled one or "Missing" for the extra
// last position; a cell equal to the one above it is left empty.
std::vector<std::vector<std::string>> TypologyRows(
    const std::vector<VarInfo>& sources, const std::vector<std::vector<std::string>>& labels);

// What a key typed into the code column does.
enum class CodeKey { Clear, Accept, Refuse };
CodeKey TypologyCodeKey(const TypologyCategories& categories, int key);

// The launcher's step after Finish: 4-bit codes, range checking on, the used categories'
// bounds, count and labels.
void ApplyTypologyTarget(RecodeInfo& r, const TypologyCategories& categories);

// Step 1 of an edited recode: the stored labels in their rows (label of value j in row j).
std::vector<std::string> TypologyNamesFromTarget(const VarSpec& target);

}  // namespace tb
