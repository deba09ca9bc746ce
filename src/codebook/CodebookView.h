// Panel 42: the codebook entry of the current variable, its text above and its table in the
// output grid; the spin steps through the variables, File > Print prints or saves a range.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "codebook/CodebookEntry.h"
#include "views/tbTableView.h"

namespace tb {

class CodebookPrintDlg;
class CodebookSettingsDlg;
class CodebookTask;
class PrintRun;

class CodebookView : public tbTableView {
public:
    explicit CodebookView(CodebookTask& task, QWidget* parent = nullptr);

    void OnUpdate() override;
    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;
    void OnBarNotify(int controlId, BarNotify code, int value) override;

    // Builds variable v's entry into the text and the grid.
    void BuildEntry(int v, bool printing);
    // The spin moved to `position`; 0 lets the spin control move.
    int OnSpin(int position);
    // The number typed into bar 216's box: that variable's entry, or a message and the box
    // back at the variable shown.
    void OnNumberTyped();
    void OnSettings();
    void OnFilePrint();
    // Prints or saves `variables` (numbers).
    bool PrintCodebook(const std::vector<int>& variables);
    bool SaveCodebook(const std::vector<int>& variables, const std::string& target);

    const CodebookEntry& Entry() const { return entry_; }
    // The last print run's decisions, entry by entry: lines left and needed, and whether the
    // entry started a new page.
    struct PrintStep {
        int variable = 0;
        int linesLeft = 0;
        int linesNeeded = 0;
        int page = 0;  // the page the entry's text begins on
        bool newPage = false;
    };
    std::vector<PrintStep> printSteps;

    // The dialogs (tests script them); by default run modally.
    std::function<int(CodebookPrintDlg&)> runPrintDialog;
    std::function<int(CodebookSettingsDlg&)> runSettingsDialog;

private:
    void FillGrid();
    bool PrintRunBody(PrintRun& run, const std::vector<int>& variables);

    CodebookTask& task_;
    CodebookEntry entry_;
    int spinGuard_ = 0;
};

}  // namespace tb
