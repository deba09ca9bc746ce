/*
 * Turns the typed rows of a collapse table into checked ranges, and from those builds the new
 * variable's descriptor and a count of how the source cases would fall. ValidateCollapseRanges
 * comes first: the CollapseRanges it fills is what CollapseRangeTarget and CollapsePreviewRows
 * read, and its payload is what the preview counts run over. CollapseRowsOf goes the other way,
 * from a stored payload and its labels back to rows that can be edited and checked again. Nothing
 * is kept between calls; results travel through the arguments and return values.
 */
#include "recode/collapse/CollapseRange.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "datastore/CaseReaders.h"
#include "datastore/VarNames.h"
#include "datastore/VarTexts.h"
#include "platform/CNumber.h"
#include "platform/FormatNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "recode/wizards/RecodeCommit.h"

namespace tb {
namespace {

constexpr char kCategoryCaption[] = "Invalid Category";
constexpr char kRangeCaption[] = "Invalid Range";
constexpr char kLabelCaption[] = "Label Too Long";
constexpr char kAllMissingCaption[] = "All Missing Data";
// Marks a bound cell as empty. A typed -99999 reads as this same number, so it too counts as no
// bound.
constexpr float kNotGiven = -99999.0f;
constexpr std::size_t kLabelChars = 10;

// A label of blanks alone comes out empty and so counts as no label; leading blanks stay.
std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' ||
                          s.back() == '\n'))
        s.pop_back();
    return s;
}

// An empty string is blank too, since all_of holds over nothing. The unsigned char parameter
// matters: isspace is undefined for negative char values.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Text that does not start with a number gives 0, not kNotGiven, so a low cell holding "abc" is a
// bound of 0.
float ReadCellNumber(const std::string& text) {
    std::size_t used = 0;
    const double v = ParseDoublePrefix(text, &used);
    return used == 0 ? 0.0f : static_cast<float>(v);
}

// Hands the row back so that a check can report and return in one statement. The format must hold
// exactly one %d.
int Fault(const char* format, int row, const char* caption) {
    ReportMessage(CFormat(format, row), caption);
    return row;
}

}  // namespace

// Reading stops at the first non-digit, so "12abc" gives 12.
int ReadCellInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long v = 0;
    // The limit on v keeps long input from overflowing: "12345678" stops at 1234567, which is
    // still far above the category limit and so is refused there.
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && v < 1000000)
        v = v * 10 + (text[i++] - '0');
    return static_cast<int>(negative ? -v : v);
}

// Stops at the first fault, leaving in `out` what the rows before it gave, so `out` is only
// complete when the result is 0.
int ValidateCollapseRanges(std::span<const CollapseRangeRow> rows, CollapseRanges& out) {
    out = CollapseRanges{};
    // Rows past kCollapseRangeRows are ignored without a message.
    const int count = std::min<int>(static_cast<int>(rows.size()), kCollapseRangeRows);
    for (int i = 0; i < count; ++i) {
        const CollapseRangeRow& row = rows[static_cast<std::size_t>(i)];
        const int number = i + 1;
        int category = -1;
        if (!Blank(row.category)) {
            category = ReadCellInteger(row.category);
            if (category < 0 || category > 100)
                return Fault("Invalid category at row %d (must be 0-100)", number,
                             kCategoryCaption);
        }
        // A row with only a category gives nothing and must not widen minCategory..maxCategory; a
        // label or a range sets this.
        bool counts = false;
        const std::string label = TrimRight(row.label);
        if (!label.empty()) {
            if (category < 0)
                return Fault("Missing category at row %d (must be 0-100)", number,
                             kCategoryCaption);
            if (label.size() > kLabelChars)
                ReportMessage(CFormat("Category Label will be truncated to first 10 characters: %s",
                                      label.c_str()),
                              kLabelCaption);
            // The category is 0-100 here, so the index fits. A later label for the same category
            // replaces the earlier one, yet rangeLabelCount goes up for both rows.
            out.categoryLabels[static_cast<std::size_t>(category)] = label.substr(0, kLabelChars);
            ++out.rangeLabelCount;
            counts = true;
        }
        const bool lowTyped = !Blank(row.low), highTyped = !Blank(row.high);
        // Past this check a row with a bound has a category of at least 0, which the
        // rangesPerCategory index below relies on.
        if ((lowTyped || highTyped) && category < 0)
            return Fault("Missing category at row %d (must be 0-100)", number, kCategoryCaption);
        float low = lowTyped ? ReadCellNumber(row.low) : kNotGiven;
        float high = highTyped ? ReadCellNumber(row.high) : kNotGiven;
        const bool hasLow = low != kNotGiven, hasHigh = high != kNotGiven;
        if (hasHigh && !hasLow)
            return Fault("Missing Low Range at row %d", number, kRangeCaption);
        if (hasLow) {
            // A low bound alone means a single value: low 7 with no high becomes 7 to 7.
            if (!hasHigh) high = low;
            if (low > high) return Fault("Invalid Range at row %d (low > high)", number,
                                         kRangeCaption);
            for (std::size_t k = 0; k < out.payload.ranges.size(); ++k) {
                const CollapseRange& o = out.payload.ranges[k];
                // Both ends belong to a range, so a shared bound is an overlap: 1 to 5 and 5 to 9
                // clash at 5. Ranges of the same category are held to this as well.
                if (low <= o.high && o.low <= high) {
                    ReportMessage(CFormat("Two Ranges Overlap: row %d and row %d",
                                          out.rowOfRange[k], number),
                                  kRangeCaption);
                    return number;
                }
            }
            out.payload.ranges.push_back({static_cast<std::int16_t>(category), low, high});
            out.rowOfRange.push_back(number);
            ++out.rangesPerCategory[static_cast<std::size_t>(category)];
            ++out.rangeCount;
            counts = true;
        }
        if (counts) {
            // A category with only a label counts here: ranges for 2 and 3 plus a label on 7 give
            // 2 to 7, six categories.
            out.minCategory = std::min(out.minCategory, category);
            out.maxCategory = std::max(out.maxCategory, category);
        }
    }
    // Labels alone do not make a valid table.
    if (out.rangeCount == 0) {
        ReportMessage(kCollapseNoRangeMessage, kAllMissingCaption);
        return -1;
    }
    return 0;
}

