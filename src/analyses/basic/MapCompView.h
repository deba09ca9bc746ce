// Two maps compared (panel 12): map 1 above map 2, each with its title, pointer, compact
// legend and status line, and the correlation of the two variables above map 2's title.
// The rank and alphabetical listings of the panes come with the table views.
#pragma once

#include <array>

#include "analyses/basic/MapViewBase.h"

namespace tb {

class MapCompView : public MapViewBase {
    Q_OBJECT
public:
    MapCompView(CTabulorDoc& doc, TaskBase* task = nullptr, QWidget* parent = nullptr);

    void OnDraw(DrawContext& dc) override;
    bool OnCommand(int id, std::intptr_t arg) override;

    std::array<MapRect, 2> mapRects{};  // of the last drawing

protected:
    std::vector<MapRect> ClickableMaps() const override { return {mapRects[0], mapRects[1]}; }

private:
    void DrawPane(DrawContext& dc, const MapPage& page, int which);
};

}  // namespace tb
