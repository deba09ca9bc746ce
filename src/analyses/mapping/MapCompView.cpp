#include "analyses/mapping/MapCompView.h"

#include <QApplication>
#include <QCursor>

#include "analyses/mapping/MapDraw.h"
#include "analyses/mapping/MapLayout.h"
#include "analyses/mapping/MapRankGrid.h"
#include "analyses/mapping/MapTaskRules.h"
#include "analyses/mapping/MapViewIds.h"
#include "grid/OutputGrid.h"
#include "platform/Reporter.h"
#include "platform/qt/DrawContext.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"

namespace tb {

MapCompView::MapCompView(CTabulorDoc& doc, TaskBase* task, QWidget* parent)
    : MapViewBase(doc, task, parent) {
    title = "Mapping:  Compare Maps";
    for (int i = 0; i < 2; ++i) {
        auto* grid = new OutputGrid(viewport());
        grid->setObjectName(QString::number(i == 0 ? 1012 : 1512));
        grid->postClicks = 0;
        grid->hide();
        grids[static_cast<std::size_t>(i)] = grid;
    }
}

int MapCompView::TableFontPoints() const {
    const CTabulorDoc& d = Document();
    return d.secondScreenTextSize > 0 ? d.secondScreenTextSize : d.screenTextSize;
}

bool MapCompView::AnyListingShown() const {
    return map && (map->listings[0].shown || (map->twoMaps && map->listings[1].shown));
}

std::vector<MapRect> MapCompView::ClickableMaps() const {
    std::vector<MapRect> out;
    for (std::size_t i = 0; i < 2; ++i)
        if (!map || !map->listings[i].shown) out.push_back(mapRects[i]);
    return out;
}

void MapCompView::OnUpdate() {
    if (map && map->Cases() > 0) {
        for (int i = 0; i < (map->twoMaps ? 2 : 1); ++i)
            FillRankGrid(*grids[static_cast<std::size_t>(i)], *map, i, true, false,
                         TableFontPoints());
        map->listings = {};
    }
    gridByRank = {1, 1};
    for (OutputGrid* g : grids) g->hide();
    viewport()->update();
}

void MapCompView::ShowListing(int which, bool byRank) {
    const std::size_t w = static_cast<std::size_t>(which);
    if (!map || (which == 1 && !map->twoMaps)) return;
    if (gridByRank[w] != (byRank ? 1 : 0)) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        FillRankGrid(*grids[w], *map, which, byRank, false, TableFontPoints());
        QApplication::restoreOverrideCursor();
        gridByRank[w] = byRank ? 1 : 0;
    }
    map->listings[w] = {true, !byRank};
    if (stateChanged) stateChanged();
    viewport()->update();
}

void MapCompView::HideListing(int which) {
    if (!map || (which == 1 && !map->twoMaps)) return;
    map->listings[static_cast<std::size_t>(which)].shown = false;
    grids[static_cast<std::size_t>(which)]->hide();
    if (stateChanged) stateChanged();
    viewport()->update();
}

void MapCompView::SelectionChanged() {
    if (map)
        for (int i = 0; i < (map->twoMaps ? 2 : 1); ++i)
            HighlightRankRows(*grids[static_cast<std::size_t>(i)], *map, i,
                              gridByRank[static_cast<std::size_t>(i)] != 0);
    MapViewBase::SelectionChanged();
}

void MapCompView::CopyPicture() {
    if (AnyListingShown() && !CurrentReporter().AskOkCancel(kListingNotInGraphic)) return;
    MapViewBase::CopyPicture();
}

void MapCompView::PlaceGrid(DrawContext& dc, const MapPage& page, const MapPaneLayout& l,
                            int which) {
    OutputGrid* grid = grids[static_cast<std::size_t>(which)];
    const bool shown = map->listings[static_cast<std::size_t>(which)].shown;
    if (page.printingOrCopying) return;
    if (!shown) {
        grid->hide();
        return;
    }
    // Over the map, widened to the listing's columns where the pane has the room.
    const DcRect m = dc.LogicalToDevice(DcRect{l.map.left, l.map.top, l.map.right, l.map.bottom});
    QSize fitted;
    grid->GetFittedSize(fitted, 1 << 20, std::max(std::abs(m.Height()), 1));
    const MapRect area =
        CompareListingRect(l, std::abs(dc.DeviceToLogicalSize({fitted.width(), 0}).cx));
    const DcRect r = dc.LogicalToDevice(DcRect{area.left, area.top, area.right, area.bottom});
    const int w = std::abs(r.Width()), h = std::abs(r.Height());
    grid->GetFittedSize(fitted, w, h);
    grid->setGeometry(std::min(r.left, r.right), std::min(r.top, r.bottom), w, h);
    grid->EnablePainting(1);
    grid->show();
}

