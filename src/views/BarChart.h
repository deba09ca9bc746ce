// A bar chart drawn into a graphic view: vertical bars of one series or stacked series, with
// value axis, category labels and the selection arrow; a series legend; horizontal bars. The
// owning view fills the data, calls ComputeScale after each change and draws between its
// BeginDrawing and EndDrawing with its brushes and pens.
#pragma once

#include <span>

#include "platform/qt/DrawTypes.h"
#include "views/BarChartData.h"

namespace tb {

class DrawContext;

class BarChart : public BarChartData {
public:
    // Vertical bars in `area` (twips, y up). `pens` may be empty: then bars have no outline.
    // Nothing is drawn without bars.
    void Draw(DrawContext& dc, std::span<const DcBrush> brushes, std::span<const DcPen> pens,
              const DcRect& area);
    // The series legend of stacked charts; nothing in other modes.
    void DrawLegend(DrawContext& dc, std::span<const DcBrush> brushes, const DcRect& area);
    // One horizontal bar per category with its value printed; returns the previous
    // background mode.
    BkMode DrawHorizontal(DrawContext& dc, std::span<const DcBrush> brushes, const DcRect& area);

private:
    struct Frame;
    std::string CategoryText(int k) const;
    int LabelWidth(DrawContext& dc) const;
    void DrawValueAxis(DrawContext& dc, const Frame& f);
    void DrawBar(DrawContext& dc, std::span<const DcBrush> brushes, std::span<const DcPen> pens,
                 const Frame& f, int k);
    void DrawArrow(DrawContext& dc, std::span<const DcBrush> brushes, const Frame& f, int xc);
};

}  // namespace tb
