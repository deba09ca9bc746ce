// Adding variables to the role lists of a variable dialog and taking them out again.
#include <algorithm>

#include "datastore/VarInfo.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kControlLimit = 4;

void ShowMaximum(int limit) {
    ReportMessage(CFormat("Can't add more than %d.", limit), "Maximum Variables");
}

// The message of a refused type check, or "" when the variable is acceptable.
const char* TypeRefusal(const VarInfo& info, int flags) {
    const bool numeric = info.IsNumeric();
    if ((flags == 0 || (flags & kTypeNumeric)) && !numeric) return "Must be numeric variable";
    if ((flags & kTypeInteger30) && (!numeric || info.width != 0 || info.numCategories > 30))
        return "Must be integer with 30 categories or less";
    if ((flags & kTypeInteger100) && (!numeric || info.width != 0 || info.numCategories > 100))
        return "Must be integer with 100 categories or less";
    return "";
}

}  // namespace

int VarSelection::AddVariable(ComboControl& combo, int n, int slot, int flags, int limit) {
    if (limit < 1) limit = kDefaultListLimit;
    if (combo.Count() >= limit) {
        ShowMaximum(limit);
        return 0;
    }
    if (combo.FindData(n) >= 0) {
        ReportMessage(CFormat("Variable '%s' is already in the list.", VarName(n).c_str()),
                      "Duplicate Variable");
        return 0;
    }
    if (!dataSet || slot < 1) return 0;
    VarInfo scratch;
    VarInfo* info = &scratch;
    if (numbersMode) {
        if (!numbers) return 0;
        // The caller's array grows with the list instead of being written past its end.
        if (numbers->size() <= static_cast<std::size_t>(slot))
            numbers->resize(static_cast<std::size_t>(slot) + 1, 0);
        (*numbers)[static_cast<std::size_t>(slot)] = n;
    } else {
        if (slot >= kMatrixVarSlots) {
            ShowMaximum(std::max(combo.Count(), 1));
            return 0;
        }
        info = &matrix.vars[static_cast<std::size_t>(slot)];
    }
    if (GetVarInfo(*dataSet, *info, n) != 0) return 0;
    if (const char* refusal = TypeRefusal(*info, flags); *refusal) {
        ReportMessage(refusal, "Wrong Variable Type");
        return 0;
    }
    const std::string name = VarName(n);
    combo.Append((flags & kTypeNumbered) ? CFormat("%2d) %s", n, name.c_str()) : name, n);
    return 1;
}

namespace {

// The combo's typed text as an entry field; the entry is emptied once the variable is added.
class TypedEntry final : public TextControl {
public:
    explicit TypedEntry(const ComboControl& combo) : text_(combo.TypedText()) {}
    std::string Text() const override { return text_; }
    void SetText(std::string_view) override {}

private:
    std::string text_;
};

}  // namespace

int VarSelection::TypedVariable(ComboControl& combo) {
    TypedEntry entry(combo);
    return ParseVariableEntry(entry, combo.RoleName(), 0, false);
}

int VarSelection::AddHighlighted(ComboControl& combo, int firstSlot, int& count, int flags,
                                 int limit) {
    // A name typed beside the list is what the user means, whatever the list highlights.
    if (const int typed = TypedVariable(combo); typed != 0) {
        if (typed < 0 || !AddVariable(combo, typed, firstSlot, flags, limit)) return 0;
        combo.ClearEditText();
        ++count;
        return 1;
    }
    const std::vector<int> highlighted =
        listBox && listBox->Count() > 0 ? listBox->Highlighted() : std::vector<int>{};
    if (highlighted.empty()) {
        ReportMessage("Please highlight variable(s) first.", "No Selection");
        return 0;
    }
    int added = 0;
    for (int pos : highlighted) {
        if (pos < 0 || pos >= listBox->Count()) continue;
        if (!AddVariable(combo, listBox->ItemData(pos), firstSlot + added, flags, limit)) break;
        ++added;
    }
    count += added;
    return added > 0 ? 1 : 0;
}

int VarSelection::AddControlVariable(ComboControl& combo, int n) {
    if (!AddVariable(combo, n, matrix.firstControl + matrix.controls, kTypeInteger100,
                     kControlLimit))
        return 0;
    ++matrix.controls;
    return 1;
}

int VarSelection::AddHighlightedControls(ComboControl& combo) {
    int count = matrix.controls;
    const int result = AddHighlighted(combo, matrix.firstControl + matrix.controls, count,
                                      kTypeInteger100, kControlLimit);
    matrix.controls = static_cast<std::int16_t>(count);
    return result;
}

int VarSelection::RemoveSelected(ComboControl& combo, int first, int count) {
    const int pos = combo.Selected();
    if (pos < 0 || pos >= count || pos >= combo.Count()) return 0;
    combo.RemoveAt(pos);
    combo.ClearEditText();
    const int last = first + count - 1;
    for (int i = first + pos; i < last; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (numbersMode) {
            if (numbers && at + 1 < numbers->size()) (*numbers)[at] = (*numbers)[at + 1];
        } else if (i >= 0 && i + 1 < kMatrixVarSlots) {
            matrix.vars[at] = matrix.vars[at + 1];
        }
    }
    return 1;
}

void VarSelection::ShowSlotName(TextControl& window, int slot) const {
    if (slot < 0 || slot >= kMatrixVarSlots) return;
    window.SetText(VarName(matrix.vars[static_cast<std::size_t>(slot)].number));
}

void VarSelection::FillComboFromSlots(ComboControl& combo, int first, int count) const {
    for (int i = first; i < first + count && i < kMatrixVarSlots; ++i) {
        if (i < 0) continue;
        const int n = matrix.vars[static_cast<std::size_t>(i)].number;
        combo.Append(VarName(n), n);
    }
}

void VarSelection::FillComboNumbered(ComboControl& combo, int first, int count) const {
    for (int i = first; i < first + count && i < kMatrixVarSlots; ++i) {
        if (i < 0) continue;
        const int n = matrix.vars[static_cast<std::size_t>(i)].number;
        combo.Append(CFormat("%2d) %s", n, VarName(n).c_str()), n);
    }
}

void VarSelection::FillComboFromNumbers(ComboControl& combo, int first, int last) const {
    if (!numbers) return;
    for (int i = std::max(first, 0); i <= last && i < static_cast<int>(numbers->size()); ++i) {
        const int n = (*numbers)[static_cast<std::size_t>(i)];
        combo.Append(VarName(n), n);
    }
}

}  // namespace tb