void MapCompView::DrawPane(DrawContext& dc, const MapPage& page, int which) {
    const std::size_t w = static_cast<std::size_t>(which);
    const MapPaneLayout l = CompareMapLayout(page, which + 1);
    DcRect titleRect{l.title.left, l.title.top, l.title.right, l.title.bottom};
    dc.DrawText(map->titles[w], titleRect, textfmt::kWordBreak | textfmt::kCenter);
    mapRects[w] = l.map;
    PlaceGrid(dc, page, l, which);
    const bool listing = map->listings[w].shown && !page.printingOrCopying;
    dc.SelectPen(DcPen::StockBlack());
    if (!listing) DrawMapWithPointer(dc, brushes, l.map, *map, which);
    if (map->legend)
        DrawMapLegend(dc, brushes, {lineHeight, digitWidth, presentation}, l.legend.x, l.legend.y,
                      *map, which, false);
    const unsigned old = dc.SetTextAlign(align::kCenter | align::kBottom);
    dc.TextOut(l.description.x, l.description.y,
               DescribeSelectedUnit(map->maps[w], map->names, map->labels[w], map->selected[w]));
    dc.SetTextAlign(old);
}

void MapCompView::OnDraw(DrawContext& dc) {
    viewKind = kViewKindMapCompare;
    presentation = Document().presentationMode;
    BeginDrawing(dc);
    if (map && map->Cases() > 0) {
        MapPage page = PageOf(dc);
        if (map->legend) {
            const MapLegendMetrics m{lineHeight, digitWidth, presentation};
            page.legendHeight = MapLegendHeight(m, *map, 0, false);
            if (map->twoMaps)
                page.legendHeight =
                    std::max(page.legendHeight, MapLegendHeight(m, *map, 1, false));
        }
        // Titles wrap to two lines or more in a narrow pane: the title band makes room.
        for (const bool side : {false, true}) {
            for (int i = 0; i < (map->twoMaps ? 2 : 1); ++i) {
                DcRect r{0, 0, CompareTitleWidth(page, side), 0};
                const int h = std::abs(dc.DrawText(map->titles[static_cast<std::size_t>(i)], r,
                                                   textfmt::kWordBreak | textfmt::kCenter |
                                                       textfmt::kCalcRect));
                int& kept = page.titleHeights[side ? 1 : 0];
                kept = std::max(kept, h);
            }
        }
        DrawPane(dc, page, 0);
        if (map->twoMaps) {
            DrawPane(dc, page, 1);
            const MapPaneLayout l2 = CompareMapLayout(page, 2);
            const unsigned old = dc.SetTextAlign(align::kRight | align::kBottom);
            dc.TextOut(l2.pane.right, l2.pane.top, map->rText);
            std::string marks;
            if (subsetMark) marks += "[Subset] ";
            if (weightMark) marks += "[Weight]";
            dc.SetTextAlign(align::kLeft | align::kBottom);
            if (!marks.empty()) dc.TextOut(l2.pane.left, l2.pane.top, marks);
            dc.SetTextAlign(old);
        }
    }
    EndDrawing(dc);
}

bool MapCompView::OnCommand(int id, std::intptr_t arg) {
    // The map-2 buttons do nothing with one map shown.
    const bool map2 = id == kCmdMap2Map || id == kCmdMap2Rank || id == kCmdMap2Alpha;
    if (map2 && (!map || !map->twoMaps)) return true;
    switch (id) {
        case kCmdMap1Map:
        case kCmdMap2Map:
            HideListing(map2 ? 1 : 0);
            return true;
        case kCmdMap1Rank:
        case kCmdMap1Alpha:
        case kCmdMap2Rank:
        case kCmdMap2Alpha:
            ShowListing(map2 ? 1 : 0, id == kCmdMap1Rank || id == kCmdMap2Rank);
            return true;
        case kCmdPrint:
            if (AnyListingShown() && !CurrentReporter().AskOkCancel(kListingNotInPrintout))
                return true;
            Print();
            return true;
        case kCmdCopyGraphic:
            if (AnyListingShown()) CurrentReporter().AskOkCancel(kListingNotInGraphic);
            return true;
        default:
            return MapViewBase::OnCommand(id, arg);
    }
}

}  // namespace tb
