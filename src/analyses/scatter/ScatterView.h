// The scatterplot (panel 13): the cases of Y against X with the least-squares line, the line
// equation and the statistics line under the plot, and the case box of the outlier or of a
// case picked by click or by name. Bar 148 switches the line and the residuals, shows the
// outlier, finds a case and removes the shown case from the analysis.
#pragma once

#include <QPoint>

#include "analyses/scatter/ScatterLines.h"
#include "views/GraphPlot.h"
#include "views/tbStatView.h"

class QMouseEvent;

namespace tb {

class DialogBar;
class ScatterTask;

// The first update of an x-y graph view: the plot kind is the document's current task index,
// then the base's update. Curve fitting shares it.
void XyPlotInitialUpdate(tbStatView& view, GraphPlot& plot);

// The case box stops this many digit widths left of the plot: the stacked y title stands at 3.
inline constexpr int kCaseBoxGapDigits = 5;

class ScatterView : public tbStatView {
    Q_OBJECT
public:
    explicit ScatterView(ScatterTask& task);
    ~ScatterView() override;

    void OnInitialUpdate() override;
    // The task's names and the scales from the record's extremes; title "Scatterplot".
    void OnUpdate() override;
    void OnDraw(DrawContext& dc) override;
    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;
    void OnBarNotify(int controlId, BarNotify code, int value) override;

    // A left click at page point (x, y): the nearest case becomes the selected case, or none.
    void PickAt(int x, int y);
    void OnOutlier();
    void OnFindCase();
    void OnRemove();
    void OnResiduals();
    // The page point of a position in the viewport (device pixels).
    DcPoint PagePoint(QPoint device) const;

    // The case in the case box, or null.
    const ScatterCase* Shown() const;
    int CasesAtShown() const { return casesAtShown_; }

    GraphPlot plot;
    ScatterCase selected;  // the case picked by click or by name

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    DialogBar* Bar() const;
    bool Checked(int id) const;
    // Check boxes and Remove as the record's flags say.
    void ShowBar();
    // Counts the cases at the shown point (the file is read here, never while painting).
    void CountShown();
    void BindPlot();
    void DrawCaseBox(DrawContext& dc, const ScatterCase& c);
    void DrawTexts(DrawContext& dc);
    void DrawNote(DrawContext& dc, const char* text);

    ScatterTask& task_;
    double line_[2] = {0, 0};  // slope, intercept
    int casesAtShown_ = 1;
    mutable ScatterCase outlier_;  // the record's outlier as Shown() gives it
};

}  // namespace tb
