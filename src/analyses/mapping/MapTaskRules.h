// What the mapping task decides without a window: its panels and dialog bars, the check marks
// of the bar buttons, Find Case, whether the last found case survives a new start, and the
// setup the Variables Used dialog sees.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analyses/mapping/MapData.h"

namespace tb {

inline constexpr int kMapTaskIndex = 4;
inline constexpr int kMapPanel = 10;
inline constexpr int kMapRankPanel = 11;
inline constexpr int kMapComparePanel = 12;
inline constexpr int kMapBar = 209;
inline constexpr int kMapCompareBar = 158;
inline constexpr int kMapDialog = 141;
inline constexpr int kMapDialogPresentation = 207;
inline constexpr int kMap2Slot = 599;  // map 2's variable while the dialog is open
inline constexpr char kMapCaption[] = "Mapping";
inline constexpr char kMapRankCaption[] = "Mapping:  Rank Listing";
inline constexpr char kMapAlphaCaption[] = "Mapping:  Alpha Listing";
inline constexpr char kListingNotInGraphic[] =
    "Note: Rank/Alpha tables will not be included in the graphic.";
inline constexpr char kListingNotInPrintout[] =
    "Note: Rank/Alpha tables will not be included in the printout.";
inline constexpr float kLegendCopyExtra = 0.32f;
// Printing on paper that leaves no room below the page header for the map at its least size.
inline constexpr char kMapPageTooSmall[] =
    "The page is too small to print the map: below the page header there is no room for the "
    "map one inch high with its title, or for its legend on a page of its own. Nothing was "
    "printed. Choose larger paper or smaller margins in File > Print Setup.";

// The panel the results open on: the compare view with two maps, else the single map.
inline int FirstMapPanel(bool twoMaps) {
    return twoMaps ? kMapComparePanel : kMapPanel;
}

// Check marks of the bar buttons, as (command id, checked): Spot Fill, Legend, Find Case
// (checked while a unit is selected) and, per map shown, Map / List: Rank / List: Alpha by
// what its pane shows.
std::vector<std::pair<int, bool>> MapBarChecks(const MapData& data);

// Find Case: with a unit selected the selection is cleared; otherwise `pick` is asked for a
// case among the names (the last found one highlighted): a case (1..n) is selected on every
// map shown and becomes the last found case, 0 clears, -1 (cancelled) changes nothing.
// Returns true when anything changed.
using MapCasePicker = std::function<int(const std::vector<std::string>& names, int lastFound)>;
bool MapFindCase(MapData& data, const MapCasePicker& pick);

// The last found case of a task started again on a data set of `cases` cases: kept when the
// case count is the one it belongs to, else forgotten (-1). `count` becomes `cases`.
std::int32_t KeepLastFound(std::int32_t lastFound, std::int32_t& count, std::int32_t cases);

// The setup as Variables Used reports it: with two maps, map 2's variable counted in the
// last entry.
CaseMatrix MapVariablesUsedSetup(const CaseMatrix& setup, const MapData& data);

// The extra height of the copied picture: room for the legend under the map.
inline float MapCopyExtra(const MapData& data) {
    return data.legend ? kLegendCopyExtra : 0.0f;
}

}  // namespace tb
