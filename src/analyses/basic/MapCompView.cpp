#include "analyses/basic/MapCompView.h"

#include "analyses/basic/MapDraw.h"
#include "analyses/basic/MapLayout.h"
#include "analyses/basic/MapViewIds.h"
#include "platform/qt/DrawContext.h"
#include "shell/CTabulorDoc.h"

namespace tb {

MapCompView::MapCompView(CTabulorDoc& doc, TaskBase* task, QWidget* parent)
    : MapViewBase(doc, task, parent) {
    title = "Mapping:  Compare Maps";
}

void MapCompView::DrawPane(DrawContext& dc, const MapPage& page, int which) {
    const MapPaneLayout l = CompareMapLayout(page, which + 1);
    DcRect titleRect{l.title.left, l.title.top, l.title.right, l.title.bottom};
    dc.DrawText(map->titles[static_cast<std::size_t>(which)], titleRect,
                textfmt::kWordBreak | textfmt::kCenter);
    mapRects[static_cast<std::size_t>(which)] = l.map;
    dc.SelectPen(DcPen::StockBlack());
    DrawMapWithPointer(dc, brushes, l.map, *map, which);
    if (map->legend)
        DrawMapLegend(dc, brushes, {lineHeight, digitWidth, presentation}, l.legend.x, l.legend.y,
                      *map, which, false);
    const unsigned old = dc.SetTextAlign(align::kCenter | align::kBottom);
    dc.TextOut(l.description.x, l.description.y,
               DescribeSelectedUnit(map->maps[static_cast<std::size_t>(which)], map->names,
                                    map->labels[static_cast<std::size_t>(which)],
                                    map->selected[static_cast<std::size_t>(which)]));
    dc.SetTextAlign(old);
}

void MapCompView::OnDraw(DrawContext& dc) {
    viewKind = kViewKindMapCompare;
    presentation = Document().presentationMode;
    BeginDrawing(dc);
    if (map && map->Cases() > 0) {
        const MapPage page = PageOf(dc);
        DrawPane(dc, page, 0);
        if (map->twoMaps) {
            DrawPane(dc, page, 1);
            const MapPaneLayout l2 = CompareMapLayout(page, 2);
            const unsigned old = dc.SetTextAlign(align::kRight | align::kBottom);
            dc.TextOut(page.width - page.marginX, l2.title.top, map->rText);
            std::string marks;
            if (subsetMark) marks += "[Subset] ";
            if (weightMark) marks += "[Weight]";
            dc.SetTextAlign(align::kLeft | align::kBottom);
            if (!marks.empty()) dc.TextOut(page.marginX, l2.title.top, marks);
            dc.SetTextAlign(old);
        }
    }
    EndDrawing(dc);
}

bool MapCompView::OnCommand(int id, std::intptr_t arg) {
    // The map-2 buttons do nothing with one map shown.
    if ((id == kCmdMap2Map || id == kCmdMap2Rank || id == kCmdMap2Alpha) && map && !map->twoMaps)
        return true;
    return MapViewBase::OnCommand(id, arg);
}

}  // namespace tb
