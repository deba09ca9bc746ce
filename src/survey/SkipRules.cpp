/*
 * Turns what was picked in the skip and filter editors into records, or refuses it with a message,
 * and renders lists of records back into text. ApplySkip and ApplyFilter finish their checks
 * before they touch the caller's vector, so a refusal leaves it as it was. Both split on the
 * source question: category mode turns a highlighted row into a whole value, range mode parses two
 * typed ends and tests them for overlap. No state is kept here; the vectors belong to the caller,
 * and the line builders follow their order.
 */
#include "survey/SkipRules.h"

#include <algorithm>
#include <cmath>

#include "datastore/FileLayout.h"
#include "platform/CNumber.h"
#include "platform/FormatNumber.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

constexpr char kInvalidVariable[] = "Invalid Variable";
constexpr char kInvalidRange[] = "Invalid Range";

std::string RangeEnd(float value, int decimals) {
    return FormatNumber(value, decimals, 10);
}

// Index -1, the dialogs' value for no highlighted row, fails here just like an index past the end,
// so callers need no separate test for it.
bool ValidCategory(const SkipQuestion& q, int index) {
    return index >= 0 && index < q.categories;
}

// The value a category row stands for, counted up from the minimum: with minimum 1, row 2 gives 3.
// Stored records are compared with this result by ==, so the value put into a record has to come
// from this same function.
float CategoryValue(const SkipQuestion& q, int index) {
    return std::round(static_cast<float>(index) + q.minimum);
}

std::string SkipTail(const SkipRecord& s, const QuestionName& name) {
    return QuestionText(s.destination, name);
}

}  // namespace

std::string QuestionText(int number, const QuestionName& name) {
    return CFormat("%d) %s", number, name(number).c_str());
}

// A question that fails one of these tests is edited by range instead; 60 labelled categories, for
// example, are over the limit of 50.
bool IsCategoryMode(const VarRecord& record) {
    return record.numCategories > 0 && record.numCategories <= kMostCategoryEntries &&
           record.hasLabels != 0;
}

std::vector<std::string> CategoryEntries(const SkipQuestion& q, const CategoryLabel& label) {
    std::vector<std::string> out;
    // The values are counted from the minimum, so without one there is nothing to list.
    if (IsMissing(q.minimum)) return out;
    for (int i = 0; i < q.categories; ++i) {
        const double v = static_cast<double>(q.minimum) + i;
        // Calling an empty std::function throws, so `label` is tested first; without it the values
        // are listed bare. The lookup takes a whole number, hence the rounding.
        const std::string l = label ? label(static_cast<int>(std::lround(v))) : std::string();
        out.push_back(l.empty() ? CFormat("%.0f", v) : CFormat("%.0f  ", v) + l);
    }
    return out;
}

bool CanEditSkips(const SkipQuestion& q, int varCount, bool filters, Reporter& reporter) {
    // Questions are numbered from 1, so number == varCount is the last one, with nothing after it
    // to skip to or omit. This test comes first, so the last question gets this refusal whatever
    // its kind.
    if (q.number >= varCount) {
        reporter.Message(filters ? "Can only omit forward variables, and this is the last variable."
                                 : "Can only skip forward, and this is the last variable.");
        return false;
    }
    // Kinds 7 and up are turned away here and kind 6 just below, each with its own message; kinds
    // under 6 pass.
    if (q.kind >= 7) {
        reporter.Message(filters ? "Filters can only be based on numeric variables."
                                 : "Skips can only be added after numeric variables.");
        return false;
    }
    if (q.kind == 6) {
        reporter.Message(filters ? "Filter can't be based on a multiple-response question."
                                 : "Can't add skips after a multiple-response question.");
        return false;
    }
    return true;
}

