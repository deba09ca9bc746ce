// Line breaking of DrawText, in device pixels: paragraphs end at CR LF (one break), a lone CR
// or a lone LF; with word breaks lines are filled greedily and broken after blanks, as Qt's
// word wrap does; tabs go to stops every eight average character widths; lines are placed on
// whole pixels as Qt places them, so the height equals Qt's bounding rectangle.
#pragma once

#include "platform/qt/TextMeasure.h"

#include <QString>
#include <vector>

namespace tb {

struct TextSegment {
    double x = 0;  // from the line's start
    QString text;
};

struct TextLine {
    double top = 0;    // from the block's top
    double width = 0;  // without trailing blanks
    std::vector<TextSegment> segments;
};

struct TextBlock {
    std::vector<TextLine> lines;
    double lineHeight = 0;  // ascent + descent
    double ascent = 0;
    double height = 0;  // top of the last line + lineHeight; 0 for an empty text
    double width = 0;   // widest line
};

// `format`: the textfmt flags; `width`: room across in device pixels.
TextBlock LayoutText(const QString& text, unsigned format, double width, TextMeasure& measure,
                     const DcFont& font, double deviceHeight);

// "&&" becomes "&" and a single "&" disappears (it would underline the next character).
QString RemovePrefixes(const QString& text);

}  // namespace tb
