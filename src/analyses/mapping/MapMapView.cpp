#include "analyses/mapping/MapMapView.h"

#include "analyses/mapping/MapDraw.h"
#include "analyses/mapping/MapLayout.h"
#include "analyses/mapping/MapTaskRules.h"
#include "analyses/mapping/MapViewIds.h"
#include "platform/qt/DrawContext.h"
#include "shell/CTabulorDoc.h"
#include "shell/PanelHost.h"

namespace tb {

MapMapView::MapMapView(CTabulorDoc& doc, TaskBase* task, QWidget* parent)
    : MapViewBase(doc, task, parent) {
    title = "Mapping:  Map";
}

void MapMapView::OnDraw(DrawContext& dc) {
    viewKind = kViewKindMap;
    presentation = Document().presentationMode;
    BeginDrawing(dc);
    if (map && map->Cases() > 0) {
        MapPage page = PageOf(dc);
        const MapLegendMetrics legendMetrics{lineHeight, digitWidth, presentation};
        if (map->legend) page.legendHeight = MapLegendHeight(legendMetrics, *map, 0, true);
        const SingleMapPrint plan = PlanSingleMapPrint(page);
        if (dc.IsPrinting() && printPage > 0) {
            printPages = plan.pages;
            if (plan.pages == 0) {
                printTooSmall = kMapPageTooSmall;
                EndDrawing(dc);
                return;
            }
        }
        // Page 2 holds the legend that did not fit beside the map, under the map's title.
        const bool legendPage = plan.legendAlone && printPage == 2;
        if (plan.legendAlone) page.legendHeight = 0;
        const MapPaneLayout l = legendPage ? SingleMapLegendPage(page) : SingleMapLayout(page);
        DcRect titleRect{l.title.left, l.title.top, l.title.right, l.title.bottom};
        dc.DrawText(map->titles[0], titleRect, textfmt::kWordBreak | textfmt::kCenter);
        if (legendPage) {
            DrawMapLegend(dc, brushes, legendMetrics, l.legend.x, l.legend.y, *map, 0, true);
            EndDrawing(dc);
            return;
        }
        mapRect = l.map;
        dc.SelectPen(DcPen::StockBlack());
        DrawMapWithPointer(dc, brushes, mapRect, *map, 0);
        if (map->legend && !plan.legendAlone)
            DrawMapLegend(dc, brushes, legendMetrics, l.legend.x, l.legend.y, *map, 0, true);
        const unsigned old = dc.SetTextAlign(align::kCenter | align::kBottom);
        dc.TextOut(
            l.description.x, l.description.y,
            DescribeSelectedUnit(map->maps[0], map->names, map->labels[0], map->selected[0]));
        if (subsetMark) {
            dc.SetTextAlign(align::kLeft | align::kBottom);
            dc.TextOut(page.marginX, l.description.y, "[Subset]");
        }
        dc.SetTextAlign(old);
    }
    EndDrawing(dc);
}

int MapMapView::PictureExtraHeight(float extraFactor) const {
    // A fixed share of the page is too little for a long legend at the copy's text size.
    if (extraFactor <= 0 || !map || !map->legend || map->Cases() <= 0) return 0;
    const MapLegendMetrics m{layout.lineHeight, layout.digitWidth,
                             Document().presentationMode};
    return MapLegendHeight(m, *map, 0, true) + layout.marginY;
}

bool MapMapView::OnCommand(int id, std::intptr_t arg) {
    if (id == kCmdMap1Rank || id == kCmdMap1Alpha) {
        if (PanelHost* host = MainPanelHost()) host->SwitchPanelAndPost(kMapRankPanel, id);
        return true;
    }
    return MapViewBase::OnCommand(id, arg);
}

}  // namespace tb