RangeCheck CheckRangeTexts(std::string_view minText, std::string_view maxText, float minimum,
                           float maximum, bool filter, Reporter& reporter) {
    RangeCheck r;
    // At most 60 characters are read, the length the dialogs allow in the boxes. Low is held
    // against the maximum and high against the minimum, so a range may stick out of the bounds but
    // not lie wholly outside them: with bounds 1 to 5, [0, 3] passes and [6, 8] is refused at its
    // low end. A missing bound is not tested.
    const auto low = ParseDouble(minText.substr(0, 60));
    if (!low || (!IsMissing(maximum) && *low > maximum)) {
        reporter.Message("Min value outside range.", kInvalidRange);
        r.focus = 1;
        return r;
    }
    const auto high = ParseDouble(maxText.substr(0, 60));
    if (!high || (!IsMissing(minimum) && *high < minimum)) {
        reporter.Message("Max value outside range.", kInvalidRange);
        r.focus = 2;
        return r;
    }
    // Equal ends pass and give a range of one value. The two editors differ only in the box they
    // return to after this refusal.
    if (*low > *high) {
        reporter.Message("Can't have Low > High.", kInvalidRange);
        r.focus = filter ? 1 : 2;
        return r;
    }
    r.ok = true;
    // The comparisons above are made in double; the ends are narrowed to float only once they have
    // passed.
    r.low = static_cast<float>(*low);
    r.high = static_cast<float>(*high);
    return r;
}

// Both ranges include their ends, so touching counts as overlap: [1, 3] against [3, 5] is true by
// the second half, as 1 < 3 and 3 >= 3. [4, 6] against [1, 3] is false, since 4 is past 3 and not
// below 1. The second half also catches a new range that encloses the old one.
bool RangesOverlap(float low, float high, float l, float h) {
    return (low >= l && low <= h) || (low < l && high >= l);
}

// The checks run from the general to the particular: destination, room in the list, an ALL skip in
// the way, a duplicate, and last the category or range itself. Only the first failure is reported.
// A destination equal to the source is refused as backwards too.
int ApplySkip(std::vector<SkipRecord>& skips, const SkipQuestion& q, const SkipRequest& r,
              Reporter& reporter, int* focus) {
    if (focus) *focus = 0;
    const int d = r.destination;
    if (d <= q.number) {
        reporter.Message("Can't skip backwards.  Destination variable must come after source.",
                         kInvalidVariable);
        return 0;
    }
    if (skips.size() >= kMostSkips) {
        reporter.Message("Can't add any additional skips to this one variable.", "Too Many Skips");
        return 0;
    }
    // Looking at the front is enough for lists built here, because adding an ALL skip below
    // replaces the whole list and so leaves it alone in there.
    if (!skips.empty() && skips.front().kind == 0) {
        reporter.Message(
            "A skip for ALL responses already added. Delete that skip before adding other skips.",
            "Already Added ALL");
        return 0;
    }
    // Looks for the same response whatever its destination, so a second skip for one category is
    // refused even if it leads elsewhere. In range mode the last case is false and the overlap
    // test further down does this work. An invalid category also counts as not found here and gets
    // its own message later.
    const bool exists = std::any_of(skips.begin(), skips.end(), [&](const SkipRecord& s) {
        switch (r.choice) {
            case SkipChoice::All:
                return s.kind == 0;
            case SkipChoice::NoResponse:
                return s.kind == 1;
            case SkipChoice::RangeOrCategory:
                return q.categoryMode && ValidCategory(q, r.categoryIndex) && s.kind == 2 &&
                       s.low == CategoryValue(q, r.categoryIndex);
        }
        return false;
    });
    if (exists) {
        reporter.Message(
            "A skip for this response already exists. Delete that skip before adding other "
            "skips.",
            "Already Exists");
        return 0;
    }
    // Starts as an ALL skip with both ends missing; the branches below change only the fields
    // their kind needs. A category skip keeps its high end missing.
    SkipRecord s{0, q.number, d, kMissing, kMissing};
    if (r.choice == SkipChoice::All) {
        // A skip for all responses makes the others pointless, so it replaces them instead of
        // joining them.
        skips.assign(1, s);
        return 1;
    }
    if (r.choice == SkipChoice::NoResponse) {
        s.kind = 1;
        // The missing-data skip goes to the front, ahead of the category and range skips, which
        // are appended in the order they were added.
        skips.insert(skips.begin(), s);
        return 1;
    }
    if (q.categoryMode) {
        if (!ValidCategory(q, r.categoryIndex)) {
            reporter.Message("You must select a response category.", "No Category");
            return 0;
        }
        s.kind = 2;
        s.low = CategoryValue(q, r.categoryIndex);
        skips.push_back(s);
        return 1;
    }
    const RangeCheck range =
        CheckRangeTexts(r.minText, r.maxText, q.minimum, q.maximum, false, reporter);
    if (!range.ok) {
        if (focus) *focus = range.focus;
        return 0;
    }
    for (const SkipRecord& old : skips)
        if (RangesOverlap(range.low, range.high, old.low, old.high)) {
            reporter.Message("Range overlaps previous range.");
            return 0;
        }
    s.kind = 3;
    s.low = range.low;
    s.high = range.high;
    skips.push_back(s);
    return 1;
}

