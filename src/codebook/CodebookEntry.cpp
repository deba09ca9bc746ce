/*
 * Turns a variable of the data set into a codebook entry, its text plus at most one table, and
 * strings such entries together into the text of a saved file. BuildEntry loads the variable into
 * slot 1 of the shared case matrix and picks one table builder from the storage kind, the settings
 * and the number of categories; those builders read the variable back from that slot. Tallies go
 * through the one freq_ member, so each run replaces the results of the run before. Stratified
 * tables add a temporary condition to the matrix and move its range from stratum to stratum, and
 * it has to be taken off again before the next entry. BuildPlainEntry is the text-only route for
 * output without distributions.
 */
#include "codebook/CodebookEntry.h"

#include <algorithm>
#include <cmath>

#include "datastore/CaseBlockSource.h"
#include "datastore/CaseConditions.h"
#include "datastore/CaseReaders.h"
#include "datastore/CategoryLabels.h"
#include "datastore/DescriptionTexts.h"
#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "grid/GridCore.h"
#include "grid/OutputTable.h"
#include "platform/CNumber.h"
#include "platform/FormatNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "recode/RecodeEngine.h"
#include "survey/SurveySettings.h"
#include "views/TextOutputFile.h"

namespace tb {

namespace {

constexpr int kDescriptionLimit = 2040;
constexpr int kStratDescriptionLimit = 510;
// Strata past this count get no column or row. The label vector has one slot more, because
// StratumHeading looks up stratum k (from 0) in slot k + 1.
constexpr int kStratumSlots = 100;
constexpr int kSurveyVersion = 104;
constexpr int kNumberWidth = 10;

// A lone "\n" does not count as a line end here. The size test comes first because substr would
// throw on a start position that wraps round for texts shorter than two characters.
bool EndsWithLineBreak(std::string_view s) {
    return s.size() >= 2 && s.substr(s.size() - 2) == "\r\n";
}

}  // namespace

// Discards all headings, cells and alignment flags, so it has to come before anything is filled
// in. The corner text and minRowHeadingDigits are left as they were.
void CodebookTable::Resize(int c, int r) {
    cols = c;
    rows = r;
    colHeadings.assign(static_cast<std::size_t>(c), std::string());
    colHeadingLeft.assign(static_cast<std::size_t>(c), 0);
    rowHeadings.assign(static_cast<std::size_t>(r), std::string());
    cells.assign(static_cast<std::size_t>(c * r), std::string());
    cellLeft.assign(static_cast<std::size_t>(c * r), 0);
}

// Writes the finished text, not the number, and resets the flag to right alignment, so a cell that
// held left text can be reused. The position is not checked: c and r must lie inside the size
// given to Resize.
void CodebookTable::SetNumber(int c, int r, double value, int decimals) {
    Cell(c, r) = OutputNumberText(value, decimals, 0, kNumberWidth);
    cellLeft[static_cast<std::size_t>(r * cols + c)] = 0;
}

void CodebookTable::SetLeftText(int c, int r, std::string_view text) {
    Cell(c, r) = std::string(text);
    cellLeft[static_cast<std::size_t>(r * cols + c)] = 1;
}

// Cells are stored row by row, so a narrower table needs each cell moved to a new index. Going
// from 9 to 7 columns, the cell at row 2, column 1 moves from index 19 to index 15. A count that
// is not smaller than the present one changes nothing.
void CodebookTable::CutColumns(int c) {
    if (c >= cols) return;
    CodebookTable cut;
    cut.Resize(c, rows);
    cut.corner = corner;
    cut.rowHeadings = rowHeadings;
    cut.minRowHeadingDigits = minRowHeadingDigits;
    for (int i = 0; i < c; ++i) {
        cut.colHeadings[static_cast<std::size_t>(i)] = colHeadings[static_cast<std::size_t>(i)];
        cut.colHeadingLeft[static_cast<std::size_t>(i)] =
            colHeadingLeft[static_cast<std::size_t>(i)];
        for (int r = 0; r < rows; ++r) {
            cut.Cell(i, r) = Cell(i, r);
            cut.cellLeft[static_cast<std::size_t>(r * c + i)] =
                cellLeft[static_cast<std::size_t>(r * cols + i)];
        }
    }
    *this = std::move(cut);
}

// Dropping rows from the end needs no repacking: the stride stays cols, so the kept cells are the
// first r * cols of the vector. With 3 columns cut to 4 rows, the first 12 cells stay.
void CodebookTable::CutRows(int r) {
    if (r >= rows) return;
    rows = r;
    rowHeadings.resize(static_cast<std::size_t>(r));
    cells.resize(static_cast<std::size_t>(r * cols));
    cellLeft.resize(static_cast<std::size_t>(r * cols));
}

std::string CodebookTableText(const CodebookTable& table) {
    // The output grid's own export, so the file reads as a copied table does.
    GridCore grid;
    grid.SetNumberCols(table.cols);
    grid.SetNumberRows(table.rows);
    // Headings live at index -1 in the grid as well: column -1 holds the row headings, row -1 the
    // column headings, and both together the corner.
    grid.SetCellText(-1, -1, table.corner);
    for (int c = 0; c < table.cols; ++c)
        grid.SetCellText(c, -1, table.colHeadings[static_cast<std::size_t>(c)]);
    for (int r = 0; r < table.rows; ++r) {
        grid.SetCellText(-1, r, table.rowHeadings[static_cast<std::size_t>(r)]);
        for (int c = 0; c < table.cols; ++c) grid.SetCellText(c, r, table.Cell(c, r));
    }
    std::string out;
    // The position passed is the last column and row. A category list without a label column has
    // cols 0, which gives column -1, so the row headings are then the last column.
    AppendOutputText(grid, {table.cols - 1, table.rows - 1}, 1, false, 0, out);
    return out;
}

// Takes base 26 digits from the low end and inserts each at the front. Position 27 gives 'b' (27 %
// 26 = 1), leaves 1, then gives 'b' again: "bb". The do loop runs at least once, so position 0
// yields "a"; negative positions are treated as 0.
std::string CodebookLetters(int position) {
    std::string digits;
    int p = std::max(0, position);
    do {
        digits.insert(digits.begin(), static_cast<char>('a' + p % 26));
        p /= 26;
    } while (p > 0);
    return digits;
}

int CodebookMaxRows(const CodebookSettings& s) {
    switch (s.maxRowsChoice) {
        case 1:
            return 100;
        case 2:
        case 3:
        case 4:
            return 1000;
        default:
            return 25;
    }
}

bool CodebookDistributionWanted(const DataSetFile& f, const CodebookSettings& s) {
    return f.header.NumCases() > 0 && f.header.Version() != kSurveyVersion && s.showTable != 0 &&
           (s.showFrequencies != 0 || s.showPercents != 0);
}

// The data file, block source, case matrix and settings are kept as references and the survey as a
// pointer, so they must outlive the builder. The matrix is written to while entries are built, and
// a change in the settings shows in the next entry.
CodebookBuilder::CodebookBuilder(DataSetFile& f, CaseBlockSource& source, CaseMatrix& setup,
                                 const CodebookSettings& settings, const SurveySettings* survey)
    : f_(f), source_(source), setup_(setup), s_(settings), survey_(survey) {
    stratumLabels_.assign(kStratumSlots + 1, std::string());
}

// The setting alone is not enough: the file's version and its own label setting can also rule long
// labels out. Callers test this before asking the data set for them.
bool CodebookBuilder::LongLabelsWanted() const {
    return s_.showLongLabels != 0 && DataSetHeader::IsCurrentVersion(f_.header.Version()) &&
           f_.header.LabelSetting() != 10;
}

void CodebookBuilder::AddLine(std::string& text, std::string_view s) const {
    text += s;
    // Texts that already end their last line are not given an empty one after it.
    if (!EndsWithLineBreak(s)) text += "\r\n";
}

// Shifts the k conditions as a block so that they start at slot 2. Three conditions in slots 1 to
// 3 go to slots 2 to 4; the ranges overlap, hence the copy through held, without which the first
// write would overwrite a condition not yet moved. With no conditions, or when they already start
// at 2 or later, nothing happens, so calling it for each entry is harmless.
void CodebookBuilder::MoveConditionsPastSlotOne() {
    const int k = std::clamp<int>(setup_.conditions, 0, kMaxConditions);
    const int from = k > 0 ? ConditionEntry(setup_, 1) : 2;
    if (from >= 2) return;
    std::vector<VarInfo> held;
    for (int i = 0; i < k; ++i) held.push_back(setup_.vars[static_cast<std::size_t>(from + i)]);
    for (int i = 0; i < k; ++i) setup_.vars[static_cast<std::size_t>(2 + i)] = held[i];
    setup_.firstCondition = 2;
}

// Returns 1 on each path, including a failed GetVarInfo, so the result does not tell whether
// anything was built; e.text and e.hasGrid do. The early returns keep the text gathered so far.
int CodebookBuilder::BuildEntry(int v, bool printing, CodebookEntry& e) {
    // Callers reuse one entry for a whole run, so text and table of the previous variable must go
    // first.
    e = CodebookEntry{};
    // Slot 1 takes each entry's variable; the subset conditions must not live there.
    MoveConditionsPastSlotOne();
    setup_.listed = 1;
    // A reference into the matrix, not a copy: filling info is what hands the variable to
    // BuildFrequencies and to the table builders, which read vars[1].
    VarInfo& info = setup_.vars[1];
    info = VarInfo{};
    if (GetVarInfo(f_, info, v) != 0) return 1;
    std::string first;
    if (s_.showNumber) first = CFormat("%d) ", v);
    if (s_.showName) {
        std::string name;
        GetVarName(f_, v, name);
        first += name;
    }
    if (!first.empty()) AddLine(e.text, first);
    if (s_.showDescription) {
        std::string description;
        GetVarLabel(f_, info, description, kDescriptionLimit);
        e.text += description;
        e.text += "\r\n";
    }
    const bool current = DataSetHeader::IsCurrentVersion(f_.header.Version());
    VarRecord record;
    if (current) GetVarRecord(f_, info, record, v);
    // An empty variable keeps its number, name and description but gets no range, recode text or
    // table.
    if (IsEmptyVariable(info)) return 1;
    if (s_.showRange) {
        std::string range;
        GetVarRangeText(f_, range, v, &info);
        e.text += range;
    }
    if (s_.showRecodeInfo) {
        if (f_.header.Version() == kSurveyVersion) {
            if (survey_) {
                // FormatSkipInstructions reports through none that there is nothing to print; its
                // text is added only while none is 0.
                int none = 0;
                const std::string skips = survey_->FormatSkipInstructions(f_, v, &none);
                if (!none) AddLine(e.text, skips);
            }
        } else if (current && record.recodeKind > 0) {
            // The record was read only for a current file version, which is why the branch tests
            // current before recodeKind.
            std::string recode;
            RecodeEngine().DescribeRecode(f_, v, recode, !printing);
            if (!recode.empty()) AddLine(e.text, recode);
        }
    }
    // Multiple-response variables leave here, before the distribution test, so they get the list
    // of checked responses even in a data set whose other entries show frequencies.
    if (info.kind == static_cast<int>(StorageKind::MultiResponse)) {
        if (!s_.showTable) return 1;
        AddLine(e.text, "(Only the checked responses are shown.)");
        BuildResponseTable(e);
        return 1;
    }
    if (CodebookDistributionWanted(f_, s_)) {
        if (!printing) {
            std::string header;
            BuildHeaderText(header, false);
            e.text += header;
        }
        if (setup_.stratify) ReadStratumLabels();
        if (info.kind >= static_cast<int>(StorageKind::NoValues)) return 1;
        // A table with one row per value is built only when width is not above 0 and the
        // categories fit the row limit. With the default limit of 25, a variable with 26
        // categories gets N, mean and standard deviation instead, or no table at all if the
        // summary is switched off.
        if (info.width > 0 || info.numCategories > CodebookMaxRows(s_)) {
            if (s_.showSummary) BuildSummaryTable(e);
        } else {
            BuildFrequencyTable(e);
        }
    } else if (info.kind < static_cast<int>(StorageKind::Float64) && s_.showTable) {
        BuildCategoryList(e);
    }
    return 1;
}

// Each part is followed by sep, which adds an extra blank line in print. Parts that do not apply
// (no stratification, no conditions, no weight variable, no missing names) leave neither text nor
// separator.
void CodebookBuilder::BuildHeaderText(std::string& out, bool printing) {
    out.clear();
    const char* sep = printing ? "\r\n\r\n" : "\r\n";
    if (setup_.stratify) {
        const VarInfo& strat = setup_.stratVar;
        std::string name;
        GetVarName(f_, strat.number, name);
        out += CFormat("Stratified by Variable:  %d) %s\r\n", static_cast<int>(strat.number),
                       name.c_str());
        if (s_.showDescription) {
            std::string description;
            GetVarLabel(f_, strat, description, kStratDescriptionLimit + 1);
            out += description;
        }
        out += sep;
    }
    if (setup_.conditions > 0) {
        std::string subset;
        GetSubsetText(f_, setup_, subset, !printing);
        out += subset;
        out += sep;
    }
    const int weight = f_.header.WeightVar();
    if (weight > 0) {
        std::string name;
        GetVarName(f_, weight, name);
        out += "Weight Variable:    " + name;
        out += sep;
    }
    std::string missing;
    GetMissingNamesText(f_, missing, !printing);
    if (!missing.empty()) {
        out += missing;
        out += sep;
    }
}

// The labels are read again only when the number of the stratification variable changes, not for
// each entry. A failed read is remembered too: stratumLabelsValid_ stays 0 and StratumHeading
// falls back to numbers.
void CodebookBuilder::ReadStratumLabels() {
    const VarInfo& strat = setup_.stratVar;
    if (strat.number == cachedStratVar_) return;
    cachedStratVar_ = strat.number;
    stratumLabels_.assign(kStratumSlots + 1, std::string());
    stratumLabelsValid_ =
        GetCategoryLabelsOrLong(f_, strat, stratumLabels_, kStratumSlots, false) >= 0 ? 1 : 0;
}

// k counts strata from 0. With a minimum of 1, stratum 2 uses the label in slot 3, and if that is
// empty or the labels could not be read, the heading is the value "3".
std::string CodebookBuilder::StratumHeading(int k) const {
    const std::size_t slot = static_cast<std::size_t>(k + 1);
    if (stratumLabelsValid_ && slot < stratumLabels_.size() && !stratumLabels_[slot].empty())
        return stratumLabels_[slot];
    return CFormat("%.0f", static_cast<double>(setup_.stratVar.minimum) + k);
}

// Appends the stratification variable as one more condition, numbered from 1 like the others, and
// saves the old counts for PopStratumCondition. There is room for one saved state, so calls must
// not nest. The range starts at the lowest stratum; the table builders then set both ends to the
// value of the stratum they are about to tally.
void CodebookBuilder::PushStratumCondition() {
    conditionsBefore_ = setup_.conditions;
    firstConditionBefore_ = setup_.firstCondition;
    // Without subset conditions there is no first slot yet, so the new condition goes right behind
    // the listed variable: listed is 1 here, which gives slot 2 and leaves slot 1 alone.
    if (setup_.conditions == 0)
        setup_.firstCondition = static_cast<std::int16_t>(setup_.listed + 1);
    const int i = setup_.conditions + 1;
    setup_.conditions = static_cast<std::int16_t>(i);
    setup_.vars[static_cast<std::size_t>(ConditionEntry(setup_, i))] = setup_.stratVar;
    setup_.conditionKind[static_cast<std::size_t>(i)] = 0;
    setup_.rangeLow[static_cast<std::size_t>(i)] = setup_.stratVar.minimum;
    setup_.rangeHigh[static_cast<std::size_t>(i)] = setup_.stratVar.minimum;
}

// Restores only the count and the first slot. The pushed entry stays in the arrays, but lies
// beyond the count and is overwritten by the next push.
void CodebookBuilder::PopStratumCondition() {
    setup_.conditions = static_cast<std::int16_t>(conditionsBefore_);
    setup_.firstCondition = static_cast<std::int16_t>(firstConditionBefore_);
}

// Tallies the whole selection first to fix the rows, then, if stratified, tallies again for each
// stratum to fill its columns. Without stratification the first tally also supplies the single set
// of columns.
void CodebookBuilder::BuildFrequencyTable(CodebookEntry& e) {
    const VarInfo info = setup_.vars[1];
    std::vector<std::string> shortTexts, longTexts;
    std::vector<float> shortValues, longValues;
    const bool shortAvail =
        ShortLabelsOn() && GetCategoryLabelList(f_, info, shortTexts, shortValues) > 0;
    const bool longAvail =
        LongLabelsWanted() && GetLongCategoryLabels(f_, info, longTexts, longValues) > 0;
    freq_.var = info;
    // A failed tally is treated as an empty one, so it ends in the "N = 0" text or an empty
    // stratum instead of showing the previous results left in freq_.
    if (BuildFrequencies(source_, setup_, freq_) != 0) freq_.N = 0;
    const bool stratified = setup_.stratify != 0;
    const bool freqOn = s_.showFrequencies != 0;
    const bool pctOn = s_.showPercents != 0;
    const int perStratum = (freqOn ? 1 : 0) + (pctOn ? 1 : 0);
    int strata = 1;
    if (!stratified) {
        if (freq_.N == 0) {
            e.text += "\r\nN = 0, table is empty.";
            return;
        }
    } else {
        strata = std::clamp<int>(setup_.stratVar.numCategories, 0, kStratumSlots);
        if (freq_.N == 0) {
            e.text += "\r\nN = 0 for all stratification categories.";
            return;
        }
        // The push comes after the whole-table tally, which it would otherwise narrow to one
        // stratum, and after the early returns, so PopStratumCondition below is reached whenever
        // it was done.
        PushStratumCondition();
    }
    // The rows come from the whole table; each stratum's table has the same entries.
    std::vector<int> entries;
    // Entries are positions in freq_.counts and start at 1, because position 0 holds the missing
    // count. They are copied out since the stratum runs below write to the same freq_ while the
    // rows must stay fixed.
    if (setup_.omitEmpty) {
        for (int k = 1; k <= freq_.nonEmpty; ++k)
            entries.push_back(freq_.nonEmptyList[static_cast<std::size_t>(k)]);
    } else {
        for (int j = 1; j <= freq_.n; ++j) entries.push_back(j);
    }
    std::vector<float> values(freq_.values.begin(), freq_.values.end());
    const bool missingRows = freq_.counts[0] > 0 && freqOn;
    const int categoryRows = static_cast<int>(entries.size());
    // Missing data adds three rows: a blank one, "Missing" and another blank one, before the
    // total. Five categories with missing data give 9 rows: categories in 0 to 4, "Missing" in 6
    // and "TOTAL" in 8. Without it the total directly follows the categories, in row 5.
    const int rows = categoryRows + (missingRows ? 3 : 0) + 1;
    // A text column is needed only when both kinds of label are there: the short label then stays
    // in the row heading and the long one goes to column 0. With one kind, that label joins the
    // heading.
    const int labelCol = shortAvail && longAvail ? 1 : 0;
    CodebookTable& t = e.table;
    t.Resize(labelCol + perStratum * strata, rows);
    if (labelCol) t.colHeadingLeft[0] = 1;
    const int decimals = std::clamp<int>(info.width, 0, 100);
    for (int r = 0; r < categoryRows; ++r) {
        const int j = entries[static_cast<std::size_t>(r)];
        const float y = values[static_cast<std::size_t>(j)];
        std::string heading;
        if (shortAvail || longAvail) {
            // Letters follow the position in the full table, not the row shown. If empty
            // categories are omitted and entries 1 and 3 remain, the rows read "a) " and "c) ".
            if (s_.labelStyle == 1)
                heading = CFormat("%2.*f) ", decimals, static_cast<double>(y));
            else if (s_.labelStyle == 2)
                heading = CodebookLetters(j - 1) + ") ";
            // The label lists are read separately from the tally and may differ from it in length
            // and order, so labels are matched by value, not by index. If a value occurs twice in
            // a list, the later label wins; a value without a label leaves only the prefix.
            if (shortAvail) {
                std::string label;
                for (std::size_t k = 0; k < shortValues.size(); ++k)
                    if (shortValues[k] == y) label = shortTexts[k];
                heading += label;
            }
            if (longAvail) {
                std::string label;
                for (std::size_t k = 0; k < longValues.size(); ++k)
                    if (longValues[k] == y) label = longTexts[k];
                if (labelCol)
                    t.SetLeftText(0, r, label);
                else
                    heading += label;
            }
        } else {
            heading = CFormat("%8.*f", decimals, static_cast<double>(y));
        }
        t.rowHeadings[static_cast<std::size_t>(r)] = heading;
    }
    if (missingRows) t.rowHeadings[static_cast<std::size_t>(categoryRows + 1)] = "Missing";
    t.rowHeadings[static_cast<std::size_t>(rows - 1)] = "TOTAL";
    const int pdec = std::clamp<int>(s_.percentDecimals, 0, 4);
    int filled = 0;
    for (int k = 0; k < strata; ++k) {
        if (stratified) {
            const float x = setup_.stratVar.minimum + static_cast<float>(k);
            setup_.rangeLow[static_cast<std::size_t>(setup_.conditions)] = x;
            setup_.rangeHigh[static_cast<std::size_t>(setup_.conditions)] = x;
            if (BuildFrequencies(source_, setup_, freq_) != 0) freq_.N = 0;
        }
        const double n = freq_.N;
        // Omitted strata do not advance filled, so the columns of the next stratum take their
        // place and no gap appears.
        if (!(n > 0) && setup_.omitEmpty) continue;
        int col = labelCol + filled * perStratum;
        const int freqCol = freqOn ? col++ : -1;
        const int pctCol = pctOn ? col : -1;
        const std::string stratum = stratified ? StratumHeading(k) : std::string();
        // With both columns on, the stratum's name stands over the frequencies and the percent
        // column reads "%". When percents are shown alone, their column carries the name, since
        // otherwise nothing would tell the strata apart.
        if (freqCol >= 0)
            t.colHeadings[static_cast<std::size_t>(freqCol)] = stratified ? stratum : "Freq.";
        if (pctCol >= 0)
            t.colHeadings[static_cast<std::size_t>(pctCol)] =
                stratified && freqCol < 0 ? stratum : std::string("%");
        for (int r = 0; r < categoryRows; ++r) {
            const auto j = static_cast<std::size_t>(entries[static_cast<std::size_t>(r)]);
            const double count = freq_.counts[j];
            if (freqCol >= 0) t.SetNumber(freqCol, r, count, 0);
            // The base is the stratum's own N, not that of the whole table: 12 of 48 gives 25. An
            // empty stratum that is not omitted would divide by zero, so it shows 0.
            if (pctCol >= 0) t.SetNumber(pctCol, r, n > 0 ? 100.0 * count / n : 0.0, pdec);
        }
        if (missingRows && freqCol >= 0) t.SetNumber(freqCol, categoryRows + 1, freq_.counts[0], 0);
        if (freqCol >= 0) t.SetNumber(freqCol, rows - 1, n, 0);
        if (pctCol >= 0) t.SetNumber(pctCol, rows - 1, 100.0, pdec);
        ++filled;
    }
    if (stratified) PopStratumCondition();
    // If no stratum was filled and there are no labels either, the entry gets no table. With
    // labels the rows are kept, so the categories are still listed.
    if (filled == 0 && !shortAvail && !longAvail) {
        e.table = CodebookTable{};
        return;
    }
    // The table was sized for all strata, so the columns reserved for skipped ones now sit unused
    // at the right. One label column, two columns per stratum and 3 of 4 strata filled cut 9
    // columns to 7.
    t.CutColumns(labelCol + filled * perStratum);
    t.minRowHeadingDigits = 7;
    e.hasGrid = 1;
}

void CodebookBuilder::BuildSummaryTable(CodebookEntry& e) {
    freq_.var = setup_.vars[1];
    const bool stratified = setup_.stratify != 0;
    const int strata =
        stratified ? std::clamp<int>(setup_.stratVar.numCategories, 0, kStratumSlots) : 0;
    if (stratified) PushStratumCondition();
    CodebookTable& t = e.table;
    // Room for a row per stratum and the total; CutRows later removes what skipped strata left
    // over. Without stratification strata is 0 and only the total row is made.
    t.Resize(3, strata + 1);
    t.colHeadings = {"N", "Mean", "Std. Deviation"};
    const int d = std::clamp<int>(s_.summaryDecimals, 0, 4);
    int row = 0;
    // Writes the current contents of freq_ as the next row, so it must run right after the tally
    // it reports. With no cases the mean and deviation are written as 0 rather than taken from
    // freq_.
    const auto put = [&](const std::string& heading) {
        const bool any = freq_.N > 0;
        t.rowHeadings[static_cast<std::size_t>(row)] = heading;
        t.SetNumber(0, row, freq_.N, 0);
        t.SetNumber(1, row, any ? freq_.mean : 0.0, d);
        t.SetNumber(2, row, any ? freq_.stdDev : 0.0, d);
        ++row;
    };
    for (int k = 0; k < strata; ++k) {
        const float x = setup_.stratVar.minimum + static_cast<float>(k);
        setup_.rangeLow[static_cast<std::size_t>(setup_.conditions)] = x;
        setup_.rangeHigh[static_cast<std::size_t>(setup_.conditions)] = x;
        if (BuildFrequencies(source_, setup_, freq_) != 0) freq_.N = 0;
        // Empty strata are left out here whatever the omit-empty switch says, unlike in the
        // frequency table.
        if (freq_.N > 0) put(StratumHeading(k));
    }
    // The condition has to go before the last tally, or "TOTAL" would cover only the last stratum.
    if (stratified) PopStratumCondition();
    if (BuildFrequencies(source_, setup_, freq_) != 0) freq_.N = 0;
    put("TOTAL");
    t.CutRows(row);
    t.minRowHeadingDigits = 8;
    e.hasGrid = 1;
}

// Position i counts from 0. Up to 25 categories get one small letter; with more, each gets a
// capital and a small letter, so in a list of 40 position 0 is "Aa) " and position 27 is "Bb) ".
// This differs from CodebookLetters, which the frequency table uses. Other label styles give no
// prefix.
std::string CodebookBuilder::CategoryPrefix(int i, int count, float value, int decimals) const {
    if (s_.labelStyle == 1) return FormatNumber(value, decimals, kNumberWidth) + ") ";
    if (s_.labelStyle == 2) {
        if (count <= 25) return std::string(1, static_cast<char>('a' + i)) + ") ";
        return std::string{static_cast<char>('A' + i / 26), static_cast<char>('a' + i % 26)} + ") ";
    }
    return {};
}

namespace {

// Labels side by side, one index per category value. Despite its name, longCount is a flag: true
// when at least one long label has text.
struct LabelRows {
    std::vector<std::string> shortTexts;
    std::vector<std::string> longTexts;
    std::vector<float> values;
    bool longCount = false;
    int Count() const { return static_cast<int>(values.size()); }
};

LabelRows ReadLabelRows(DataSetFile& f, const VarInfo& info, bool shortOn, bool longOn) {
    LabelRows rows;
    if (shortOn && longOn) {
        GetMergedCategoryLabels(f, info, rows.shortTexts, rows.longTexts, rows.values);
    } else if (shortOn) {
        GetCategoryLabelList(f, info, rows.shortTexts, rows.values);
    } else if (longOn) {
        GetLongCategoryLabels(f, info, rows.longTexts, rows.values);
    }
    // Only the requested kind of label was read, so the other vector may be empty. Stretching both
    // to the number of values lets callers index either one without a test.
    rows.shortTexts.resize(rows.values.size());
    rows.longTexts.resize(rows.values.size());
    rows.longCount = longOn && std::any_of(rows.longTexts.begin(), rows.longTexts.end(),
                                           [](const std::string& s) { return !s.empty(); });
    return rows;
}

}  // namespace

void CodebookBuilder::BuildCategoryList(CodebookEntry& e) {
    const VarInfo info = setup_.vars[1];
    const bool shortOn = ShortLabelsOn();
    const bool longOn = LongLabelsWanted();
    if (!shortOn && !longOn) return;
    const LabelRows labels = ReadLabelRows(f_, info, shortOn, longOn);
    const int count = labels.Count();
    if (count == 0) return;
    // Long labels that are switched on but all empty do not earn a column of their own. The table
    // then has no columns, and its row headings carry the whole list.
    const bool both = shortOn && labels.longCount;
    CodebookTable& t = e.table;
    t.Resize(both ? 1 : 0, count);
    if (both) t.colHeadingLeft[0] = 1;
    const int decimals = std::clamp<int>(info.width, 0, 100);
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        std::string heading = CategoryPrefix(i, count, labels.values[k], decimals);
        if (shortOn) {
            heading += labels.shortTexts[k];
            if (both) t.SetLeftText(0, i, labels.longTexts[k]);
        } else {
            heading += labels.longTexts[k];
        }
        t.rowHeadings[k] = heading;
    }
    t.minRowHeadingDigits = 5;
    e.hasGrid = 1;
}