bool RefuseCollapseName(DataSetFile& f, const std::string& name, int self) {
    const int owner = ValidateVarName(f, name);
    // With self at 0, any nonzero owner refuses the name; a positive self lets an edited variable
    // keep its own.
    if (owner == 0 || (self > 0 && owner == self)) return false;
    ReportMessage(kCollapseNameMessage, kCollapseNameCaption);
    return true;
}

std::vector<CollapseRangeRow> CollapseRowsOf(const CollapseRecodeInfo& payload,
                                             const VarSpec& target) {
    const auto labelOf = [&](int category) {
        for (std::size_t i = 0; i < target.values.size() && i < target.shortLabels.size(); ++i)
            if (target.values[i] == static_cast<float>(category))
                return std::string(TrimRight(target.shortLabels[i]));
        return std::string();
    };
    const auto number = [](float x) {
        char text[32];
        // Without a precision to_chars writes the shortest text that gives the same float, so 0.1f
        // becomes "0.1" and not a long tail of digits.
        const auto end = std::to_chars(text, text + sizeof text, x).ptr;
        return std::string(text, end);
    };
    std::vector<CollapseRangeRow> rows;
    // Set once a category has had its first row, so its label is written once and the second loop
    // does not add it again.
    std::array<bool, kCollapseCategories> shown{};
    for (const CollapseRange& r : payload.ranges) {
        const bool first = r.category >= 0 && r.category < kCollapseCategories &&
                           !shown[static_cast<std::size_t>(r.category)];
        if (first) shown[static_cast<std::size_t>(r.category)] = true;
        rows.push_back({std::to_string(r.category), first ? labelOf(r.category) : std::string(),
                        number(r.low), number(r.high)});
    }
    for (std::size_t i = 0; i < target.values.size(); ++i) {
        const float v = target.values[i];
        const int category = static_cast<int>(v);
        if (static_cast<float>(category) != v || category < 0 || category >= kCollapseCategories ||
            shown[static_cast<std::size_t>(category)])
            continue;
        const std::string label = labelOf(category);
        if (label.empty()) continue;
        shown[static_cast<std::size_t>(category)] = true;
        // The empty bounds make ValidateCollapseRanges take this as a label-only row, so the label
        // survives an edit.
        rows.push_back({std::to_string(category), label, {}, {}});
    }
    return rows;
}

// The values and both label lists are paired by index, so they must be replaced together, along
// with numCategories and hasLabels.
void TakeCollapseTarget(VarSpec& stored, const VarSpec& made) {
    VarRecord& rec = stored.record;
    const VarRecord& m = made.record;
    rec.kind = m.kind;
    rec.width = m.width;
    rec.minimum = m.minimum;
    rec.maximum = m.maximum;
    rec.foundMin = m.foundMin;
    rec.foundMax = m.foundMax;
    rec.rangeCheck = m.rangeCheck;
    rec.numCategories = m.numCategories;
    rec.hasLabels = m.hasLabels;
    stored.name = made.name;
    stored.description = made.description;
    stored.values = made.values;
    stored.shortLabels = made.shortLabels;
    stored.longLabels = made.longLabels;
}

