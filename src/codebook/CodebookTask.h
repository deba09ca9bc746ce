// Data > Codebook (task 13): the variables to document chosen in "Codebook", then one entry
// at a time in the codebook view (panel 42), stepped through with the spin of dialog bar 216.
#pragma once

#include <functional>
#include <vector>

#include "shell/TaskBase.h"

namespace tb {

class CodebookDlg;
class CodebookView;
class DialogBar;

inline constexpr int kCodebookTaskIndex = 13;
inline constexpr int kCodebookPanel = 42;
inline constexpr int kCodebookBar = 216;
inline constexpr int kIdCodebookNumber = 1202;
inline constexpr int kIdCodebookSpin = 1203;
inline constexpr int kCmdCodebookSettings = 1047;
inline constexpr int kCodebookListLimit = 1000;
// The value of bar 216's edit notification when the user confirmed a typed number.
inline constexpr int kCodebookNumberTyped = 1;

class CodebookTask final : public TaskBase {
public:
    explicit CodebookTask(CTabulorDoc& doc);
    ~CodebookTask() override;

    TaskWindow* CreateView(int panelId) override;
    void ShowResults() override { ShowFirstPanel(); }
    void ReleaseResults() override {}
    void Compute() override {}
    int Start() override;
    void ChangeVariables() override;

    // Bar 216 for the entry count, then panel 42.
    void ShowFirstPanel();
    // The variable at spin position p (1-based).
    int VariableAt(int position) const;
    // The list's entries 1..listLength as a plain list.
    std::vector<int> ListEntries() const;

    std::vector<int> list = std::vector<int>(kCodebookListLimit + 1, 0);  // 1..listLength
    int listLength = 0;
    int listInUse = 0;
    int spinPosition = 0;
    int entryCount = 0;
    int currentVariable = 0;
    int previousVariable = -1;
    CodebookView* view = nullptr;
    // The variable dialog (tests script it); by default run modally.
    std::function<int(CodebookDlg&)> runDialog;

private:
    int RunDialog(bool hasChoices);
};

// Dialog bar 216: "Variable Number", the number (1202), its spin (1203) and "Settings" (1047).
void BuildCodebookBar(DialogBar& bar);

}  // namespace tb
