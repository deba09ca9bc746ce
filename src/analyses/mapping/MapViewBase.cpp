#include "analyses/mapping/MapViewBase.h"

#include <QMouseEvent>
#include <QScrollBar>

#include "analyses/mapping/MapTaskRules.h"
#include "analyses/mapping/MapViewCommands.h"
#include "analyses/mapping/MapViewIds.h"
#include "platform/qt/RecordingContext.h"
#include "shell/CommandIds.h"

namespace tb {

void MapViewBase::FindCase() {
    if (!map || !MapFindCase(*map, pickCase)) return;
    SelectionChanged();
    viewport()->update();
}

bool MapViewBase::ClickMap(const MapRect& rect, int x, int y) {
    if (!map) return false;
    const std::int32_t unit = HitTestMapUnit(map->geometry, map->transform, rect, x, y);
    if (unit == 0 && map->selected[0] == 0 && map->selected[1] == 0) return false;
    if (unit > 0) map->lastFound = unit;
    map->SelectCase(unit);
    SelectionChanged();
    viewport()->update();
    return true;
}

void MapViewBase::SelectionChanged() {
    if (stateChanged) stateChanged();
}

void MapViewBase::CopyPicture() {
    CopyGraphAsMetafile(map ? MapCopyExtra(*map) : 0.0f);
}

DcPoint MapViewBase::PagePoint(int px, int py) const {
    auto dc =
        MakeClientContext(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    dc->SetMapMode(MapMode::Twips);
    dc->SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return dc->DeviceToLogical(DcPoint{px, py});
}

MapPage MapViewBase::PageOf(DrawContext& dc) const {
    MapPage page;
    page.width = plotWidth;
    page.height = plotHeight;
    page.marginX = layout.marginX;
    page.marginY = layout.marginY;
    page.points = layout.FontSize();
    page.digitWidth = digitWidth;
    page.presentation = presentation != 0;
    page.printingOrCopying = layout.printingOrCopying != 0 || dc.IsPrinting();
    page.paperHeight = dc.IsPrinting() ? printRoomHeight : 0;
    return page;
}

void MapViewBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const DcPoint p = PagePoint(at.x(), at.y());
    for (const MapRect& r : ClickableMaps()) {
        const int x0 = std::min(r.left, r.right), x1 = std::max(r.left, r.right);
        const int y0 = std::min(r.top, r.bottom), y1 = std::max(r.top, r.bottom);
        if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) {
            ClickMap(r, p.x, p.y);
            return;
        }
    }
    ClickMap(MapRect{}, p.x, p.y);
}

bool MapViewBase::OnCommand(int id, std::intptr_t arg) {
    switch (id) {
        case kCmdMapSpotFill:
            if (map) map->spotFill = map->spotFill ? 0 : 1;
            if (stateChanged) stateChanged();
            viewport()->update();
            return true;
        case kCmdMapLegend:
            if (map) map->legend = map->legend ? 0 : 1;
            if (stateChanged) stateChanged();
            viewport()->update();
            return true;
        case kCmdMapFindCase:
            FindCase();
            return true;
        case kCmdCopy:
            CopyPicture();
            return true;
        case kCmdCopyGraphic:
            return true;  // there is no file copy of the graphic
        default:
            return RunMapViewCommand(id, task, map, this) || tbStatView::OnCommand(id, arg);
    }
}

bool MapViewBase::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
        case kCmdMapSpotFill:
        case kCmdMapLegend:
            state.enabled = true;
            state.check = map && (id == kCmdMapSpotFill ? map->spotFill : map->legend) ? 1 : 0;
            return true;
        case kCmdMapFindCase:
            state.enabled = map != nullptr;
            state.check = map && (map->selected[0] != 0 || map->selected[1] != 0) ? 1 : 0;
            return true;
        case kCmdCopy:
            state.enabled = map != nullptr;
            return true;
        default:
            return UpdateMapViewCommand(id, task, state) || tbStatView::OnUpdateCommand(id, state);
    }
}

}  // namespace tb
