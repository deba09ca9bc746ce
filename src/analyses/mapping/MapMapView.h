// The shaded map of one variable (panel 10): title, map with the pointer at the selected
// unit, legend with headings, and the status line of the selected unit.
#pragma once

#include "analyses/mapping/MapViewBase.h"

namespace tb {

class MapMapView : public MapViewBase {
    Q_OBJECT
public:
    MapMapView(CTabulorDoc& doc, TaskBase* task = nullptr, QWidget* parent = nullptr);

    void OnDraw(DrawContext& dc) override;
    // "List: Rank" and "List: Alpha" go to the listing panel, which takes the same command.
    bool OnCommand(int id, std::intptr_t arg) override;
    // The map rectangle of the last drawing.
    MapRect mapRect;

protected:
    std::vector<MapRect> ClickableMaps() const override { return {mapRect}; }
    // The legend copied under the map: its own height and a margin below it.
    int PictureExtraHeight(float extraFactor) const override;
};

}  // namespace tb