// The index must match the row of SkipEditorLines, which gives one line per skip in list order. An
// empty list is tested first so that it gets its own message instead of the one about selecting.
int DeleteSkip(std::vector<SkipRecord>& skips, int index, Reporter& reporter) {
    if (skips.empty()) {
        reporter.Message("Nothing to delete.", "Delete Skip");
        return 0;
    }
    if (index < 0 || index >= static_cast<int>(skips.size())) {
        reporter.Message("You must select a skip to delete.", "Delete Skip");
        return 0;
    }
    skips.erase(skips.begin() + index);
    return 1;
}

// Refusals return -1 because 0 is a valid index. The omitted list is checked before the category
// or range, so an empty one is reported first.
int ApplyFilter(std::vector<FilterRecord>& filters, const SkipQuestion& q,
                const FilterRequest& r, Reporter& reporter, int* focus) {
    if (focus) *focus = 0;
    if (r.omitted.empty()) {
        reporter.Message("Must select variables to be omitted.");
        return -1;
    }
    FilterRecord f;
    f.source = q.number;
    // Questions past the fiftieth are dropped without a message; AddOmitted already stops at the
    // same limit.
    const int n = std::min<int>(static_cast<int>(r.omitted.size()), kMostOmitted);
    f.count = n;
    for (int i = 0; i < n; ++i) f.omitted[i] = r.omitted[i];
    if (q.categoryMode) {
        if (!ValidCategory(q, r.categoryIndex)) {
            reporter.Message("Must select category.");
            return -1;
        }
        f.kind = 2;
        f.low = CategoryValue(q, r.categoryIndex);
        f.high = kMissing;  // a category has no upper end
        // A filter for this category is overwritten in place, so the indexes of the other filters
        // stay valid.
        const int old = FilterOfCategory(filters, q, r.categoryIndex);
        if (old >= 0) {
            filters[old] = f;
            return old;
        }
        filters.push_back(f);
        return static_cast<int>(filters.size()) - 1;
    }
    const RangeCheck range =
        CheckRangeTexts(r.minText, r.maxText, q.minimum, q.maximum, true, reporter);
    if (!range.ok) {
        if (focus) *focus = range.focus;
        return -1;
    }
    // Ranges are only appended, never replaced. Applying the range of an existing filter again is
    // therefore refused as overlapping; to change one, it has to be deleted first.
    for (const FilterRecord& old : filters)
        if (RangesOverlap(range.low, range.high, old.low, old.high)) {
            reporter.Message("Range overlaps previous range.");
            return -1;
        }
    f.kind = 3;
    f.low = range.low;
    f.high = range.high;
    filters.push_back(f);
    return static_cast<int>(filters.size()) - 1;
}

void CheckOmittedList(std::vector<int>& omitted, const SkipQuestion& q, int laterCount,
                      std::size_t filterCount, Reporter& reporter) {
    if (laterCount <= 0) {
        reporter.Message("You must select a destination variable.", "No Variable");
        return;
    }
    // erase returns the element after the removed one, so the iterator moves on only when nothing
    // was removed. The message is shown once for each question taken out.
    for (auto it = omitted.begin(); it != omitted.end();) {
        if (*it <= q.number) {
            reporter.Message("Can't filter backwards.  Omitted variable must come after source.",
                             kInvalidVariable);
            it = omitted.erase(it);
        } else {
            ++it;
        }
    }
    if (filterCount >= FilterRecord::kMaxOmitted)
        reporter.Message("Can't add any additional filters to this one variable.",
                         "Too Many Filters");
}

void AddOmitted(std::vector<int>& omitted, const std::vector<int>& chosen) {
    for (int v : chosen) {
        // Once the list is full the rest of `chosen` is left out without a message. Duplicates are
        // skipped and do not use up room.
        if (static_cast<int>(omitted.size()) >= kMostOmitted) break;
        if (std::find(omitted.begin(), omitted.end(), v) == omitted.end()) omitted.push_back(v);
    }
}

int FilterOfCategory(const std::vector<FilterRecord>& filters, const SkipQuestion& q,
                     int categoryIndex) {
    if (!ValidCategory(q, categoryIndex)) return -1;
    const float v = CategoryValue(q, categoryIndex);
    // Searched from the back so that the last of several filters with one value wins; ApplyFilter
    // replaces the same one that the dialog loads.
    for (int i = static_cast<int>(filters.size()) - 1; i >= 0; --i)
        if (filters[i].kind == 2 && filters[i].low == v) return i;
    return -1;
}

