// A small analysis setup for plot tests: columns filled row by row.
#pragma once

#include <vector>

#include "datastore/CaseMatrix.h"

namespace tb::test {

// columns[c][j - 1] is row j of column c; column 0 holds the weights.
inline void FillColumns(CaseMatrix& m, const std::vector<std::vector<float>>& columns) {
    const std::size_t rows = columns.empty() ? 0 : columns[0].size();
    m.floats.assign(columns.size() * (rows + 1), 0.0f);
    m.floatCols.clear();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        m.floatCols.push_back(c * (rows + 1));
        for (std::size_t j = 0; j < rows; ++j) m.floats[c * (rows + 1) + j + 1] = columns[c][j];
    }
    m.listed = static_cast<std::int16_t>(columns.size() - 1);
    m.firstCase = 1;
    m.lastCase = static_cast<std::int32_t>(rows);
}

}  // namespace tb::test
