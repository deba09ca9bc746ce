// The arithmetic of a table view's printout: where the page header's lines go, how a text
// block is cut into lines, and when a line no longer fits on the page. Positions are printer
// units with y growing downwards.
#pragma once

#include <string_view>
#include <vector>

namespace tb {

// The page header: "Page n" and the date on the first line, the title two lines lower, then
// the data-file line; the body starts a blank line below. Missing lines close up.
struct PageHeaderPlacement {
    int pageAndDateY = 0;
    int titleY = -1;  // -1: no title line
    int fileY = -1;   // -1: no data-file line
    int bodyY = 0;
};
PageHeaderPlacement PlacePageHeader(int top, int lineHeight, bool hasTitle, bool hasFile);

// The lines of a text block: cut at each CR, a LF right after it skipped; a lone LF also
// ends a line. The last line is kept even when empty only if the text does not end in a
// line end.
std::vector<std::string_view> SplitPrintLines(std::string_view text);

// The print position on the current page.
struct PrintCursor {
    int top = 0;
    int bottom = 0;
    int y = 0;
    int page = 1;
    int bodyTop = 0;  // where the body of the current page began, below its header
    // True when a block of `height` starting at y would pass the bottom of the page and a new
    // page would help: something was printed on this one already (a block taller than a page
    // never leaves a page empty).
    bool NeedsNewPage(int height) const { return y + height > bottom && y > bodyTop; }
};

// Scale of the tables on paper: 1.5 when the table font is much smaller than the text font.
inline float PrintTableScale(int tableFontPoints, int textFontPoints) {
    return tableFontPoints + 2 < textFontPoints ? 1.5f : 1.0f;
}

}  // namespace tb