// Each skip gives exactly one line, unknown kinds included, because the dialog passes the
// highlighted row to DeleteSkip as the index.
std::vector<std::string> SkipEditorLines(const std::vector<SkipRecord>& skips,
                                         const SkipQuestion& q, const QuestionName& name) {
    std::vector<std::string> out;
    for (const SkipRecord& s : skips) {
        switch (s.kind) {
            case 0:
                out.push_back("For ALL responses, skip to " + SkipTail(s, name));
                break;
            case 1:
                out.push_back("If NO response (Missing Data), skip to " + SkipTail(s, name));
                break;
            case 2:
                out.push_back(CFormat("If response = %.0f, skip to ", static_cast<double>(s.low)) +
                              SkipTail(s, name));
                break;
            case 3:
                out.push_back("If response in [" + RangeEnd(s.low, q.decimals) + ", " +
                              RangeEnd(s.high, q.decimals) + "], skip to " + SkipTail(s, name));
                break;
            default:
                out.push_back("* unknown skip type *");
        }
    }
    return out;
}

namespace {
// Ends with "omit " so that InstructionLines can append the questions directly, while
// FilterEditorLines puts them on lines of their own.
std::string FilterHeading(const FilterRecord& f, const SkipQuestion& q) {
    if (f.kind == 2) return CFormat("If response = %.0f, omit ", static_cast<double>(f.low));
    if (f.kind == 3)
        return "If response in [" + RangeEnd(f.low, q.decimals) + ", " +
               RangeEnd(f.high, q.decimals) + "], omit ";
    return "* unknown skip type *";
}
}  // namespace

// A filter takes a heading line and then its omitted questions, three to a line. With four omitted
// questions it fills three lines, and filterOf holds its index three times, so the two vectors
// stay equal in length.
FilterLines FilterEditorLines(const std::vector<FilterRecord>& filters, const SkipQuestion& q,
                              const QuestionName& name) {
    FilterLines out;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const FilterRecord& f = filters[i];
        out.lines.push_back(FilterHeading(f, q));
        out.filterOf.push_back(static_cast<int>(i));
        // The count comes from the record, so it is limited to what the record can hold before it
        // is used as an index bound.
        const int count = std::clamp<int>(f.count, 0, FilterRecord::kMaxOmitted);
        for (int k = 0; k < count; ++k) {
            const int v = f.omitted[k];
            // k = 0 opens a line before anything is appended, so back() below is a line of
            // questions and not the heading.
            if (k % 3 == 0) {
                out.lines.push_back(CFormat("          %d)%s  ", v, name(v).c_str()));
                out.filterOf.push_back(static_cast<int>(i));
            } else {
                out.lines.back() += CFormat("%d)%s  ", v, name(v).c_str());
            }
        }
    }
    return out;
}

std::vector<std::string> InstructionLines(const std::vector<SkipRecord>& skips,
                                          const std::vector<FilterRecord>& filters,
                                          const SkipQuestion& q, const QuestionName& name) {
    std::vector<std::string> out;
    for (const SkipRecord& s : skips) {
        switch (s.kind) {
            case 0:
                out.push_back("ALL responses, skip to " + SkipTail(s, name));
                break;
            case 1:
                out.push_back("NO response (Missing Data), skip to " + SkipTail(s, name));
                break;
            case 2:
                out.push_back(CFormat("Category = %.0f, skip to ", static_cast<double>(s.low)) +
                              SkipTail(s, name));
                break;
            case 3:
                out.push_back("Range = [" + RangeEnd(s.low, q.decimals) + ",  " +
                              RangeEnd(s.high, q.decimals) + "], skip to " + SkipTail(s, name));
                break;
            default:
                out.push_back("* unknown skip type *");
        }
    }
    for (const FilterRecord& f : filters) {
        std::string line = FilterHeading(f, q);
        const int count = std::clamp<int>(f.count, 0, FilterRecord::kMaxOmitted);
        // Unlike in the filter editor, all omitted questions go on the filter's one line, however
        // long it gets.
        for (int k = 0; k < count; ++k) line += QuestionText(f.omitted[k], name) + " ";
        out.push_back(line);
    }
    return out;
}

}  // namespace tb
