#include "recode/collapse/CollapseCompute.h"

#include <algorithm>
#include <unordered_set>

#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "datastore/VarNames.h"
#include "datastore/VarTexts.h"
#include "platform/CNumber.h"

namespace tb {
namespace {

constexpr std::size_t kNameChars = 10;
constexpr std::string_view kCandidates =
    "23456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return std::string(s);
}

// Runs `pos` through every candidate; true with `name` holding the first free one.
bool TryPosition(std::string& name, std::size_t pos,
                 const std::function<bool(const std::string&)>& free) {
    for (char c : kCandidates) {
        name[pos] = c;
        if (free(name)) return true;
    }
    return false;
}

// Beyond the positions tried one by one: every combination of the last `width` positions,
// as an odometer of the candidates, the last position turning fastest.
bool TryOdometer(std::string& name, std::size_t width,
                 const std::function<bool(const std::string&)>& free) {
    const std::size_t first = name.size() - width;
    std::vector<std::size_t> digit(width, 0);
    for (;;) {
        for (std::size_t k = 0; k < width; ++k) name[first + k] = kCandidates[digit[k]];
        if (free(name)) return true;
        std::size_t k = width;
        while (k > 0) {
            --k;
            if (++digit[k] < kCandidates.size()) break;
            digit[k] = 0;
            if (k == 0) return false;
        }
    }
}

}  // namespace

std::string CollapseDescription(std::string_view sourceName, std::string_view description) {
    std::string text = CFormat("Collapsed from %s: ", TrimRight(sourceName).c_str());
    text.append(description.substr(0, kRawDescriptionMax));
    if (text.size() > static_cast<std::size_t>(kCollapseDescriptionMax))
        text.resize(kCollapseDescriptionMax);
    return text;
}

std::string ProposeCollapseName(std::string_view sourceName,
                                const std::function<bool(const std::string&)>& taken) {
    std::string name = TrimRight(sourceName).substr(0, kNameChars);
    if (name.empty()) return {};
    // A candidate the name checker would refuse with a message of its own is never tried.
    auto free = [&taken](const std::string& n) { return n != "undefined" && !taken(n); };
    std::size_t pos = name.size() < kNameChars ? name.size() : kNameChars - 1;
    if (pos == name.size()) name.push_back('2');
    while (true) {
        if (TryPosition(name, pos, free)) return name;
        if (pos + 1 < kNameChars) {
            name.push_back('2');
            pos = name.size() - 1;
            continue;
        }
        break;
    }
    // The tenth position ran out: the ninth is tried with the tenth kept.
    if (name.size() >= 2 && TryPosition(name, name.size() - 2, free)) return name;
    // Then every combination of the last two, three, four positions (the first character,
    // which may not be a digit, is never changed).
    for (std::size_t width = 2; width <= 4 && width < name.size(); ++width)
        if (TryOdometer(name, width, free)) return name;
    return {};
}

std::string ProposeCollapseName(DataSetFile& f, std::string_view sourceName) {
    const std::vector<std::string> names = CurrentVarNames(f);
    const std::unordered_set<std::string> set(names.begin(), names.end());
    return ProposeCollapseName(sourceName,
                               [&set](const std::string& n) { return set.count(n) != 0; });
}

bool FitsCollapseByDistribution(const VarInfo& var) {
    return var.IsNumeric() && var.width == 0 && var.rangeCheck == 1 &&
           NumericCategoryCount(var.minimum, var.maximum) <= kCollapseMostCategories &&
           !IsMissing(var.minimum) && !IsMissing(var.maximum);
}

int ComputeCollapse(DataSetFile& f, CaseBlockSource& source, const CaseMatrix& setup,
                    const VarInfo& var, CollapseState& state) {
    FreqTable& t = state.freq;
    t.var = var;
    t.N = t.sumX = t.sumXX = t.mean = t.median = t.variance = t.stdDev = 0;
    t.n = t.nonEmpty = t.lastNonEmpty = 0;
    t.grouped = t.groupedFlag = t.listValid = 0;
    std::fill(t.counts.begin(), t.counts.end(), 0.0f);
    int result = 0;
    // With no cases nothing is counted: n stays 0, inside the table.
    if (source.CaseCount() > 0) {
        CaseMatrix reading = setup;
        reading.vars[1] = var;
        if (reading.listed < 1) reading.listed = 1;
        const std::int16_t names = f.missingNamesPresent;
        f.missingNamesPresent = 0;
        result = BuildFrequencies(source, reading, t);
        f.missingNamesPresent = names;
        if (result != 0) {
            t.N = 0;
            t.n = 0;
        }
    }

    std::string name;
    GetVarName(f, var.number, name);
    name = TrimRight(name);
    state.sourceName = name;
    std::string description;
    GetVarLabel(f, var, description, kRawDescriptionMax + 1);
    state.newDescription = CollapseDescription(name, description);
    state.newName = ProposeCollapseName(f, name);

    state.labelsAvailable = 0;
    state.sourceLabels.assign(kCollapseSourceLabels + 1, std::string());
    if (t.n <= kCollapseSourceLabels) {
        std::vector<std::string> slots(kCollapseSourceLabels + 1);
        if (GetCategoryLabelsOrLong(f, var, slots, kCollapseSourceLabels, false) >= 0) {
            slots.resize(kCollapseSourceLabels + 1);
            state.sourceLabels = std::move(slots);
            state.labelsAvailable = 1;
        }
    }
    return result;
}

}  // namespace tb
