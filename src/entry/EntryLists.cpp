/*
 * Turns typed case lists into case numbers and works out the order in which listed rows are shown.
 * Both parsers pass their text to ForEachItem, which cleans it, cuts it at the commas and hands
 * the two ends of an item to a callback; they differ in how they walk a range and in what they
 * report. The two order functions fill 1-based arrays for the index sorts and turn the result back
 * into 0-based positions. Nothing is kept between calls.
 */
#include "entry/EntryLists.h"

#include <algorithm>
#include <unordered_set>

#include "dialogs/VarNumberList.h"
#include "stats/IndexSort.h"

namespace tb {
namespace {

// One item "a" or "a-b" as numbers; false for an item without a number.
bool ReadItem(std::string_view item, std::int64_t& a, std::int64_t& b) {
    // The value stops growing at 1'000'000'000'000, so a very long run of digits cannot overflow;
    // the parsers then lower it to numCases.
    auto number = [](std::string_view s, std::int64_t& out) {
        if (s.empty()) return false;
        out = 0;
        for (char c : s) out = std::min<std::int64_t>(out * 10 + (c - '0'), 1'000'000'000'000);
        return true;
    };
    std::size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
        if (!number(item, a)) return false;
        b = a;
        return true;
    }
    std::string_view left = item.substr(0, dash), right = item.substr(dash + 1);
    right = right.substr(0, right.find('-'));  // "1-2-3" reads as "1-2"
    bool hasLeft = number(left, a), hasRight = number(right, b);
    if (!hasLeft && !hasRight) return false;
    // An open end takes the value of the other: "-5" and "5-" both read as 5 to 5.
    if (!hasLeft) a = b;
    if (!hasRight) b = a;
    return true;
}

// `add` returns false to end the whole list, not just its own item. An item without a number is
// passed over.
template <class Add>
void ForEachItem(std::string_view text, Add add) {
    const std::string clean = CleanNumberList(text);
    std::size_t start = 0;
    while (start <= clean.size()) {
        std::size_t comma = clean.find(',', start);
        if (comma == std::string::npos) comma = clean.size();
        std::int64_t a = 0, b = 0;
        if (ReadItem(std::string_view(clean).substr(start, comma - start), a, b) && !add(a, b))
            return;
        start = comma + 1;
    }
}

}  // namespace

std::vector<std::int32_t> ParsePickedCases(std::string_view text, std::int32_t numCases) {
    std::vector<std::int32_t> cases;
    std::unordered_set<std::int32_t> seen;
    ForEachItem(text, [&](std::int64_t a, std::int64_t b) {
        a = std::min<std::int64_t>(a, numCases);
        b = std::min<std::int64_t>(b, numCases);
        int step = a <= b ? 1 : -1;
        // The end test stands at the bottom, so one loop runs up or down and a single number is
        // taken once. With numCases 10, "12-8" gives 10, 9, 8.
        for (std::int64_t k = a;; k += step) {
            if (k >= 1 && seen.insert(static_cast<std::int32_t>(k)).second) {
                if (cases.size() >= kMaxChosenCases) return false;
                cases.push_back(static_cast<std::int32_t>(k));
            }
            if (k == b) break;
        }
        return true;
    });
    return cases;
}

TypedCases ParseTypedCases(std::string_view text, std::int32_t numCases) {
    TypedCases out;
    std::unordered_set<std::int32_t> seen;
    ForEachItem(text, [&](std::int64_t a, std::int64_t b) {
        a = std::min<std::int64_t>(a, numCases);
        b = std::min<std::int64_t>(b, numCases);
        for (std::int64_t k = std::max<std::int64_t>(a, 1); k <= b; ++k) {
            // Repeats are sorted out before the limit is tested, so `full` means that a new case
            // found no room; exactly 1000 cases leave it false.
            if (!seen.insert(static_cast<std::int32_t>(k)).second) {
                out.duplicates = true;
                continue;
            }
            if (out.cases.size() >= kMaxChosenCases) {
                out.full = true;
                return false;
            }
            out.cases.push_back(static_cast<std::int32_t>(k));
        }
        return true;
    });
    return out;
}

std::string FormatCaseRuns(const std::vector<std::int32_t>& cases) {
    return FormatNumberRuns(cases);
}

std::vector<std::int32_t> OrderByNumbers(const std::vector<double>& values) {
    int n = static_cast<int>(values.size());
    // Element 0 is only padding: the sort counts from 1, hence the shift here and the - 1 below.
    std::vector<double> keys(n + 1, 0.0);
    std::vector<std::int32_t> index(n + 1, 0);
    for (int k = 1; k <= n; ++k) {
        keys[k] = values[k - 1];
        index[k] = k;
    }
    SortIndexByDouble(n, keys.data(), index.data());
    std::vector<std::int32_t> order;
    for (int k = 1; k <= n; ++k) order.push_back(index[k] - 1);
    return order;
}

std::vector<std::int32_t> OrderByTexts(const std::vector<std::string>& texts) {
    int n = static_cast<int>(texts.size());
    std::vector<const char*> strings(n + 1, "");
    std::vector<std::int32_t> index(n + 1, 0);
    for (int k = 1; k <= n; ++k) {
        // These pointers borrow from `texts`, which must stay unchanged until the sort is done.
        strings[k] = texts[k - 1].c_str();
        index[k] = k;
    }
    SortIndexByString(n, strings.data(), index.data(), 1);
    std::vector<std::int32_t> order;
    for (int k = 1; k <= n; ++k) order.push_back(index[k] - 1);
    return order;
}

}  // namespace tb
