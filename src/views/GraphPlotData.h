// The state of the plot helper of x-y graphs and its pure parts: scales, mapping, the plot
// area, the rows it plots and the hit tests. Coordinates are twips with y up. The drawing is
// the UI's GraphPlot.
//
// Rows j = 1 ... rows of the setup's case columns: column 0 is the inclusion weight, columns
// 1 ... n the listed variables. A row is skipped when its weight is 0 or a value it needs is
// missing.
#pragma once

#include <string>
#include <vector>

#include "views/PlotArea.h"
#include "views/PlotRecords.h"
#include "views/PlotScales.h"

namespace tb {

class CaseMatrix;
struct DataSetFile;
struct GraphLayout;

inline constexpr float kPlotMissing = -9.0e20f;

// Intercept plus each coefficient times its term of x.
double CurveFitValue(const CurveFitModel& model, double x);

class GraphPlotData {
public:
    GraphLayout* layout = nullptr;
    DataSetFile* dataSet = nullptr;
    CaseMatrix* setup = nullptr;
    int plotKind = 0;
    int presentation = 0;
    PlotScales scales;
    const double* line = nullptr;  // slope, intercept
    PlotRect plot;
    int markerSize = 0;
    int topLines = 0;
    int leftDigits = 0;
    int bottomLines = 0;
    int rightDigits = 0;
    int labelSlots = 0;
    int staggered = 0;
    std::string xTitle;
    std::string yTitle;
    int fitLine = 0;
    int residualLines = 0;
    struct Highlight {
        int row = 0;
        float y = 0;
        float x = 0;
        float weight = 0;
    } highlight;
    std::string hitText;  // "Case Number %d" or the case's name, any length
    int categoricalX = 0;
    std::vector<std::string> categoryLabels;  // label of category position p at [p]
    int timelineBand = 0;
    PlotRect band;
    int lastStep = 0;
    PlotRect eventRect;
    TimelineData* timeline = nullptr;
    int eventStartX = 0;
    int eventEndX = 0;
    const CurveFitModel* curve = nullptr;
    const std::vector<std::string>* caseNames = nullptr;  // by case number, or null
    const float* caseNumbers = nullptr;                   // case number of row j at [j]
    int seriesMode = 0;
    TimeSeriesData* timeSeries = nullptr;
    const FactorResults* factor = nullptr;
    const CovarResults* covar = nullptr;
    int rows = 0;  // rows of the case columns that hold cases

    void SetScales(float xMin, float xMax, float yMin, float yMax);
    // Takes the margins, marker size, label slots and plot area.
    void ApplyArea(const PlotArea& area);

    int X(double v) const { return MapX(scales, plot, v); }
    int Y(double v) const { return MapY(scales, plot, v); }

    // Value of column c in row j, or kPlotMissing when the row or column does not exist.
    float Value(int column, int row) const;
    // Weight not 0 and every column given present.
    bool Usable(int row, std::initializer_list<int> columns) const;
    // The x column and the y columns of the points.
    int XColumn() const;
    std::vector<int> YColumns() const;

    // 1 when the nearest point lies within a fifth of the plot's width (it then becomes the
    // highlight, and hitText says which case it is), else 0.
    int HitTestPoint(int x, int y);
    // The loading of variable i on factor f (1-based), rotated unless the rotation is none.
    double Loading(int variable, int factorNumber) const;
    // The nearest loading point becomes the highlight row; 1 when within a fifth of the
    // plot's width.
    int HitTestLoading(int x, int y);
    // A click on the event band: 1 when the current event changed.
    int HitTestTimeline(int x, int y);
    // The current event's x positions and rectangle; 0 without a current event.
    int GetSelectionMarker(int digitWidth);
};

}  // namespace tb
