// The subset conditions of a selection block (role kind 12): adding one asks its categories or
// range at once through the condition dialogs, Modify asks again, Remove closes the gap. A
// dialog that is cancelled leaves every field of the condition as it was.
#pragma once

#include <string>

#include "shell/VarSelection.h"

namespace tb {

// Asks the range or categories of condition k of the block's working matrix; the UI opens its
// dialogs, tests answer from a script. True when the user confirmed (the condition then holds
// the answer), false when cancelled (the condition untouched).
class ConditionDialogs {
public:
    virtual ~ConditionDialogs() = default;
    virtual bool AskCategories(VarSelection& s, int k, bool existing, const std::string& name) = 0;
    virtual bool AskRange(VarSelection& s, int k, bool existing, const std::string& name) = 0;
};

class SubsetConditions final : public SubsetEditor {
public:
    // Both must outlive this object. Installs itself as the block's subset editor.
    SubsetConditions(VarSelection& s, ConditionDialogs& dialogs);
    ~SubsetConditions() override;
    SubsetConditions(const SubsetConditions&) = delete;
    SubsetConditions& operator=(const SubsetConditions&) = delete;

    // Refusals, in order: 8 conditions already ("Can't add more than %d."), the variable
    // already listed, a text or date variable ("Only integer and decimal variables allowed"),
    // a variable without data ("This variable has no data"). Then the condition's dialog;
    // OK raises the count and lists the name. 1 added, 0 not.
    int AddSubsetCondition(ComboControl& combo, int n) override;
    // The combo's selected condition: its dialog again, as an existing condition.
    void ModifySubsetCondition(ComboControl& combo) override;
    // Deletes the selected condition; later conditions move down one place with all fields.
    void RemoveSubsetCondition(ComboControl& combo) override;
    // AddSubsetCondition for each highlighted variable of the list, stopping at the first
    // refusal or cancel. 1 when any was added.
    int AddHighlightedSubsets(ComboControl& combo);
    // OK with a name still typed in the combo's entry (read through `entry`, its messages
    // naming `roleName`): the variable becomes a condition as AddSubsetCondition takes it (a
    // refusal is said and the name dropped) and the entry is emptied. False when the entry
    // names no variable (said; the dialog stays).
    bool TakeTypedCondition(ComboControl& combo, TextControl& entry, std::string_view roleName);

private:
    bool Ask(int k, bool existing, bool categories);

    VarSelection& s_;
    ConditionDialogs& dialogs_;
};

// Condition k's fields (its variable entry, kind, sense, flags and range) copied from
// condition `from` of the same matrix.
void MoveCondition(CaseMatrix& m, int to, int from);

}  // namespace tb
