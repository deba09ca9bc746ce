// The variable-selection block behind every variable dialog: the variable list with its
// search and description, the role lists the entry controls fill (with the limits and type
// checks of each role kind), the parser of typed names and numbers, and the number lists
// ("5-9,12"). The block drives its controls through SelectionControls.h and has no window of
// its own; an empty block (no data set, no controls) is valid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "shell/CommandIds.h"
#include "shell/SelectionControls.h"
#include "shell/SubsetHold.h"

namespace tb {

class CTabulorDoc;

// Type flags of the role lists, tested in this order.
inline constexpr int kTypeNumeric = 2;  // also the meaning of 0
inline constexpr int kTypeInteger30 = 256;
inline constexpr int kTypeInteger100 = 32;
inline constexpr int kTypeNumbered = 64;  // not a check: items read "%2d) %s"

inline constexpr int kMaxSearchMatches = 250;
inline constexpr int kEntryChars = 60;  // characters of a typed entry that are read
inline constexpr int kDefaultListLimit = 50;
inline constexpr char kAppCaption[] = "Tabulor";

// The subset-condition operations of role kind 12, supplied by the dialogs that edit
// conditions.
class SubsetEditor {
public:
    virtual ~SubsetEditor() = default;
    virtual int AddSubsetCondition(ComboControl& combo, int n) = 0;
    virtual void RemoveSubsetCondition(ComboControl& combo) = 0;
    virtual void ModifySubsetCondition(ComboControl& combo) = 0;
};

struct VarSelection {
    VarSelection();

    DataSetFile* dataSet = nullptr;
    CaseMatrix matrix;                // the setup the dialog edits
    CTabulorDoc* document = nullptr;  // remembers the current variable and the search words
    int numbersMode = 0;              // 1: the main role list lives in `numbers`
    // Variable numbers of the main role list in numbers mode, 1-based (element 0 unused);
    // owned by the caller, grown by the block when a number goes past its end.
    std::vector<std::int32_t>* numbers = nullptr;
    int mainLimit = 0;  // most variables of the main role list; 0 means 50
    int numbersCount = 0;
    ListBoxControl* listBox = nullptr;
    TextControl* descriptionBox = nullptr;
    TextControl* listCaption = nullptr;  // the caption above the list (1011)
    SubsetEditor* subsets = nullptr;
    // Sends a private message (1029) to the dialog that owns the controls; may be empty.
    std::function<void(int message)> notifyDialog;
    int focusField = 0;    // role field that last had the focus
    int lastKeyField = 0;  // role field of the last Tab or Enter; 0 since the focus moved
    int shownVariable = -1;
    int currentVariable = 1;
    int shownCount = -1;                // -1: all variables
    std::vector<std::int16_t> matches;  // 0-based variable numbers of the last search
    int searchActive = 0;
    int analyzerOnly = 0;    // list only variables that carry phrases
    int markAnalyzer = 0;    // "*" before the items of those variables
    int spareCount = -1;     // kept for the owner
    SubsetHold heldSubsets;  // the conditions as they were when a dialog opened

    int NumVars() const;

    // List and description.
    void FillVariableList();
    void SelectVariable(int n);
    void UpdateDescription();
    void ShowDescription(int n);
    void OnListSelChange();
    int ShowHighlightedName(TextControl& window) const;

    // Search: the matches (0-based numbers) found by the search dialog become the list.
    void ApplySearch(const std::vector<std::int16_t>& found, TextControl* caption);
    void ShowFullList(TextControl* caption);

    // Role lists. Each refusal shows its message; 1 added (or removed), 0 not.
    int AddVariable(ComboControl& combo, int n, int slot, int flags, int limit);
    // The arrow's add: the variable typed into the combo's entry when there is one (the
    // entry is then emptied), else the highlighted variables of the list.
    int AddHighlighted(ComboControl& combo, int firstSlot, int& count, int flags, int limit);
    // The variable typed into the combo's entry: 0 when nothing is typed, -1 after a message.
    int TypedVariable(ComboControl& combo);
    int AddControlVariable(ComboControl& combo, int n);
    int AddHighlightedControls(ComboControl& combo);
    int RemoveSelected(ComboControl& combo, int first, int count);
    void ShowSlotName(TextControl& window, int slot) const;
    void FillComboFromSlots(ComboControl& combo, int first, int count) const;
    void FillComboNumbered(ComboControl& combo, int first, int count) const;
    void FillComboFromNumbers(ComboControl& combo, int first, int last) const;

    // Typed entries: the variable number, 0 when empty, -1 after a message.
    int ParseVariableEntry(TextControl& entry, std::string_view roleName, int current,
                           bool required);
    int ResolveEntry(TextControl& entry, std::string_view roleName, int current, bool required) {
        return ParseVariableEntry(entry, roleName, current, required);
    }

    // Number lists of the main role list.
    std::string FormatVarNumbers() const;
    void AddVariablesFromText(ComboControl& combo, int limit, std::string_view text, int kind);
    int AddVariableIfAbsent(int n, int limit, ComboControl& combo, int kind);

    void Notify(int message) const {
        if (notifyDialog) notifyDialog(message);
    }
    std::string VarName(int n) const;
};

// The description box text of variable n: label, type and range, recode origin and the
// category labels.
std::string BuildVarDescription(DataSetFile& f, int n);

// 1 when the descriptor meets the requirement (2 numeric; 16 and 32 integer with at most 100
// categories; 128 no decimals; 256 integer with at most 30 categories), else 0 after a
// message naming the role.
int CheckVarForRole(const VarInfo& info, int code, std::string_view roleName);

// 0 and the value when the text is non-empty and holds only digits and blanks, else -1.
int ParseWholeNumber(std::string_view text, long long& out);
// 0 and the value when the text is non-empty and holds only digits, blanks, signs, points
// and exponent letters, else -1.
int ParseNumber(std::string_view text, double& out);

}  // namespace tb