// Reads the answers of case 1 only, as text with one character per category, where '1' marks a
// checked one. With "0101" and a minimum of 1, positions 1 and 3 are checked, which stand for the
// values 2 and 4. If none is checked, the entry keeps its note but gets no table.
void CodebookBuilder::BuildResponseTable(CodebookEntry& e) {
    const VarInfo info = setup_.vars[1];
    std::vector<std::string> shortTexts, longTexts;
    std::vector<float> values;
    GetMergedCategoryLabels(f_, info, shortTexts, longTexts, values);
    std::string answers;
    GetCaseText(f_, info, 1, answers);
    std::vector<int> checked;
    // The text may be shorter than the number of categories; the smaller count keeps the index
    // inside it.
    const int categories = std::min<int>(info.numCategories, static_cast<int>(answers.size()));
    for (int p = 0; p < categories; ++p)
        if (answers[static_cast<std::size_t>(p)] == '1') checked.push_back(p);
    if (checked.empty()) return;
    CodebookTable& t = e.table;
    t.Resize(1, static_cast<int>(checked.size()));
    t.colHeadings[0] = "Response";
    t.colHeadingLeft[0] = 1;
    for (std::size_t r = 0; r < checked.size(); ++r) {
        const double x = static_cast<double>(info.minimum) + checked[r];
        const std::string heading = FormatNumber(x, 0, kNumberWidth) + ") ";
        t.rowHeadings[r] = heading;
        std::string cell = heading;
        for (std::size_t k = 0; k < values.size(); ++k) {
            // Values are floats, so they are matched with a tolerance instead of exactly. A match
            // takes the long label if it has text, else the short one; without a match the cell
            // repeats the value from the row heading.
            if (std::fabs(static_cast<double>(values[k]) - x) > 0.01) continue;
            cell = k < longTexts.size() && !longTexts[k].empty()
                       ? longTexts[k]
                       : (k < shortTexts.size() ? shortTexts[k] : heading);
        }
        t.SetLeftText(0, static_cast<int>(r), cell);
    }
    t.minRowHeadingDigits = 4;
    e.hasGrid = 1;
}

