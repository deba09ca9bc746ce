// The 26 colours of a graphic view: the normal and the presentation set, each in colour and
// grey, with the overrides of a few view kinds. Entries 0-4 are white to black, 5-7 the
// frame colours, 8-25 the series and bar colours.
#pragma once

#include <array>

namespace tb {

struct RgbEntry {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RgbEntry&) const = default;
};

inline constexpr int kColorEntries = 26;
using ColorTable = std::array<RgbEntry, kColorEntries>;

// View kinds with colours of their own.
inline constexpr int kViewKindPie = 4;
inline constexpr int kViewKindBars = 5;
inline constexpr int kViewKindMap = 10;
inline constexpr int kViewKindMapCompare = 12;
inline constexpr int kViewKindCoefficients = 15;

// Fills `table` in place for the view kind. The grey variants leave entries 17 and 19-24 as
// they are, the colour presentation set entries 20-24, so those keep the last fill's values.
void BuildColorTable(int kind, int presentation, int grey, ColorTable& table);

// Width of pen `entry` in twips: 0 (one device pixel), or 36 for the series pens 8-25 when
// the presentation flag and thick lines are both set.
int PenWidth(int entry, int presentation, int thickLines);

}  // namespace tb
