// The one value type of the grid control: every property a cell can have, each with a
// "not set" state so that records can be layered (a stored cell overrides only what it sets).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tb {

// Font and picture handles belong to whoever made them; a record only points at them.
struct GridFont;
struct GridBitmap;

// Colours are 0x00BBGGRR; -1 is "not set" and 0 is black, a set value.
using GridColor = std::int32_t;

// Alignment bits: horizontal 2 right, 4 centre; vertical 0x10 bottom, 0x20 centre.
namespace gridalign {
constexpr int kRight = 0x2;
constexpr int kCenter = 0x4;
constexpr int kBottom = 0x10;
constexpr int kVCenter = 0x20;
}  // namespace gridalign

// Data kinds: 0 text, 2 number.
namespace gridkind {
constexpr int kNotSet = -1;
constexpr int kText = 0;
constexpr int kNumber = 2;
}  // namespace gridkind

class GridCell {
public:
    GridCell() = default;

    // Every property back to "not set".
    void Clear();
    // Full copies, except that the number group (number, decimals) travels only when the
    // source's dataKind is 0 or more; otherwise the destination keeps its own.
    void CopyTo(GridCell& dest) const;
    void CopyFrom(const GridCell& src);
    // Takes over only what `other` sets.
    void MergeFrom(const GridCell& other);

    int SetText(std::string_view t);
    const std::string& GetText() const { return text; }
    int SetMask(std::string_view m);
    int SetLabel(std::string_view l);
    int SetLimits(std::int32_t low, std::int32_t high);
    int SetLimitMode(int mode);
    // Text = value with `decimals` decimals in the C locale, number = value, dataKind = 2.
    int SetNumber(double value);
    int SetDecimals(int d);
    // The text read as a number, like strtod on its start: " 12" and "12x" give 12, "abc" 0.
    double GetNumber() const;
    int GetTextAsLong(std::int32_t& out) const;
    int GetTextAsFloat(float& out) const;
    int GetTextAsDouble(double& out) const;
    int SetDataKind(std::int16_t kind);
    int SetUserFlag(int flag);
    int SetTextColor(GridColor c);
    int SetBackColor(GridColor c);
    int SetHighlightTextColor(GridColor c);
    int SetHighlightBackColor(GridColor c);
    int SetAlignment(int a);
    int SetBorder(int b);
    int GetBorder() const { return border; }
    int SetFont(const GridFont* f);
    int SetBitmap(const GridBitmap* b);
    int SetReadOnly(int flag);
    int GetReadOnly() const { return readOnly; }
    int SetCellType(int id);
    int GetCellType() const { return cellType; }
    int SetCellTypeStyle(int style);

    std::int32_t dataKind = gridkind::kNotSet;
    std::string text;
    std::string mask;
    std::string label;
    double number = 0;
    std::int16_t decimals = 2;
    double limitLow = 0;
    double limitHigh = 0;
    std::int16_t limitMode = -1;
    std::int16_t userFlag = -1;
    GridColor textColor = -1;
    GridColor backColor = -1;
    GridColor highlightTextColor = -1;
    GridColor highlightBackColor = -1;
    std::int16_t alignment = -1;
    std::int16_t border = -1;
    const GridFont* font = nullptr;
    const GridBitmap* bitmap = nullptr;
    std::int16_t readOnly = -1;
    std::int32_t cellType = -1;
    std::int32_t cellTypeStyle = -1;
};

}  // namespace tb