// Writes the labels as text lines instead of a table and tallies nothing. The blank lines after
// the entry are collected in trailer, which grows with what was written: none after a bare number
// and name, more after a description or range, most after a label list. The last entry of a run
// goes without them.
int CodebookBuilder::BuildPlainEntry(int v, std::string& out, bool last) {
    out.clear();
    MoveConditionsPastSlotOne();
    setup_.listed = 1;
    VarInfo& info = setup_.vars[1];
    info = VarInfo{};
    if (GetVarInfo(f_, info, v) != 0) return 1;
    std::string trailer;
    std::string first;
    if (s_.showNumber) first = CFormat("%d) ", v);
    if (s_.showName) {
        std::string name;
        GetVarName(f_, v, name);
        first += name;
    }
    if (!first.empty()) out += first + "\r\n";
    if (s_.showDescription) {
        std::string description;
        GetVarLabel(f_, info, description, kDescriptionLimit);
        out += description + "\r\n";
        trailer = "\r\n\r\n";
    }
    if (s_.showRange) {
        std::string range;
        GetVarRangeText(f_, range, v, &info);
        out += range;
        trailer = "\r\n\r\n";
    }
    const bool current = DataSetHeader::IsCurrentVersion(f_.header.Version());
    if (s_.showRecodeInfo && f_.header.Version() == kSurveyVersion) {
        // A master's printout and saved file are its only paper copy: they carry the
        // branching the screen shows.
        int none = 1;
        // none starts at 1, so when there is no survey object the entry gets no branching text and
        // no extra blank lines.
        const std::string skips =
            survey_ ? survey_->FormatSkipInstructions(f_, v, &none) : std::string();
        if (!none) {
            AddLine(out, skips);
            trailer = "\r\n\r\n";
        }
    } else if (s_.showRecodeInfo && current) {
        VarInfo again;
        VarRecord record;
        // The record is read into a separate VarInfo, so info, which the label list below still
        // needs, is not passed to this call.
        if (GetVarRecord(f_, again, record, v) == 0 && record.recodeKind > 0) {
            std::string recode;
            RecodeEngine().DescribeRecode(f_, v, recode, false);
            out += recode + "\r\n";
            trailer = "\r\n\r\n";
        }
    }
    const bool shortOn = ShortLabelsOn();
    const bool longOn = LongLabelsWanted();
    if (s_.showTable && (shortOn || longOn)) {
        const LabelRows labels = ReadLabelRows(f_, info, shortOn, longOn);
        const int count = labels.Count();
        if (count > 0) {
            const int decimals = info.kind == static_cast<int>(StorageKind::MultiResponse)
                                     ? 0
                                     : std::clamp<int>(info.width, 0, 100);
            out += "\r\n";
            for (int i = 0; i < count; ++i) {
                const auto k = static_cast<std::size_t>(i);
                out += CategoryPrefix(i, count, labels.values[k], decimals);
                // An empty short label is written as eight spaces, so that the line still has
                // something in front of the tab and the long label.
                if (shortOn)
                    out += labels.shortTexts[k].empty() ? "        " : labels.shortTexts[k];
                if (longOn && !labels.longTexts[k].empty()) {
                    if (shortOn) out += "\t";
                    out += labels.longTexts[k];
                }
                out += "\r\n";
            }
            trailer = "\r\n\r\n\r\n";
        }
    }
    if (!last) out += trailer;
    return 1;
}

