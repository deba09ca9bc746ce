// Panel 9: the column percentages of the displayed rows stacked into one bar per column
// category, with the rows' legend; Copy puts the chart on the clipboard as a picture.
#pragma once

#include "views/BarChart.h"
#include "views/tbStatView.h"

namespace tb {

class CrosstabTask;

class CrosstabBarView : public tbStatView {
    Q_OBJECT
public:
    explicit CrosstabBarView(CrosstabTask& task, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnUpdate() override;
    void OnDraw(DrawContext& dc) override;
    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;
    void OnBarNotify(int controlId, BarNotify code, int value) override;

    const BarChart& Chart() const { return chart_; }
    // The picture Copy makes, drawn on `dc`; returns its area.
    DcRect RecordCopy(DrawContext& dc);

private:
    // The chart's copy adjustment is on while `copy` runs.
    template <class Copy>
    auto WithCopyAdjustment(Copy copy) {
        chart_.copyAdjustment = 1;
        auto result = copy();
        chart_.copyAdjustment = 0;
        return result;
    }

    CrosstabTask& task_;
    BarChart chart_;
};

}  // namespace tb
