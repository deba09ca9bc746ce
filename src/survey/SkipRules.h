// The rules of the skip and filter editors over plain vectors: which questions may have skips
// or filters, adding and deleting a skip, adding or replacing a filter, the omitted-question
// list, and the lines the editors list. The dialogs only move texts and selections.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "survey/SurveySettings.h"

namespace tb {

class Reporter;
struct VarRecord;

inline constexpr int kMostSkips = 20;
inline constexpr int kMostOmitted = 50;    // the editor's list; a record holds 100
inline constexpr int kMostCategoryEntries = 50;

// What the editors need of the source question.
struct SkipQuestion {
    int number = 0;
    int kind = 0;  // storage kind
    float minimum = kMissing;
    float maximum = kMissing;
    int decimals = 0;
    bool categoryMode = false;
    int categories = 0;  // entries listed in category mode
};

// Category mode: a category count above 0 and at most 50 with the category-labels flag set.
bool IsCategoryMode(const VarRecord& record);

// The number and name of a question, for "%d) %s" texts.
using QuestionName = std::function<std::string(int)>;
// The label of a value of the source question, empty when it has none.
using CategoryLabel = std::function<std::string(int value)>;

// "%.0f  label" or "%.0f", one per category from the minimum on.
std::vector<std::string> CategoryEntries(const SkipQuestion& q, const CategoryLabel& label);

// Whether the skips (filters when `filters`) of question q may be edited; the refusal is shown.
bool CanEditSkips(const SkipQuestion& q, int varCount, bool filters, Reporter& reporter);

// The two ends typed into Min. and Max., checked against the question's bounds.
// focus: 1 the Min. box, 2 the Max. box, for the dialog to move to after a refusal.
struct RangeCheck {
    bool ok = false;
    float low = kMissing, high = kMissing;
    int focus = 0;
};
// `filter` gives the filter editor's focus rule (Min. box for the third refusal).
RangeCheck CheckRangeTexts(std::string_view minText, std::string_view maxText, float minimum,
                           float maximum, bool filter, Reporter& reporter);

// [low, high] against an existing [l, h].
bool RangesOverlap(float low, float high, float l, float h);

// The radio of the skip editor.
enum class SkipChoice : int { All = 1161, NoResponse = 1162, RangeOrCategory = 1163 };

struct SkipRequest {
    int destination = 0;
    SkipChoice choice = SkipChoice::RangeOrCategory;
    int categoryIndex = -1;  // category mode: the highlighted entry, -1 none
    std::string minText, maxText;  // range mode
};

// Apply of the skip editor. 1 added (the list as the rules leave it), 0 refused with its
// message and `skips` unchanged. *focus (when given) is the box to move to after a range
// refusal.
int ApplySkip(std::vector<SkipRecord>& skips, const SkipQuestion& q, const SkipRequest& r,
              Reporter& reporter, int* focus = nullptr);
// Delete of the skip editor: `index` is the highlighted line, -1 none. 1 deleted.
int DeleteSkip(std::vector<SkipRecord>& skips, int index, Reporter& reporter);

struct FilterRequest {
    std::vector<int> omitted;  // in list order
    int categoryIndex = -1;
    std::string minText, maxText;
};
// Apply of the filter editor: a category filter replaces the last one of its value, a range
// filter is appended. The index of the applied filter, or -1 refused with `filters` unchanged.
int ApplyFilter(std::vector<FilterRecord>& filters, const SkipQuestion& q,
                const FilterRequest& r, Reporter& reporter, int* focus = nullptr);
// The omitted list checked: questions not after the source leave it with the message;
// `laterCount` is the number of later questions listed.
void CheckOmittedList(std::vector<int>& omitted, const SkipQuestion& q, int laterCount,
                      std::size_t filterCount, Reporter& reporter);
// The questions added to the omitted list by "->": new ones appended in order, at most 50.
void AddOmitted(std::vector<int>& omitted, const std::vector<int>& chosen);
// The filter a category loads: the last whose value equals it, -1 none.
int FilterOfCategory(const std::vector<FilterRecord>& filters, const SkipQuestion& q,
                     int categoryIndex);

// The lines of the lists.
std::vector<std::string> SkipEditorLines(const std::vector<SkipRecord>& skips,
                                         const SkipQuestion& q, const QuestionName& name);
struct FilterLines {
    std::vector<std::string> lines;
    std::vector<int> filterOf;  // the filter of each line
};
FilterLines FilterEditorLines(const std::vector<FilterRecord>& filters, const SkipQuestion& q,
                              const QuestionName& name);
// View & Edit: one line per skip, then one per filter.
std::vector<std::string> InstructionLines(const std::vector<SkipRecord>& skips,
                                          const std::vector<FilterRecord>& filters,
                                          const SkipQuestion& q, const QuestionName& name);

// "%d) %s".
std::string QuestionText(int number, const QuestionName& name);

}  // namespace tb
