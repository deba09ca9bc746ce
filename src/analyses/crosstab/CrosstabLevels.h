// Classifying cases into the cells of a cross-tabulation's control pages. The dense cells are
// computed in simple loops over a block's columns so the compiler can vectorise them; this
// file is built with vectorisation on (see CMakeLists.txt).
#pragma once

#include <cstdint>
#include <span>

#include "datastore/FileLayout.h"
#include "datastore/VarInfo.h"
#include "stats/Tabulation.h"

namespace tb {

// The columns of one block (values from index 0) and how their cases fall into the dense
// cells of every combination of control levels: combination d = the controls' levels as
// digits of their radix (the category count + 2, the first control the highest digit, level
// 0 never used), its page at d x rows x cols, cell (r, c) at (r - 1) x cols + c - 1.
struct DenseBlock {
    const float* weight = nullptr;
    const float* row = nullptr;
    const float* col = nullptr;
    std::span<const float* const> controls;
    int n = 0;
};

struct DenseShape {
    LevelRule row, col;
    std::span<const LevelRule> controls;
    std::span<const std::uint32_t> radix;
    std::uint32_t rows = 0, cols = 0;
    std::uint32_t skip = 0;  // the cell that cases of weight 0 are counted in
};

// out[j] = case j's dense cell (skip for a weight of 0), for j = 0..n - 1.
void DenseCells(const DenseBlock& b, const DenseShape& s, std::uint32_t* out);

}  // namespace tb
