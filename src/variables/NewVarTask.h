// The define-variables task (indices 16 and 18): no dialog and no computation; starting it
// makes the working copy and shows panel 45, the define-variables form.
#pragma once

#include "shell/TaskBase.h"
#include "survey/QuestionBank.h"

namespace tb {

class DialogBar;

inline constexpr int kDefineVariablesPanel = 45;
inline constexpr int kDefineVariablesBar = 200;
inline constexpr char kVersion4OnlyMessage[] = "only with version4";

class NewVarTask final : public TaskBase {
public:
    explicit NewVarTask(CTabulorDoc& doc);

    TaskWindow* CreateView(int panelId) override;
    void ShowResults() override;
    void ReleaseResults() override {}
    void Compute() override {}
    int Start() override;
    void ChangeVariables() override {}

    // The bank of the form's bank buttons: closed until one is chosen, then held while the
    // task lives.
    QuestionBank bank;
};

// Dialog bar 200: "Variable #", the number box 1320 with its spin 1139, Go To (1321, 1011).
void BuildNewVarBar(DialogBar& bar);

}  // namespace tb
