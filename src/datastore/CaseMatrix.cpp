/*
 * Manages the column buffers of an analysis setup and copies its selection. A column is an offset
 * into one shared vector, so a change of layout moves the column starts but not the values, and
 * the columns have to be loaded again afterwards. Allocate lays columns out by a case count, while
 * EnsureCaseBuffer grows the buffer and lets SplitColumns divide all of it evenly.
 */
#include "datastore/CaseMatrix.h"

#include <algorithm>
#include <new>

#include "platform/Reporter.h"

namespace tb {

namespace {

std::size_t Room(const std::vector<std::size_t>& cols, std::size_t bufferSize, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= cols.size()) return 0;
    const std::size_t start = cols[static_cast<std::size_t>(i)];
    std::size_t end = bufferSize;
    // With starts 0, 100 and 200 in a buffer of 250 floats, columns 0 and 1 have room for 100 and
    // column 2 for 50.
    if (static_cast<std::size_t>(i) + 1 < cols.size())
        end = std::min(end, cols[static_cast<std::size_t>(i) + 1]);
    return end > start ? end - start : 0;
}

}  // namespace

void CaseMatrix::Clear() {
    floats.clear();
    doubles.clear();
    texts.clear();
    floatCols.clear();
    doubleCols.clear();
    cursorCase = 0;
}

void CaseMatrix::Free() {
    // Swapping with an empty vector releases the memory, whereas clear() in Clear keeps the
    // capacity for the next load.
    std::vector<float>().swap(floats);
    std::vector<double>().swap(doubles);
    std::vector<char>().swap(texts);
    std::vector<std::size_t>().swap(floatCols);
    std::vector<std::size_t>().swap(doubleCols);
    cursorCase = 0;
}

std::size_t CaseMatrix::ColumnRoom(int i) const {
    return Room(floatCols, floats.size(), i);
}

std::size_t CaseMatrix::DoubleColumnRoom(int i) const {
    return Room(doubleCols, doubles.size(), i);
}

int CaseMatrix::Allocate(std::int32_t cases, int floatColumns, int doubleColumns,
                         int textBytesPerCase) {
    if (cases < 0) return 0;
    // One element more than the cases, because element 0 of a column is spare: 99 cases put the
    // columns at 0, 100, 200.
    const std::size_t r = static_cast<std::size_t>(cases) + 1;
    try {
        if (floatColumns > 0) {
            // Columns that already exist are kept even when fewer are asked for, and all of them
            // get the new spacing.
            std::size_t cols = std::max(floatCols.size(), static_cast<std::size_t>(floatColumns));
            if (floats.size() < cols * r) floats.resize(cols * r);
            floatCols.resize(cols);
            for (std::size_t i = 0; i < cols; ++i) floatCols[i] = i * r;
        }
        if (doubleColumns > 0) {
            std::size_t cols = std::max(doubleCols.size(), static_cast<std::size_t>(doubleColumns));
            if (doubles.size() < cols * r) doubles.resize(cols * r);
            doubleCols.resize(cols);
            for (std::size_t i = 0; i < cols; ++i) doubleCols[i] = i * r;
        }
        if (textBytesPerCase > 0) {
            std::size_t need =
                static_cast<std::size_t>(cases) * static_cast<std::size_t>(textBytesPerCase);
            if (texts.size() < need) texts.resize(need);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void CaseMatrix::CopySelectionFrom(const CaseMatrix& o) {
    // Buffers, column offsets and the load cursors (currentEntry, currentColumn, positionCursor,
    // cursorCase) keep this matrix's own values.
    vars = o.vars;
    listed = o.listed;
    conditions = o.conditions;
    firstCondition = o.firstCondition;
    controls = o.controls;
    firstControl = o.firstControl;
    firstCase = o.firstCase;
    lastCase = o.lastCase;
    conditionKind = o.conditionKind;
    categorySense = o.categorySense;
    rangeLow = o.rangeLow;
    rangeHigh = o.rangeHigh;
    categoryFlags = o.categoryFlags;
    omitEmpty = o.omitEmpty;
    stratify = o.stratify;
    stratVar = o.stratVar;
}

int SplitColumns(std::vector<std::size_t>& columns, std::size_t bufferFloats, int n) {
    if (n >= kMaxColumnVars || n < 0) {
        ReportMessage(
            "Attempt to read data for more than 600 variables at once -- please report this "
            "problem to Tabulor Technical Support");
        return -1;
    }
    // 32000 floats with n = 3 give four columns of 8000, so 7999 cases fit in each. Floats left
    // over by the division stay unused at the end.
    const std::size_t step = bufferFloats / static_cast<std::size_t>(n + 1);
    columns.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        columns[static_cast<std::size_t>(i)] = step * static_cast<std::size_t>(i);
    return static_cast<int>(step) - 1;
}

int EnsureCaseBuffer(std::int32_t fileCases, CaseMatrix& m, int n, std::int32_t cases) {
    if (cases <= 0) cases = fileCases;
    if (n < 0 || cases < 0) return -1;
    const std::size_t need =
        (static_cast<std::size_t>(n) + 1) * (static_cast<std::size_t>(cases) + 1);
    try {
        if (m.floats.size() < need) {
            // The new buffer is complete before the swap, so running out of memory leaves the old
            // one intact. Its values are not carried over.
            std::vector<float> bigger(need);
            m.floats.swap(bigger);
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The split uses the whole buffer, not just the floats needed, so columns can be wider than
    // cases + 1.
    return SplitColumns(m.floatCols, m.floats.size(), n) < 0 ? -1 : 0;
}

}  // namespace tb
