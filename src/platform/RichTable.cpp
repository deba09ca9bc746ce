#include "platform/RichTable.h"

#include <algorithm>

#include "platform/CNumber.h"
#include "platform/FormatNumber.h"

namespace tb {
namespace {

int LongestWord(const std::string& text) {
    int longest = 0;
    int run = 0;
    for (const char c : text) {
        run = c == ' ' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// Twips of `chars` characters and the cell's gaps, in a font of `halfPoints`: a character is
// 0.6 of the font size (6 x half-points twips), the gaps one character, and half a character
// to spare so that a text as long as its column is never wrapped.
int CellWidth(int chars, int halfPoints) {
    const int c = 6 * halfPoints;
    return chars * c + c + c / 2;
}

int TotalWidth(const std::vector<int>& chars, int halfPoints) {
    int total = 0;
    for (const int n : chars) total += CellWidth(n, halfPoints);
    return total;
}

}  // namespace

RichTableLayout LayOutRichTable(const std::vector<std::vector<RichTableCell>>& rows, int points) {
    std::size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    std::vector<int> whole(columns, 0), wrapped(columns, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& text = rows[r][c].text;
            const int length = static_cast<int>(text.size());
            whole[c] = std::max(whole[c], length);
            const bool mayWrap = r == 0 || c == 0;
            wrapped[c] = std::max(wrapped[c], mayWrap ? LongestWord(text) : length);
        }
    }
    RichTableLayout out;
    out.halfPoints = std::max(2 * points, 2);
    const std::vector<int>* chars = &whole;
    if (TotalWidth(whole, out.halfPoints) > kRichTablePageWidth) {
        chars = &wrapped;
        // Widths grow with the font size: the largest size that fits.
        while (out.halfPoints > kRichTableMinHalfPoints &&
               TotalWidth(wrapped, out.halfPoints) > kRichTablePageWidth)
            --out.halfPoints;
    }
    out.gap = 3 * out.halfPoints;
    for (const int n : *chars) out.widths.push_back(CellWidth(n, out.halfPoints));
    return out;
}

void AppendRichTable(const std::vector<std::vector<RichTableCell>>& rows, int points,
                     std::string& dest) {
    const RichTableLayout layout = LayOutRichTable(rows, points);
    const bool smaller = layout.halfPoints != 2 * points;
    if (smaller) dest += CFormat("\\fs%d ", layout.halfPoints);
    for (const auto& row : rows) {
        dest += CFormat("\\trowd\\trgaph%d\\trleft-%d", layout.gap, layout.gap);
        int x = -layout.gap;
        for (std::size_t c = 0; c < row.size(); ++c) {
            x += layout.widths[c];
            dest += CFormat("\\cellx%d", x);
        }
        dest += "\r\n";
        for (const RichTableCell& cell : row) {
            dest += "\\pard\\intbl\\q";
            dest += cell.align == 'r' || cell.align == 'c' ? cell.align : 'l';
            dest += ' ';
            if (!cell.text.empty() && cell.text.front() == '(') dest += "{\\uc0\\u8288 }";
            dest += TextToRtf(cell.text);
            dest += "\\cell ";
        }
        dest += "\\row\r\n";
    }
    dest += "\\pard ";
    if (smaller) dest += CFormat("\\fs%d ", 2 * points);
}

}  // namespace tb
