#include "dialogs/SubsetConditions.h"

#include "datastore/CaseConditions.h"
#include "datastore/VarInfo.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "dialogs/SubsetForms.h"

namespace tb {

namespace {

// One condition's fields, to put back when its dialog is cancelled.
struct ConditionCopy {
    VarInfo var;
    std::int16_t kind = 0;
    std::int16_t sense = 0;
    float low = 0;
    float high = 0;
    std::array<std::uint8_t, kCategoryFlagSlots> flags{};
};

bool EntryInList(int entry) {
    return entry >= 0 && entry < kMatrixVarSlots;
}

ConditionCopy Take(const CaseMatrix& m, int k) {
    const auto c = static_cast<std::size_t>(k);
    return {ConditionVar(m, k), m.conditionKind[c], m.categorySense[c],
            m.rangeLow[c],      m.rangeHigh[c],     m.categoryFlags[c]};
}

void Restore(CaseMatrix& m, int k, const ConditionCopy& copy) {
    const auto c = static_cast<std::size_t>(k);
    const int entry = ConditionEntry(m, k);
    if (EntryInList(entry)) m.vars[static_cast<std::size_t>(entry)] = copy.var;
    m.conditionKind[c] = copy.kind;
    m.categorySense[c] = copy.sense;
    m.rangeLow[c] = copy.low;
    m.rangeHigh[c] = copy.high;
    m.categoryFlags[c] = copy.flags;
}

}  // namespace

void MoveCondition(CaseMatrix& m, int to, int from) {
    const int toEntry = ConditionEntry(m, to);
    if (EntryInList(toEntry)) m.vars[static_cast<std::size_t>(toEntry)] = ConditionVar(m, from);
    const auto t = static_cast<std::size_t>(to);
    const auto f = static_cast<std::size_t>(from);
    m.conditionKind[t] = m.conditionKind[f];
    m.categorySense[t] = m.categorySense[f];
    m.rangeLow[t] = m.rangeLow[f];
    m.rangeHigh[t] = m.rangeHigh[f];
    m.categoryFlags[t] = m.categoryFlags[f];
}

SubsetConditions::SubsetConditions(VarSelection& s, ConditionDialogs& dialogs)
    : s_(s), dialogs_(dialogs) {
    s_.subsets = this;
}

SubsetConditions::~SubsetConditions() {
    if (s_.subsets == this) s_.subsets = nullptr;
}

bool SubsetConditions::Ask(int k, bool existing, bool categories) {
    const ConditionCopy before = Take(s_.matrix, k);
    const std::string name = s_.VarName(ConditionVar(s_.matrix, k).number);
    const bool ok = categories ? dialogs_.AskCategories(s_, k, existing, name)
                               : dialogs_.AskRange(s_, k, existing, name);
    if (!ok) Restore(s_.matrix, k, before);
    return ok;
}

int SubsetConditions::AddSubsetCondition(ComboControl& combo, int n) {
    CaseMatrix& m = s_.matrix;
    if (combo.Count() >= kMaxUserConditions || m.conditions >= kMaxUserConditions) {
        ReportMessage(CFormat("Can't add more than %d.", kMaxUserConditions), "Maximum Variables");
        return 0;
    }
    if (combo.FindData(n) >= 0) {
        ReportMessage(CFormat("Variable '%s' is already in the list.", s_.VarName(n).c_str()),
                      "Duplicate Variable");
        return 0;
    }
    if (!s_.dataSet) return 0;
    // Conditions keep their entries while the role lists before them change.
    if (m.firstCondition <= 0) m.firstCondition = static_cast<std::int16_t>(m.listed + 1);
    const int k = m.conditions + 1;
    const int entry = ConditionEntry(m, k);
    VarInfo info;
    if (!EntryInList(entry) || GetVarInfo(*s_.dataSet, info, n) != 0) return 0;
    if (!info.IsNumeric()) {
        ReportMessage("Only integer and decimal variables allowed", "Wrong Variable Type");
        return 0;
    }
    if (info.minimum == kMissing && info.maximum == kMissing) {
        ReportMessage("This variable has no data", "Variable Without Data");
        return 0;
    }
    const VarInfo held = m.vars[static_cast<std::size_t>(entry)];
    m.vars[static_cast<std::size_t>(entry)] = info;
    if (!Ask(k, false, UsesCategoriesForm(*s_.dataSet, info))) {
        m.vars[static_cast<std::size_t>(entry)] = held;
        return 0;
    }
    m.conditions = static_cast<std::int16_t>(k);
    combo.Append(s_.VarName(n), n);
    return 1;
}

void SubsetConditions::ModifySubsetCondition(ComboControl& combo) {
    const int pos = combo.Selected();
    if (pos < 0 || pos >= s_.matrix.conditions) return;
    const int k = pos + 1;
    Ask(k, true, s_.matrix.conditionKind[static_cast<std::size_t>(k)] == 1);
}

void SubsetConditions::RemoveSubsetCondition(ComboControl& combo) {
    CaseMatrix& m = s_.matrix;
    const int pos = combo.Selected();
    if (pos < 0 || pos >= m.conditions || pos >= combo.Count()) return;
    combo.RemoveAt(pos);
    combo.ClearEditText();
    for (int k = pos + 1; k < m.conditions; ++k) MoveCondition(m, k, k + 1);
    --m.conditions;
}

bool SubsetConditions::TakeTypedCondition(ComboControl& combo, TextControl& entry,
                                          std::string_view roleName) {
    const int n = s_.ParseVariableEntry(entry, roleName, 0, false);
    if (n < 0) return false;
    if (n > 0) {
        AddSubsetCondition(combo, n);
        combo.ClearEditText();
    }
    return true;
}

int SubsetConditions::AddHighlightedSubsets(ComboControl& combo) {
    // A name typed beside the list is what the user means, whatever the list highlights.
    if (const int typed = s_.TypedVariable(combo); typed != 0) {
        if (typed < 0 || !AddSubsetCondition(combo, typed)) return 0;
        combo.ClearEditText();
        return 1;
    }
    ListBoxControl* list = s_.listBox;
    const std::vector<int> highlighted =
        list && list->Count() > 0 ? list->Highlighted() : std::vector<int>{};
    if (highlighted.empty()) {
        ReportMessage("Please highlight variable(s) first.", "No Selection");
        return 0;
    }
    int added = 0;
    for (int pos : highlighted) {
        if (pos < 0 || pos >= list->Count()) continue;
        if (!AddSubsetCondition(combo, list->ItemData(pos))) break;
        ++added;
    }
    return added > 0 ? 1 : 0;
}

}  // namespace tb