// The division drops fractions, and the grid rows are multiplied before dividing. A first entry of
// 300 characters with 10 grid rows needs 300 / 60 + 3 = 8 lines for the text plus 60 / 5 = 12 for
// the grid, 20 in total.
int CodebookLinesNeeded(std::size_t textLength, bool first, int gridRows, bool hasGrid) {
    int lines = static_cast<int>(textLength / 60) + (first ? 3 : 8);
    if (hasGrid) lines += 6 * gridRows / 5;
    return lines;
}

// Because of the cap, an entry that needs 45 lines still starts on the current page when 20 are
// left, and moves to a new one at 19. Without it, an entry longer than a page would ask for a new
// page wherever it stood.
bool CodebookStartsNewPage(int linesLeft, int linesNeeded) {
    return linesLeft < std::min(linesNeeded, 20);
}

// Positions outside the list are skipped, so a range that runs past its end is harmless: with the
// list 4, 9, 12 and the range 2 to 5 the result is 9, 12. Outside list mode the numbers are not
// checked. A first above last gives an empty run.
std::vector<int> CodebookRunVariables(bool listMode, const std::vector<int>& list, int first,
                                      int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) {
        if (!listMode) {
            out.push_back(i);
        } else if (i >= 1 && i <= static_cast<int>(list.size())) {
            out.push_back(list[static_cast<std::size_t>(i - 1)]);
        }
    }
    return out;
}

