// Basic > Cross-tabulation (task index 3): a row variable by a column variable, optionally
// within subset conditions and split into pages by up to four control variables. Panels 7
// (table), 8 (statistics) and 9 (bar stack) share dialog bar 156.
#pragma once

#include <functional>
#include <memory>

#include "analyses/crosstab/CrosstabControls.h"
#include "analyses/common/CrosstabRecord.h"
#include "analyses/crosstab/CrosstabResults.h"
#include "analyses/crosstab/CrosstabSummary.h"
#include "shell/TaskBase.h"

namespace tb {

class CrosstabDlg;
class DialogBar;
class StoreCaseSource;

class CrosstabTask final : public TaskBase {
public:
    static constexpr int kFirstCondition = 3;
    static constexpr int kFirstControl = 66;

    explicit CrosstabTask(CTabulorDoc& doc);
    ~CrosstabTask() override;

    TaskWindow* CreateView(int panelId) override;
    void ShowResults() override { ShowFirstPanel(); }
    void ReleaseResults() override {}
    void Compute() override;
    int Start() override;
    void ChangeVariables() override;

    // The bar with Frequency checked, then panel 7.
    void ShowFirstPanel();
    // The bar's enabling and checks by the current page (reset: Frequency, nothing else).
    void UpdateDialogBar(bool reset);
    // "<-" (-1) and "->" (+1): the next control page, the bar and every view.
    void ChangeControlPage(int step);
    // Collapse (drop = false, through the Collapse Categories dialog) or Delete (drop = true)
    // of the selected rows or columns; the statistics, the bar and the views follow.
    void CombineSelection(bool drop);
    // What the statistics panel needs beyond the nominal statistics: the partial gamma once
    // per computation and the current page's ordinal statistics.
    void PrepareSummary();
    // Summary and Bar Stack checked as the panel now shown is theirs.
    void MarkPanel(int panelId);

    CrosstabRecord& Record() const { return *record_; }
    CrosstabResults& Results() { return results_; }
    const CrosstabResults& Results() const { return results_; }
    const ControlPages& Pages() const { return pages_; }
    bool TableEmpty() const { return tableEmpty_; }
    // Set by Compute; the table view then shows frequencies once and clears it.
    int resetMode = 0;

    // Settings of the views: statistical defaults and configuration switches.
    int PercentDecimals() const;
    int ResultDecimals() const;
    bool AllowCollapse() const;
    bool ShowCramersV() const;
    bool Presentation() const;
    CrosstabNames Names() const;
    float ColumnMinimum() const { return setup.vars[2].minimum; }

    // Runs the variable dialog (tests script it); by default RunModal.
    std::function<int(CrosstabDlg&)> runDialog;

private:
    bool ChooseVariables(bool restore);
    DialogBar* Bar() const;
    void ClearModeChecks(DialogBar& bar);

    std::unique_ptr<CrosstabRecord> record_;
    std::unique_ptr<StoreCaseSource> source_;
    CrosstabResults results_;
    ControlPages pages_;
    bool tableEmpty_ = true;
};

// Fills dialog bar 156: the five modes, Summary, Bar Stack, the page arrows with their text,
// and Collapse.
void BuildCrosstabBar(DialogBar& bar);

}  // namespace tb
