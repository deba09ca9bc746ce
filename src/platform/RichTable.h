// A table in rich text: every line of it one table row whose cells are as wide as the
// longest text of their column in the copy's fixed-pitch font, so that a word processor keeps
// each value under its heading (whatever its own tab stops) and a spreadsheet takes one cell
// per value.
#pragma once

#include <string>
#include <vector>

namespace tb {

struct RichTableCell {
    char align = 'l';  // 'l', 'r' or 'c'
    std::string text;  // Windows-1252, one line
};

// Widths of a rich table, twips. The texts are in a fixed-pitch font whose characters are
// 0.6 of its size wide.
struct RichTableLayout {
    int halfPoints = 18;            // the table's font size
    int gap = 0;                    // space on each side of a cell's text (\trgaph)
    std::vector<int> widths;        // of each cell, gaps included
};

// The page width a copied table keeps within: a letter or A4 page with one-inch margins.
inline constexpr int kRichTablePageWidth = 9000;
// The smallest font a wide table is set in before it is let run past the page width.
inline constexpr int kRichTableMinHalfPoints = 12;

// Column widths for `rows` (each row the same number of cells) in a font of `points`: each
// column as wide as its longest text; when that is wider than the page, the first row (the
// headings) and the first column (the row labels) wrap at their blanks, and when still too
// wide the table's font shrinks, not below kRichTableMinHalfPoints.
RichTableLayout LayOutRichTable(const std::vector<std::vector<RichTableCell>>& rows, int points);

// Appends the rows as rich-text table rows, then ends the table (\pard, the font size back).
// A text that starts with "(" is kept as text by a spreadsheet, which would read "(57)" as -57.
void AppendRichTable(const std::vector<std::vector<RichTableCell>>& rows, int points,
                     std::string& dest);

}  // namespace tb
