/*
 * Prepares and surrounds the drawing of a derived graph: it measures the page in twips, keeps the
 * scroll bars in step with it, and sets up colours, pens and metrics for each drawing. A paint
 * runs through paintEvent to the derived OnDraw, which brackets its work with BeginDrawing and
 * EndDrawing; how far that drawing reached then feeds back into SetScrollSizes. The shared state
 * is layout: LayoutPage passes it on to be sized, and BeginDrawing copies its metrics into the
 * view's own fields, so a layout has to come before a drawing.
 */
#include "views/tbStatView.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "platform/qt/PainterContext.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "views/ExtentContext.h"
#include "views/PictureDraw.h"

namespace tb {
namespace {

constexpr int kVariableDescriptionLength = 510;

DcFont ViewFont(const GraphLayout& layout) {
    // A point is 20 twips, so a font size of 10 gives a height of 200.
    return DcFont{"Arial", -20 * layout.FontSize()};
}

DcColor ToColor(const RgbEntry& e) {
    return DcColor::Rgb(e.red, e.green, e.blue);
}

}  // namespace

tbStatView::tbStatView(CTabulorDoc& doc, TaskBase* owner, QWidget* parent)
    : QAbstractScrollArea(parent), task(owner), doc_(doc) {
    layout.grey = 0;
    savedLayout = layout;
    // The kept entries of the grey and presentation sets start as the normal colours.
    BuildColorTable(0, 0, 0, colors);
    setFocusPolicy(Qt::StrongFocus);
}

tbStatView::~tbStatView() = default;

std::unique_ptr<RecordingContext> tbStatView::ClientContext() const {
    auto dc =
        MakeClientContext(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    // The same mapping and origin as in paintEvent, so measurements taken here agree with what is
    // painted. Scroll values are device pixels: a bar at 300 shifts the origin by -300.
    dc->SetMapMode(MapMode::Twips);
    dc->SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return dc;
}

void tbStatView::SetScrollSizes() {
    const ScreenMetrics m = CurrentScreenMetrics();
    // Everything drawn is reachable, also where a view draws past its page.
    const ContentSize content = ScrollContentSize(
        layout.pageWidth, layout.pageHeight, drawnRight_, drawnBottom_, layout.marginX,
        layout.marginY, viewport()->width() * 1440 / std::max(1, m.dpiX),
        viewport()->height() * 1440 / std::max(1, m.dpiY));
    // There are 1440 twips to an inch: at 96 dpi, 14400 twips become 960 pixels. In a viewport 700
    // pixels wide the bar then runs from 0 to 260.
    const int w = content.width * m.dpiX / 1440;
    const int h = content.height * m.dpiY / 1440;
    const int vw = viewport()->width();
    const int vh = viewport()->height();
    horizontalScrollBar()->setRange(0, std::max(0, w - vw));
    horizontalScrollBar()->setPageStep(std::max(1, vw));
    horizontalScrollBar()->setSingleStep(std::max(1, w / 100));
    verticalScrollBar()->setRange(0, std::max(0, h - vh));
    verticalScrollBar()->setPageStep(std::max(1, vh));
    verticalScrollBar()->setSingleStep(std::max(1, h / 100));
}

void tbStatView::OnInitialUpdate() {
    presentation = doc_.presentationMode;
    if (task == nullptr) task = doc_.CurrentTask();
    layout.SetFontSize(doc_.screenTextSize);
    layout.marginX = 120;
    layout.marginY = 90;
    // The derived update runs after task, font size and margins are set and before the page is
    // measured.
    OnUpdate();
    auto dc = ClientContext();
    LayoutPage(*dc, 0, 0, kLayoutInitial, presentation);
    // LayoutPage sets the scroll sizes only when the page size changed; this call covers the case
    // where it did not.
    SetScrollSizes();
}

void tbStatView::RefreshLayout() {
    presentation = doc_.presentationMode;
    layout.SetFontSize(doc_.screenTextSize);
    layout.marginX = 120;
    layout.marginY = 90;
    auto dc = ClientContext();
    if (presentation) {
        const DcSize client = dc->DeviceToLogicalSize({viewport()->width(), viewport()->height()});
        // The old page size is cleared, so the new layout starts from the client area alone.
        layout.pageWidth = 0;
        layout.pageHeight = 0;
        LayoutPage(*dc, client.cx, client.cy, kLayoutResize, 1);
    } else {
        LayoutPage(*dc, 0, 0, kLayoutInitial, 0);
    }
}

int tbStatView::LayoutPage(DrawContext& dc, int width, int height, int mode, int presentationMode) {
    FontMeasures m;
    // For kLayoutRestore the callers have already copied savedLayout back, metrics included, so
    // nothing is measured and m keeps its defaults.
    if (mode != kLayoutRestore) {
        const DcFont previous = dc.SelectFont(ViewFont(layout));
        m.charWidth = dc.TextExtent("W").cx;
        m.digitWidth = dc.TextExtent("8").cx;
        m.textHeight = dc.TextExtent("W").cy;
        // The caller's font goes back at once; measuring leaves the context as it was.
        dc.SelectFont(previous);
    }
    const int changed = LayoutPageSize(layout, m, width, height, mode, presentationMode,
                                       dc.Caps().dpiX, dc.Caps().dpiY);
    if (changed) SetScrollSizes();
    return changed;
}

void tbStatView::OnSize(int cx, int cy) {
    auto dc = ClientContext();
    const DcSize twips = dc->DeviceToLogicalSize({cx, cy});
    if (ResizeNeedsLayout(layout, cx, cy, twips.cx, twips.cy))
        LayoutPage(*dc, twips.cx, twips.cy, kLayoutResize, doc_.presentationMode);
    // Needed even when the page keeps its size, because the scroll range and page step also depend
    // on the viewport.
    SetScrollSizes();
}

void tbStatView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    OnSize(viewport()->width(), viewport()->height());
}

void tbStatView::scrollContentsBy(int, int) {
    // Repaints the whole viewport at the new origin instead of shifting the pixels already there.
    viewport()->update();
}

void tbStatView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    ExtentContext dc(painter, ScreenCaps(viewport()->width(), viewport()->height()));
    // This rectangle is in pixels, so the fill has to come before the switch to twips.
    dc.FillSolidRect({0, 0, viewport()->width(), viewport()->height()},
                     presentation ? colors::kBlack : colors::kWhite);
    dc.SetMapMode(MapMode::Twips);
    dc.SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    // The background fill above is not content: only what OnDraw draws counts.
    dc.ResetReach();
    const int oldRight = drawnRight_, oldBottom = drawnBottom_;
    OnDraw(dc);
    drawnRight_ = dc.Right();
    drawnBottom_ = dc.Bottom();
    // New scroll ranges can move the view and bring another paint. Comparing with the last reach
    // lets this settle once a drawing ends where the one before it did.
    if (drawnRight_ != oldRight || drawnBottom_ != oldBottom) SetScrollSizes();
}