VarSpec CollapseRangeTarget(const CollapseRanges& r, const std::string& name,
                            const std::string& description) {
    VarSpec def;
    VarRecord& rec = def.record;
    // Needs a validated table: the starting values of minCategory and maxCategory would give a
    // negative count. Categories 3 to 17 are 15 and fit Code4; 3 to 18 are 16 and take Code8.
    const int categories = r.maxCategory - r.minCategory + 1;
    rec.kind = static_cast<std::int32_t>(categories < 16 ? StorageKind::Code4 : StorageKind::Code8);
    rec.width = 0;
    rec.minimum = rec.foundMin = static_cast<float>(r.minCategory);
    rec.maximum = rec.foundMax = static_cast<float>(r.maxCategory);
    rec.rangeCheck = 1;
    rec.numCategories = static_cast<float>(categories);
    std::vector<float> values;
    std::vector<std::string> labels;
    for (int k = r.minCategory; k <= r.maxCategory && k >= 0 && k < kCollapseCategories; ++k) {
        const std::string& l = r.categoryLabels[static_cast<std::size_t>(k)];
        if (l.empty()) continue;
        values.push_back(static_cast<float>(k));
        labels.push_back(l);
    }
    AddCategoryLabels(def, static_cast<int>(values.size()), values, labels);
    rec.hasLabels = values.empty() ? 0 : 1;
    def.name = name.substr(0, 10);
    def.description = description.substr(0, kRawDescriptionMax);
    return def;
}

CollapsePreview CountCollapsePreview(std::span<const double> values, const VarInfo& source,
                                     const CollapseRecodeInfo& payload) {
    CollapsePreview p;
    double converted = 0;
    for (double x : values) {
        // Checked again as a float, so a value that turns into missing data only when narrowed is
        // counted as missing.
        const bool valid = !IsMissing(x) && !IsMissing(static_cast<float>(x));
        // A missing bound of the source leaves that side open.
        const bool inRange = valid && (IsMissing(source.minimum) || x >= source.minimum) &&
                             (IsMissing(source.maximum) || x <= source.maximum);
        int category = -1;
        if (inRange) {
            // A value in a gap finds no range: with 1 to 5 and 6 to 9, 5.5 goes to missing and
            // counts as converted.
            for (const CollapseRange& r : payload.ranges)
                if (r.low <= x && x <= r.high) {
                    category = r.category;
                    break;
                }
        }
        if (category >= 0 && category < kCollapseCategories) {
            p.counts[static_cast<std::size_t>(category)] += 1;
        } else {
            p.missing += 1;
            if (valid) converted += 1;
        }
    }
    // With 100 cases, 8 missing in the source and 5 more outside the ranges, missing is 13 and
    // converted 5, giving n 87, originalMissing 8 and originalValid 92.
    const double cases = static_cast<double>(values.size());
    p.n = cases - p.missing;
    p.originalMissing = p.missing - converted;
    p.originalValid = cases - p.originalMissing;
    return p;
}

bool ComputeCollapsePreview(DataSetFile& f, const VarInfo& source,
                            const CollapseRecodeInfo& payload, CollapsePreview& out) {
    const std::int32_t cases = f.header.NumCases();
    std::vector<double> values(static_cast<std::size_t>(std::max(cases, 0)));
    // With no cases nothing is read and the preview is all zeros. On a failed read `out` keeps its
    // former contents.
    if (cases > 0 && GetCase(f, source, 1, cases, values) != 1) return false;
    out = CountCollapsePreview(values, source, payload);
    return true;
}

std::vector<CollapsePreviewRow> CollapsePreviewRows(const CollapseRanges& r,
                                                    const CollapsePreview& p, int decimals) {
    std::vector<CollapsePreviewRow> rows;
    // Rows come out by ascending category, and within one in payload order. A category with a
    // label but no range gets no row.
    for (int k = r.minCategory; k <= r.maxCategory && k >= 0 && k < kCollapseCategories; ++k) {
        bool first = true;
        for (const CollapseRange& range : r.payload.ranges) {
            if (range.category != k) continue;
            CollapsePreviewRow row;
            if (first) {
                row.heading = CFormat("%1d", k);
                row.label = r.categoryLabels[static_cast<std::size_t>(k)];
                // The count covers all the category's ranges together, so it stands on the first
                // row only.
                row.count = CFormat("%.0f", p.counts[static_cast<std::size_t>(k)]);
            } else {
                row.heading = row.label = row.count = " ";
            }
            row.low = FormatNumber(range.low, decimals, 10);
            row.high = FormatNumber(range.high, decimals, 10);
            rows.push_back(std::move(row));
            first = false;
        }
    }
    return rows;
}

std::string CollapseSourceRangeText(const VarInfo& s) {
    const bool noMin = IsMissing(s.minimum), noMax = IsMissing(s.maximum);
    if (noMin && noMax) return "Range:  open";
    if (noMin) return "Range:  open to " + FormatNumber(s.maximum, s.width, 10);
    std::string text = "Range:  " + FormatNumber(s.minimum, s.width, 10) + "  to  ";
    if (noMax) return text + "open";
    text += FormatNumber(s.maximum, s.width, 10);
    // Reached only when both bounds are present; the texts with a missing bound have returned
    // already.
    if (s.rangeCheck == -1) text += " (open)";
    return text;
}

}  // namespace tb
