// The plot helper of x-y graphs: axes with ticks, end labels and titles, the timeline band,
// points with residuals and lines, fitted curves, means with ranges, loadings, scree points,
// series lines and markers. A view binds it (layout, data set, setup, plot kind and its own
// records), sets the scales, sets up the area and draws between BeginDrawing and EndDrawing.
#pragma once

#include <span>

#include "platform/qt/DrawTypes.h"
#include "views/ColorTable.h"
#include "views/GraphPlotData.h"

namespace tb {

class DrawContext;
class tbStatView;

// Per category position of the ANOVA graph: counts, means and deviations.
struct MeansBlock {
    std::vector<double> counts;
    std::vector<double> means;
    std::vector<double> deviations;
};

class GraphPlot : public GraphPlotData {
public:
    using Brushes = std::span<const DcBrush>;
    using Pens = std::span<const DcPen>;

    // Binds the context and lays out the plot area on the view's page (the window with
    // fit to window when it is at least the minimum device size).
    void SetupArea(DrawContext& dc, const tbStatView& view, int documentPresentation);
    // The same without a view: a drawable page of width x height twips.
    void SetupArea(DrawContext& dc, int width, int height);

    void DrawAxes(const ColorTable& colors, Brushes brushes, Pens pens);
    void DrawPoints(Brushes brushes, Pens pens);
    void DrawResiduals(Brushes brushes, Pens pens);
    void DrawGroupLine(Brushes brushes, Pens pens, int level);
    void DrawMeansAndRanges(Brushes brushes, Pens pens, const MeansBlock& results);
    // The dotted overall-mean line with "Overall", "Mean" and the mean in `decimals`.
    void DrawOverallMean(const ColorTable& colors, Brushes brushes, Pens pens, double mean,
                         int decimals);
    // The control variable's title and one entry per level (covariance).
    void DrawControlLegend(const ColorTable& colors, Brushes brushes);
    void DrawHighlightPoint(Brushes brushes, Pens pens);
    void DrawLoadings(Brushes brushes, Pens pens);
    void DrawScreePoints(Brushes brushes, Pens pens);
    void DrawSeriesLines(Brushes brushes, Pens pens);
    // Time series in the series mode (1 actual and predicted, 2 residuals, 3 every variable);
    // modes below 3 clear the data's standardise flag first.
    void DrawTimeSeries(Brushes brushes, Pens pens);
    void DrawSeriesLegend(const ColorTable& colors, Brushes brushes, Pens pens);
    void DrawTimelineLegend(const ColorTable& colors, Brushes brushes, Pens pens);
    // Marker types: 1 ellipse, 2 X, 3 triangle, 4 plus; others draw nothing.
    void DrawMarker(const DcRect& r, int type);

    DrawContext* context = nullptr;

private:
    PlotAreaInput AreaInput(int width, int height) const;
    void Point(int x, int y);
    // The straight line of `line` from x min to x max, ends moved onto y min / y max.
    void StraightLine();
    void FittedCurve();
    void DrawYAxis(Pens pens);
    void DrawXAxis(Pens pens);
    void DrawCategoryAxis();
    void DrawTimelineBand(Brushes brushes, Pens pens);
    void DrawTitles(const ColorTable& colors, const DcFont& bold);
    int CategoryMinimum() const;
    std::vector<int> SeriesColumns() const;
    int CategoryCount(int entry) const;
};

}  // namespace tb