void tbStatView::BeginDrawing(DrawContext& dc) {
    // Rebuilt for each drawing, since screen, printer and copy use the same arrays with different
    // grey and presentation settings. An index i means the same entry in colors, brushes and pens.
    BuildColorTable(viewKind, presentation, layout.grey, colors);
    for (int i = 0; i < kColorEntries; ++i) {
        const DcColor c = ToColor(colors[std::size_t(i)]);
        brushes[std::size_t(i)] = DcBrush::Solid(c);
        pens[std::size_t(i)] = DcPen::Solid(c, PenWidth(i, presentation, thickLines));
    }
    font = ViewFont(layout);
    if (layout.printingOrCopying) dc.SetBkMode(BkMode::Transparent);
    // previousFont_ holds a single font, so every BeginDrawing needs its EndDrawing before the
    // next one starts.
    previousFont_ = dc.SelectFont(font);
    plotWidth = layout.pageWidth;
    plotHeight = layout.pageHeight;
    if (layout.fitToWindow) {
        // The window's size, not where it is scrolled to: a graph that grew with the scroll
        // position would move along with it.
        const DcSize client = dc.DeviceToLogicalSize({viewport()->width(), viewport()->height()});
        // The window can only enlarge the plot: a page wider or higher than the window keeps its
        // own extent.
        plotWidth = std::max(plotWidth, client.cx);
        plotHeight = std::max(plotHeight, client.cy);
    }
    charWidth = layout.charWidth;
    lineHeight = layout.lineHeight;
    digitWidth = layout.digitWidth;
    if (presentation) {
        dc.SetTextColor(colors::kWhite);
        dc.SetBkColor(colors::kBlack);
        dc.SelectPen(pens[0]);
    } else if (!layout.printingOrCopying) {
        dc.SelectPen(pens[3]);
        // With y pointing up, the page lies below zero: a plotHeight of 5000 draws the left edge
        // down to -5000. Printed and copied pages get no such edges.
        dc.Line(0, 0, 0, -plotHeight);
        dc.Line(0, 0, plotWidth, 0);
        dc.SelectPen(DcPen::StockBlack());
    }
}

void tbStatView::EndDrawing(DrawContext& dc) {
    dc.SelectFont(previousFont_);
    dc.SelectBrush(DcBrush::StockGrey());
    dc.SelectPen(DcPen::StockBlack());
}

void tbStatView::AddCaptionLine(std::string_view text) {
    caption.append(text);
    caption += "\r\n";
}

void tbStatView::AddVariableCaption(DataSetFile& file, int n) {
    std::string name;
    GetVarName(file, n, name);
    std::string description;
    VarInfo info;
    // When the variable's info cannot be read, the description stays empty and the line is just
    // the name and the dashes.
    if (GetVarInfo(file, info, n) == 0)
        GetVarLabel(file, info, description, kVariableDescriptionLength + 1);
    // The limit applies to the description alone; the name and the separator come on top of it.
    if (description.size() > kVariableDescriptionLength)
        description.resize(kVariableDescriptionLength);
    AddCaptionLine(name + " -- " + description);
}

int tbStatView::DrawCaption(DrawContext& dc, const DcRect& rect) {
    dc.SetTextAlign(align::kLeft | align::kTop);
    // The height down the page either way, as the screen's text drawing gives it.
    if (layout.copying) return std::abs(DrawPictureText(dc, caption, rect));
    // DrawText works on a copy, which leaves the caller's rectangle unchanged.
    DcRect r = rect;
    return dc.DrawText(caption, r, textfmt::kWordBreak | textfmt::kNoPrefix);
}

bool tbStatView::OnCommand(int id, std::intptr_t) {
    if (id == kCmdPrint) {
        Print();
        return true;
    }
    if (id == kCmdPrintPreview) {
        PrintPreview();
        return true;
    }
    // False tells the caller that the command was not handled here.
    return false;
}

bool tbStatView::OnUpdateCommand(int id, CommandState& state) {
    if (id != kCmdPrint && id != kCmdPrintPreview) return false;
    state.enabled = true;
    return true;
}

}  // namespace tb
