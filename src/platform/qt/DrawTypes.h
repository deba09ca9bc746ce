// Value types of the drawing layer: points and rectangles in logical units, colours, pens,
// brushes, fonts, text flags and what a device can do. Kept free of Qt so that view code can
// hold them in plain members.
#pragma once

#include <cstdint>
#include <string>

namespace tb {

struct DcPoint {
    int x = 0;
    int y = 0;
    bool operator==(const DcPoint&) const = default;
};

struct DcSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const DcSize&) const = default;
};

// Edges, not a corner and a size. In the twips mapping y grows upwards, so `bottom` is below
// `top` with a smaller value; in the pixel mapping it is the other way round. Filling covers
// the edges `left` and `top` and stops short of `right` and `bottom` (in device pixels).
struct DcRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const DcRect&) const = default;
};

struct DcColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    static constexpr DcColor Rgb(int red, int green, int blue) {
        return DcColor{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                       static_cast<std::uint8_t>(blue)};
    }
    bool operator==(const DcColor&) const = default;
};

namespace colors {
constexpr DcColor kBlack = DcColor::Rgb(0, 0, 0);
constexpr DcColor kWhite = DcColor::Rgb(255, 255, 255);
constexpr DcColor kGrey = DcColor::Rgb(128, 128, 128);
}  // namespace colors

enum class PenStyle { Solid, Dash, Dot, DashDot, Null };

// Width in logical units; 0 is one device pixel whatever the mapping.
struct DcPen {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    DcColor color = colors::kBlack;

    static DcPen Solid(DcColor c, int width = 0) { return {PenStyle::Solid, width, c}; }
    static DcPen Dotted(DcColor c, int width = 0) { return {PenStyle::Dot, width, c}; }
    static DcPen Null() { return {PenStyle::Null, 0, colors::kBlack}; }
    static DcPen StockBlack() { return Solid(colors::kBlack); }
    static DcPen StockWhite() { return Solid(colors::kWhite); }
    bool operator==(const DcPen&) const = default;
};

enum class BrushStyle { Solid, Null };

struct DcBrush {
    BrushStyle style = BrushStyle::Solid;
    DcColor color = colors::kWhite;

    static DcBrush Solid(DcColor c) { return {BrushStyle::Solid, c}; }
    static DcBrush Null() { return {BrushStyle::Null, colors::kBlack}; }
    static DcBrush StockWhite() { return Solid(colors::kWhite); }
    static DcBrush StockGrey() { return Solid(colors::kGrey); }
    static DcBrush StockBlack() { return Solid(colors::kBlack); }
    bool operator==(const DcBrush&) const = default;
};

// A font as the views ask for it. `height` is in logical units: negative = the character
// height (em), positive = the cell height (ascent + descent), 0 = 10 points on the device.
// `escapement` is in tenths of a degree counter-clockwise as seen on the page: 900 runs bottom
// to top, 2700 top to bottom. The face names of the other platform ("Arial", "MS Sans Serif",
// "Times New Roman", "Courier New") are mapped to installed metric-compatible faces when drawing.
struct DcFont {
    std::string face = "Arial";
    int height = 0;
    int weight = 400;  // 400 normal, 700 bold
    int escapement = 0;
    bool italic = false;
    bool underline = false;
    bool operator==(const DcFont&) const = default;
};

// Units of the logical coordinates. Pixels: one unit per device pixel, y down (printer and
// grid drawing). Twips: 1440 per inch, y up, the page below y = 0 (views and graphs).
enum class MapMode { Pixels, Twips };

enum class BkMode { Opaque, Transparent };

// Reference point of TextOut; one horizontal value or-ed with one vertical value.
namespace align {
constexpr unsigned kLeft = 0;
constexpr unsigned kRight = 2;
constexpr unsigned kCenter = 6;
constexpr unsigned kTop = 0;
constexpr unsigned kBottom = 8;
constexpr unsigned kBaseline = 24;
constexpr unsigned kHorizontalMask = 6;
constexpr unsigned kVerticalMask = 24;
}  // namespace align

// Flags of DrawText.
namespace textfmt {
constexpr unsigned kLeft = 0;
constexpr unsigned kCenter = 0x1;
constexpr unsigned kRight = 0x2;
constexpr unsigned kVCenter = 0x4;  // with kSingleLine
constexpr unsigned kBottom = 0x8;   // with kSingleLine
constexpr unsigned kWordBreak = 0x10;
constexpr unsigned kSingleLine = 0x20;
constexpr unsigned kExpandTabs = 0x40;
constexpr unsigned kNoClip = 0x100;
constexpr unsigned kCalcRect = 0x400;
constexpr unsigned kNoPrefix = 0x800;
}  // namespace textfmt

// Metrics of the selected font in logical units (positive magnitudes).
struct DcTextMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;  // height - em
    int externalLeading = 0;  // extra space Qt puts between lines
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

// What a device is: resolution, the drawable area (the printable area of a printer) and kind.
struct DeviceCaps {
    int dpiX = 96;
    int dpiY = 96;
    int widthPx = 0;
    int heightPx = 0;
    int widthMm = 0;
    int heightMm = 0;
    bool color = true;
    bool printing = false;

    double PixelsPerMmX() const { return dpiX / 25.4; }
    double PixelsPerMmY() const { return dpiY / 25.4; }
};

}  // namespace tb
