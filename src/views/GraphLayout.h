// The page layout of a graphic view, in twips (1440 to the inch, y up) unless a field says
// otherwise, and the arithmetic that sizes the page from the display font. The view measures
// the font on its device; everything else here is plain arithmetic.
#pragma once

#include <array>

namespace tb {

struct GraphLayout {
    std::array<int, 4> fontSizes{11, 11, 11, 11};  // points; always all the same
    int charWidth = 165;                           // width of "W"
    int digitWidth = 105;                          // width of "8"
    int spareWidth = 165;
    int lineHeight = 165;  // text height plus one twentieth
    int marginX = 90;
    int marginY = 90;
    int textWidth = 0;  // equals the graph width
    int reserved1 = 0;
    int graphX = 0;
    int graphY = 0;
    int graphWidth = 0;
    int graphHeight = 0;
    int reserved2 = 0;
    int reserved3 = 0;
    int pageWidth = 5400;
    int pageHeight = 4000;
    int minWidth = 5400;  // below it a window counts as too small
    int minHeight = 4000;
    int minDeviceWidth = 620;  // the same minimum in device pixels
    int minDeviceHeight = 420;
    int clientWidth = 0;  // last client size seen on a resize, device pixels
    int clientHeight = 0;
    int printingOrCopying = 0;  // transparent text background, no frame lines
    int copying = 0;            // laid out for the clipboard (0 while printing)
    int tooSmall = 1;           // the window was below the minimum at the last resize
    int reserved4 = 0;
    int fitToWindow = 1;     // the plot extent grows to the window (screen only)
    int paletteColours = 1;  // kept for the settings; no effect on a true-colour device
    int grey = 1;            // the grey colour set

    void SetFontSize(int points) { fontSizes = {points, points, points, points}; }
    // The size of the view's font: the third of the four.
    int FontSize() const { return fontSizes[2]; }
};

// Why a page is laid out.
enum LayoutMode {
    kLayoutResize = 1,
    kLayoutPrintOrCopy = 2,
    kLayoutInitial = 3,
    kLayoutRestore = 4
};

// The view's font as measured on the device: widths of "W" and "8", height of "W".
struct FontMeasures {
    int charWidth = 0;
    int digitWidth = 0;
    int textHeight = 0;
};

// Sizes graph and page for the mode. `font` is used except in kLayoutRestore, which keeps the
// metrics already in the layout. kLayoutInitial makes the page the minimum (in device pixels
// at dpiX x dpiY too); kLayoutResize sets the too-small flag from width x height (twips).
// Returns 1 when the page size changed (always in kLayoutRestore), else 0: the caller then
// resets its scroll sizes.
int LayoutPageSize(GraphLayout& layout, const FontMeasures& font, int width, int height, int mode,
                   int presentation, int dpiX = 96, int dpiY = 96);

// A resize to cx x cy device pixels (twipsWidth x twipsHeight in twips): stores a new
// positive client size and says whether the page is laid out again. Once one layout found the
// window too small, further resizes below the minimum do not lay out.
bool ResizeNeedsLayout(GraphLayout& layout, int cx, int cy, int twipsWidth, int twipsHeight);

// The size a scrolling view needs for its page and what it drew, all twips: the page, or
// the drawing's reach (INT_MIN / INT_MAX: nothing drawn) plus the margin on the far side,
// whichever is larger. A drawing that stays within the client (a graph grown to the window)
// needs no more than the page.
struct ContentSize {
    int width = 0;
    int height = 0;
};
ContentSize ScrollContentSize(int pageWidth, int pageHeight, int drawnRight, int drawnBottom,
                              int marginX, int marginY, int clientWidth, int clientHeight);

// On paper a graph takes the printable width (twips), its height growing in proportion but
// no taller than `printableHeight`; a page wider or taller than the paper comes down to it.
// The font stays.
void FitPageToPaper(GraphLayout& layout, int printableWidth, int printableHeight);

}  // namespace tb