// The settings given here choose between the two layouts, while the builder fills the entries from
// its own, so both must be the same settings. The header text is written once on top, which is why
// the entries are built with printing set.
std::string BuildCodebookFileText(CodebookBuilder& builder, const DataSetFile& f,
                                  const std::filesystem::path& dataPath,
                                  const std::vector<int>& variables, const CodebookSettings& s) {
    std::string text = CFormat("Data File:  %s\r\n\r\n",
                               dataPath.empty() ? "(new file)" : TextFromPath(dataPath).c_str());
    if (CodebookDistributionWanted(f, s)) {
        std::string header;
        builder.BuildHeaderText(header, true);
        text += header;
        CodebookEntry entry;
        for (std::size_t i = 0; i < variables.size(); ++i) {
            builder.BuildEntry(variables[i], true, entry);
            if (i > 0) text += kCodebookEntrySeparator;
            text += entry.text;
            if (entry.hasGrid) text += CodebookTableText(entry.table);
        }
    } else {
        std::string plain;
        for (std::size_t i = 0; i < variables.size(); ++i) {
            // The flag for the last entry is found by position, not by variable number, so a
            // variable that occurs twice in the list is still handled correctly.
            builder.BuildPlainEntry(variables[i], plain, i + 1 == variables.size());
            text += plain;
        }
    }
    return text;
}

bool SaveCodebookFile(const std::string& target, std::string_view text) {
    const bool saved = WriteTextFile(
        target, [&](TextOutputFile& file) { return WriteTextToFile(file, text) == 1; });
    // The message follows only a successful write, and the result is passed on so that the caller
    // can tell whether the file exists.
    if (saved)
        ReportMessage(CFormat(kCodebookSavedMessage, PathShown(target).c_str()), "Codebook",
                      MsgIcon::Information);
    return saved;
}

}  // namespace tb
