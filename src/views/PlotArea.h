// Where the plot of an x-y graph goes on its page: margins in digit widths and line heights
// by plot kind, the marker size, the x label slots and the timeline band.
#pragma once

#include "views/PlotScales.h"

namespace tb {

struct PlotAreaInput {
    int plotKind = 0;
    int presentation = 0;
    int width = 0;  // the drawable page, twips
    int height = 0;
    int marginX = 0;
    int marginY = 0;
    int digitWidth = 105;
    int charWidth = 165;
    int lineHeight = 165;
    bool categoricalX = false;
    int xCategories = 0;       // categories of the x variable (kinds 9 and 24)
    int legendCategories = 0;  // kind 24: of the next-to-last factor; kind 25: of entry 3
    int listedCount = 0;       // n (kind 24: factors and covariates)
    int controlCount = 0;      // c (kind 24: covariates)
    bool screeMode = false;    // kind 22
    float xMax = 0;            // kind 22, scree: the x axis maximum
    bool hasEvents = false;    // kind 11
    int seriesMode = 0;        // kind 21
    bool timelineBand = false;
};

struct PlotArea {
    PlotRect plot;
    int markerSize = 0;
    int topLines = 0;
    int leftDigits = 0;
    int bottomLines = 0;
    int rightDigits = 0;
    int labelSlots = 0;
    int staggered = 0;
    PlotRect band;  // the timeline band, when there is one
};

// The area for the input; the plot is never taller than wide, and square for kinds 5, 19, 25.
PlotArea ComputePlotArea(const PlotAreaInput& in);

// Where a line `textWidth` wide is centred (its x for centre alignment) when it belongs under
// a plot centred at `centre`: there when it fits between `left` and `right`, else moved in so
// that it does; a line wider than the room starts at `left`, so that its beginning is seen and
// the rest lies to the right, where the view scrolls.
int CentreWithin(int centre, int textWidth, int left, int right);

// The font height (either sign, as fonts give it) at which a line measured `textWidth` wide
// in a font of `height` takes no more than `room`: the same height when it fits, else smaller
// in proportion, rounded towards zero.
int FontHeightToFit(int height, int textWidth, int room);

}  // namespace tb
