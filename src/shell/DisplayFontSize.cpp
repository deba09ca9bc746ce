#include "shell/DisplayFontSize.h"

#include <cstdlib>

namespace tb {

namespace {

struct Need {
    int rows;
    int columns;
    int digitColumns;
    int firstSize;
};

// No screen holds text this large; it bounds the search when the metrics are odd.
constexpr int kLargestSize = 200;

struct Room {
    int width = 0;   // twips
    int height = 0;  // twips
};

// True when `rows` lines and `columns` wide characters beside a column of digits fit.
bool Fits(const DisplayMetrics& m, int points, const Need& need, const Room& room) {
    const int lineHeight = m.ResultText(points, "Wg").height;
    const int wide = m.ResultText(points, "W").width;
    const int digit = m.ResultText(points, "8").width;
    if (lineHeight <= 0 || wide <= 0) return false;
    if (room.height / (lineHeight + lineHeight / 20) < need.rows) return false;
    return (room.width - digit * need.digitColumns) / wide >= need.columns;
}

// The last size from the first size up that fits; 0 when the first does not.
int LargestFitting(const DisplayMetrics& m, const Need& need, const Room& room) {
    int result = 0;
    for (int s = need.firstSize; s <= kLargestSize && Fits(m, s, need, room); ++s) result = s;
    return result;
}

}  // namespace

DisplayFontSizes ChooseDisplayFontSize(const DisplayMetrics& m, DisplayMode mode) {
    const bool presentation = mode == DisplayMode::Presentation;
    Need need = presentation ? Need{15, 15, 18, 12} : Need{22, 28, 28, 8};
    const int widthPx = m.ScreenWidthPx();
    const bool wide = widthPx > 800;
    if (!presentation && widthPx > 700) need.columns += 2;

    const int dpiX = m.DpiX() > 0 ? m.DpiX() : 96;
    const int dpiY = m.DpiY() > 0 ? m.DpiY() : 96;
    const int screenWidth = std::abs(widthPx * 1440 / dpiX);
    const int screenHeight = std::abs(m.ScreenHeightPx() * 1440 / dpiY);
    const TextExtent dialog8 = m.DialogText("8");
    Room room;
    room.width = screenWidth - 16 * dialog8.width - 180;
    room.height = screenHeight - (presentation ? 5 : 6) * dialog8.height - 180;

    // Both sizes start from the same fitting size: the fonts they are measured in are the same.
    const int fitting = LargestFitting(m, need, room);

    DisplayFontSizes sizes;
    sizes.first = wide ? fitting - 2 : fitting;
    sizes.second = presentation ? sizes.first - 2 : sizes.first;
    // A screen too small for the first size would give 0 or less: no text could be read.
    sizes.first = ClampDisplayFontSize(sizes.first);
    sizes.second = ClampDisplayFontSize(sizes.second);
    return sizes;
}

}  // namespace tb
