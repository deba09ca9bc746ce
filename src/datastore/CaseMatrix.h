// The analysis setup every task keeps: its chosen variables, subset conditions, case range,
// and the buffers into which the store loads case values column by column. Column 0 of the
// float columns carries each case's inclusion weight; columns 1..n the listed variables.
// Elements 1..count of a column hold the values of the block's cases (element 0 is spare).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "datastore/VarInfo.h"

namespace tb {

inline constexpr int kMatrixVarSlots = 1001;     // entry 0 = weight variable
inline constexpr int kMaxUserConditions = 8;     // chosen by the user
inline constexpr int kMaxConditions = 12;        // plus the cross-tabulation's control pages
inline constexpr int kCategoryFlagSlots = 101;   // byte s = value - minimum + 1, 1..100
inline constexpr int kCaseBufferFloats = 32000;  // a task's case buffer
inline constexpr int kMaxColumnVars = 600;

struct CaseMatrix {
    // Buffers. Columns are offsets into their buffer: column i starts at i * (cases + 1).
    std::vector<float> floats;
    std::vector<double> doubles;
    std::vector<char> texts;
    std::vector<std::size_t> floatCols;
    std::vector<std::size_t> doubleCols;

    std::array<VarInfo, kMatrixVarSlots> vars{};
    std::int16_t listed = 0;          // n: entries 1..n
    std::int16_t conditions = 0;      // k: entries n+1..n+k
    std::int16_t firstCondition = 0;  // list entry of subset condition 1
    std::int16_t controls = 0;        // control variables of the task's dialog
    std::int16_t firstControl = 0;
    std::int32_t firstCase = 1;
    std::int32_t lastCase = 0;
    std::int32_t currentEntry = 0;    // entry the next column load reads
    std::int32_t currentColumn = 0;   // column it fills
    std::int32_t positionCursor = 1;  // physical slot at which it starts
    // The case whose slot the position cursor stands before once a block was loaded in
    // physical order (the next block continues there); 0 when the cursor follows no block.
    std::int32_t cursorCase = 0;
    // Per condition 1..kMaxConditions (index 0 unused).
    std::array<std::int16_t, kMaxConditions + 1> conditionKind{};  // 0 = range
    std::array<std::int16_t, kMaxConditions + 1> categorySense{};  // 1 = marked are included
    std::array<float, kMaxConditions + 1> rangeLow{};
    std::array<float, kMaxConditions + 1> rangeHigh{};
    std::array<std::array<std::uint8_t, kCategoryFlagSlots>, kMaxConditions + 1> categoryFlags{};
    std::int16_t omitEmpty = 0;
    std::int16_t stratify = 0;  // codebook: stratified by stratVar
    VarInfo stratVar{};

    float* Col(int i) { return floats.data() + floatCols[static_cast<std::size_t>(i)]; }
    const float* Col(int i) const { return floats.data() + floatCols[static_cast<std::size_t>(i)]; }
    double* DoubleCol(int i) { return doubles.data() + doubleCols[static_cast<std::size_t>(i)]; }
    int FloatColumnCount() const { return static_cast<int>(floatCols.size()); }
    int DoubleColumnCount() const { return static_cast<int>(doubleCols.size()); }
    // Elements column i can hold before the next column (or the end of the buffer) begins;
    // 0 for a column that does not exist.
    std::size_t ColumnRoom(int i) const;
    std::size_t DoubleColumnRoom(int i) const;
    // Cases in the block range.
    std::int32_t Count() const { return lastCase - firstCase + 1; }

    // Forgets the buffers (the selection stays).
    void Clear();
    // Grows (never shrinks) the buffers for `cases` cases; 0 of a kind leaves it alone.
    // Returns 1, or 0 when memory ran out (what was grown stays).
    int Allocate(std::int32_t cases, int floatColumns, int doubleColumns, int textBytesPerCase);
    // Frees the buffers.
    void Free();
    // Copies the selection (variables, counts, range, conditions), not the buffers: what a
    // variable dialog edits and gives back.
    void CopySelectionFrom(const CaseMatrix& other);
};

// Splits a float buffer of `bufferFloats` floats into n + 1 equal columns; returns the number
// of cases one column can hold (step - 1), or -1 with a message when n >= 600.
int SplitColumns(std::vector<std::size_t>& columns, std::size_t bufferFloats, int n);

// Makes the matrix's float buffer hold (n + 1) x (cases + 1) floats (cases 0 = all cases of
// the file) and splits it into n + 1 columns. 0, or -1 when memory runs out.
int EnsureCaseBuffer(std::int32_t fileCases, CaseMatrix& m, int n, std::int32_t cases);

}  // namespace tb
