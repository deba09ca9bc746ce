// Two maps compared (panel 12): map 1 above map 2, each with its title, pointer, compact
// legend and status line, and the correlation of the two variables above map 2's title. Each
// pane can show its map's rank or alphabetical listing instead (grids 1012 and 1512).
#pragma once

#include <array>

#include "analyses/mapping/MapViewBase.h"

namespace tb {

class OutputGrid;

class MapCompView : public MapViewBase {
    Q_OBJECT
public:
    MapCompView(CTabulorDoc& doc, TaskBase* task = nullptr, QWidget* parent = nullptr);

    void OnUpdate() override;
    void OnDraw(DrawContext& dc) override;
    bool OnCommand(int id, std::intptr_t arg) override;

    std::array<MapRect, 2> mapRects{};  // of the last drawing
    std::array<OutputGrid*, 2> grids{};
    std::array<int, 2> gridByRank{1, 1};  // the order each grid was filled in

    // Shows map `which`'s listing in its pane, filled in that order when it differs.
    void ShowListing(int which, bool byRank);
    void HideListing(int which);

protected:
    std::vector<MapRect> ClickableMaps() const override;
    void SelectionChanged() override;
    void CopyPicture() override;
    // Its legends lie inside its panes: the picture needs no room below the page.
    int PictureExtraHeight(float) const override { return 0; }

private:
    void DrawPane(DrawContext& dc, const MapPage& page, int which);
    void PlaceGrid(DrawContext& dc, const MapPage& page, const MapPaneLayout& l, int which);
    bool AnyListingShown() const;
    int TableFontPoints() const;
};

}  // namespace tb
