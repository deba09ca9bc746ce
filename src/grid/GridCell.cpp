/*
 * Fills, combines and reads back cell records. A record is combined in two ways: a copy replaces
 * nearly everything, while a merge lays the set properties of one record over another. The setters
 * store what they are given without checking it and return 0. Text and number are separate fields:
 * SetNumber writes both, SetText only the text, and the numeric getters read the text.
 */
#include "grid/GridCell.h"

#include <cctype>
#include <climits>

#include "platform/CNumber.h"

namespace tb {

void GridCell::Clear() {
    *this = GridCell();
}

void GridCell::CopyTo(GridCell& dest) const {
    dest.CopyFrom(*this);
}

void GridCell::CopyFrom(const GridCell& src) {
    if (this == &src) return;
    // Saved first, because the assignment below overwrites them. If this cell holds 7 and the
    // source's dataKind is -1, the 7 stays while text and dataKind come from the source.
    double keptNumber = number;
    std::int16_t keptDecimals = decimals;
    *this = src;
    if (src.dataKind < 0) {
        number = keptNumber;
        decimals = keptDecimals;
    }
}

void GridCell::MergeFrom(const GridCell& o) {
    // Empty means "not set" for strings, so a merge cannot blank out a text.
    if (!o.text.empty()) text = o.text;
    if (!o.mask.empty()) mask = o.mask;
    if (!o.label.empty()) label = o.label;
    // Kind, number and decimals move as one group, so a number is not paired with another record's
    // precision.
    if (o.dataKind >= 0) {
        dataKind = o.dataKind;
        number = o.number;
        decimals = o.decimals;
    }
    // The mode decides for both limits: limits given without a mode are not taken over.
    if (o.limitMode >= 0) {
        limitMode = o.limitMode;
        limitLow = o.limitLow;
        limitHigh = o.limitHigh;
    }
    if (o.userFlag >= 0) userFlag = o.userFlag;
    if (o.textColor >= 0) textColor = o.textColor;
    if (o.backColor >= 0) backColor = o.backColor;
    if (o.highlightTextColor >= 0) highlightTextColor = o.highlightTextColor;
    if (o.highlightBackColor >= 0) highlightBackColor = o.highlightBackColor;
    if (o.alignment >= 0) alignment = o.alignment;
    if (o.border >= 0) border = o.border;
    if (o.readOnly >= 0) readOnly = o.readOnly;
    if (o.cellType >= 0) cellType = o.cellType;
    if (o.cellTypeStyle >= 0) cellTypeStyle = o.cellTypeStyle;
    if (o.font) font = o.font;
    if (o.bitmap) bitmap = o.bitmap;
}

int GridCell::SetText(std::string_view t) {
    text.assign(t);
    return 0;
}
int GridCell::SetMask(std::string_view m) {
    mask.assign(m);
    return 0;
}
int GridCell::SetLabel(std::string_view l) {
    label.assign(l);
    return 0;
}
// Leaves limitMode alone; SetLimitMode is needed as well before MergeFrom passes the limits on.
int GridCell::SetLimits(std::int32_t low, std::int32_t high) {
    limitLow = low;
    limitHigh = high;
    return 0;
}
int GridCell::SetLimitMode(int mode) {
    limitMode = static_cast<std::int16_t>(mode);
    return 0;
}

int GridCell::SetNumber(double value) {
    // A negative precision means "none given" to printf: six decimals.
    text = FormatFixed(value, decimals < 0 ? 6 : decimals);
    number = value;
    dataKind = gridkind::kNumber;
    return 0;
}

int GridCell::SetDecimals(int d) {
    decimals = static_cast<std::int16_t>(d);
    return 0;
}

// Reads the text, not the number field, so it returns the rounded 1.24 in that case.
double GridCell::GetNumber() const {
    return ParseDoublePrefix(text, nullptr);
}

int GridCell::GetTextAsLong(std::int32_t& out) const {
    // atol: blanks, a sign, then digits; saturated to the 32-bit range.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Stops before v can overflow, yet lets 2147483648 through, which "-2147483648" needs.
        if (v > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) v = -v;
    // Clamped after the sign is applied: "99999999999" gives 2147483647. A text without digits
    // gives 0.
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    out = static_cast<std::int32_t>(v);
    return 0;
}

int GridCell::GetTextAsFloat(float& out) const {
    out = static_cast<float>(GetNumber());
    return 0;
}
int GridCell::GetTextAsDouble(double& out) const {
    out = GetNumber();
    return 0;
}
int GridCell::SetDataKind(std::int16_t kind) {
    dataKind = kind;
    return 0;
}
int GridCell::SetUserFlag(int flag) {
    userFlag = static_cast<std::int16_t>(flag);
    return 0;
}
int GridCell::SetTextColor(GridColor c) {
    textColor = c;
    return 0;
}
int GridCell::SetBackColor(GridColor c) {
    backColor = c;
    return 0;
}
int GridCell::SetHighlightTextColor(GridColor c) {
    highlightTextColor = c;
    return 0;
}
int GridCell::SetHighlightBackColor(GridColor c) {
    highlightBackColor = c;
    return 0;
}
int GridCell::SetAlignment(int a) {
    alignment = static_cast<std::int16_t>(a);
    return 0;
}
int GridCell::SetBorder(int b) {
    border = static_cast<std::int16_t>(b);
    return 0;
}
int GridCell::SetFont(const GridFont* f) {
    font = f;
    return 0;
}
int GridCell::SetBitmap(const GridBitmap* b) {
    bitmap = b;
    return 0;
}
int GridCell::SetReadOnly(int flag) {
    readOnly = static_cast<std::int16_t>(flag);
    return 0;
}
int GridCell::SetCellType(int id) {
    cellType = id;
    return 0;
}
int GridCell::SetCellTypeStyle(int style) {
    cellTypeStyle = style;
    return 0;
}

}  // namespace tb
