// Points and rectangles of the grid control, in pixels of the window concerned (y down).
#pragma once

namespace tb {

struct GridPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GridPoint&) const = default;
};

// Edges: the rectangle covers left..right-1 and top..bottom-1.
// Width and height in pixels.
struct GridExtent {
    int cx = 0;
    int cy = 0;
    bool operator==(const GridExtent&) const = default;
};

struct GridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(GridPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    static GridRect FromSize(int x, int y, int width, int height) {
        return {x, y, x + width, y + height};
    }
    bool operator==(const GridRect&) const = default;
};

}  // namespace tb
