/*
 * Computes how far the grid may scroll, where its parts lie and how a width is split among
 * columns. The functions read the GridState and their arguments and change neither, so they can be
 * called in any order. Both scroll limits use the walk in LargestFirst, except that uniform row
 * heights are settled by one division.
 */
#include "grid/GridLayout.h"

#include <algorithm>

namespace tb {

namespace {
// Ten items of 30 in an area of 100 leave 70, 40, 10 and then -20, walking up from item 9, so the
// answer is 7. The walk ends at the first overrun and never measures the items above it.
template <typename SizeOf>
int LargestFirst(int count, int area, SizeOf sizeOf) {
    if (count <= 0) return 0;
    int first = count - 1;  // when not even the last fits
    long long remaining = area;
    for (int i = count - 1; i >= 0; --i) {
        remaining -= sizeOf(i);
        if (remaining < 0) break;
        first = i;
    }
    return std::max(first, 0);
}
}  // namespace

int LargestTopRow(const GridState& s) {
    if (s.uniformRowHeight && s.defaultRowHeight > 0) {
        if (s.numRows <= 0) return 0;
        // Has to agree with the walk: 10 rows of 30 in 100 give fit 3 and row 7.
        int fit = s.cellAreaHeight > 0 ? s.cellAreaHeight / s.defaultRowHeight : 0;
        if (fit <= 0) return s.numRows - 1;
        return std::max(s.numRows - fit, 0);
    }
    return LargestFirst(s.numRows, s.cellAreaHeight, [&](int r) { return s.RowHeight(r); });
}

int LargestLeftCol(const GridState& s) {
    return LargestFirst(s.numCols, s.cellAreaWidth, [&](int c) { return s.ColWidth(c); });
}

GridLayoutRects PlacePartRects(const GridState& s, int w, int h, int vBar, int hBar) {
    GridLayoutRects r;
    const int side = s.sideHeadingWidth;
    const int top = s.topHeadingHeight;
    r.cellArea = GridRect::FromSize(side, top, w - vBar - side, h - top - hBar);
    r.topHeading = GridRect::FromSize(side, 0, w - vBar - side, top);
    r.sideHeading = GridRect::FromSize(0, top, side, h - hBar - top);
    r.vScroll = GridRect::FromSize(w - vBar, 0, vBar, h - hBar);
    r.hScroll = GridRect::FromSize(0, h - hBar, w - vBar, hBar);
    r.corner = GridRect::FromSize(0, 0, side, top);
    return r;
}

std::vector<int> ShareWidths(const std::vector<int>& widths, int area) {
    std::vector<int> out(widths.size(), 0);
    if (widths.empty()) return out;
    area = std::max(area, 0);
    long long sum = 0;
    for (int w : widths) sum += w;
    const std::size_t last = widths.size() - 1;
    int used = 0;
    if (sum <= 0) {
        int share = area / static_cast<int>(widths.size());
        for (std::size_t i = 0; i < last; ++i) out[i] = share;
        used = share * static_cast<int>(last);
    } else {
        // Truncation leaves a remainder, which the last column absorbs: three equal widths in 100
        // become 33, 33 and 34.
        float ratio = static_cast<float>(area) / static_cast<float>(sum);
        for (std::size_t i = 0; i < last; ++i) {
            out[i] = std::max(static_cast<int>(static_cast<float>(widths[i]) * ratio), 0);
            used += out[i];
        }
    }
    out[last] = std::max(area - used, 0);
    return out;
}

}  // namespace tb
