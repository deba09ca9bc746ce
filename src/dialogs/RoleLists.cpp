#include "dialogs/RoleLists.h"

#include <vector>

#include "datastore/VarInfo.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

constexpr int kTypeAny = 65;  // numbered, every storage kind
constexpr int kAnyKind = 1;   // every storage kind, shown by name as the arrow adds them
constexpr int kLongListLimit = 1000;
constexpr int kControlLimit = 4;

int AddToMain(VarSelection& s, ComboControl& combo, int n, int flags, int limit) {
    CaseMatrix& m = s.matrix;
    if (!s.AddVariable(combo, n, m.listed + 1, flags, limit)) return 0;
    ++m.listed;
    return 1;
}

int AddToControls(VarSelection& s, ComboControl& combo, int n, int flags, int limit) {
    CaseMatrix& m = s.matrix;
    if (!s.AddVariable(combo, n, m.firstControl + m.controls, flags, limit)) return 0;
    ++m.controls;
    return 1;
}

}  // namespace

int AddToRole(VarSelection& s, ComboControl& combo, int kind, int n) {
    switch (kind) {
        case kRoleMain:
        case kRoleAfterFirst:
            if (s.mainLimit == 0) s.mainLimit = kDefaultListLimit;
            return AddToMain(s, combo, n, 0, s.mainLimit);
        case kRoleSubset:
            return s.subsets ? s.subsets->AddSubsetCondition(combo, n) : 0;
        case kRoleControl:
            return AddToControls(s, combo, n, kTypeInteger100, kControlLimit);
        case kRoleSecond:
            return AddToControls(s, combo, n, 0, kDefaultListLimit);
        case kRoleNumbered:
        case kRoleNumberedLong: {
            const int added = AddToMain(s, combo, n, kTypeAny,
                                        kind == kRoleNumbered ? kDefaultListLimit : kLongListLimit);
            s.Notify(kMsgRoleListChanged);
            return added;
        }
        case kRoleNumbers:
            // A typed name is taken like a highlighted one: any kind of variable, text too.
            if (!s.AddVariable(combo, n, s.numbersCount + 1, kAnyKind, kDefaultListLimit))
                return 0;
            ++s.numbersCount;
            return 1;
        default:
            return 0;
    }
}

int RemoveFromRole(VarSelection& s, ComboControl& combo, int kind) {
    CaseMatrix& m = s.matrix;
    switch (kind) {
        case kRoleMain:
        case kRoleNumbered:
        case kRoleNumberedLong:
            if (!s.RemoveSelected(combo, 1, m.listed)) return 0;
            --m.listed;
            if (kind != kRoleMain) s.Notify(kMsgRoleListChanged);
            return 1;
        case kRoleAfterFirst:
            if (!s.RemoveSelected(combo, 2, m.listed - 1)) return 0;
            --m.listed;
            return 1;
        case kRoleControl:
        case kRoleSecond:
            if (!s.RemoveSelected(combo, m.firstControl, m.controls)) return 0;
            --m.controls;
            return 1;
        case kRoleNumbers:
            if (!s.RemoveSelected(combo, 1, s.numbersCount)) return 0;
            --s.numbersCount;
            return 1;
        case kRoleSubset: {
            if (!s.subsets) return 0;
            const int before = m.conditions;
            s.subsets->RemoveSubsetCondition(combo);
            return m.conditions < before ? 1 : 0;
        }
        default:
            return 0;
    }
}

void ClearRole(VarSelection& s, ComboControl& combo, int kind) {
    if (combo.Count() == 0) return;
    CaseMatrix& m = s.matrix;
    switch (kind) {
        case kRoleMain:
            m.listed = 0;
            break;
        case kRoleAfterFirst:
            m.listed = 1;
            break;
        case kRoleControl:
        case kRoleSecond:
            m.controls = 0;
            break;
        case kRoleNumbered:
        case kRoleNumberedLong:
            m.listed = 0;
            break;
        case kRoleNumbers:
            s.numbersCount = 0;
            break;
        case kRoleSubset:
            m.conditions = 0;
            break;
        default:
            break;
    }
    combo.RemoveAll();
    if (kind == kRoleNumbered || kind == kRoleNumberedLong) s.Notify(kMsgRoleListChanged);
}

int RoleCount(const VarSelection& s, int kind) {
    const CaseMatrix& m = s.matrix;
    switch (kind) {
        case kRoleMain:
        case kRoleNumbered:
        case kRoleNumberedLong:
            return m.listed;
        case kRoleAfterFirst:
            return m.listed > 0 ? m.listed - 1 : 0;
        case kRoleControl:
        case kRoleSecond:
            return m.controls;
        case kRoleNumbers:
            return s.numbersCount;
        case kRoleSubset:
            return m.conditions;
        default:
            return 0;
    }
}

bool AppendTypedNumeric(VarSelection& s, ComboControl& combo, int n, const char* roleName) {
    VarInfo info;
    if (GetVarInfo(*s.dataSet, info, n) != 0 || !CheckVarForRole(info, kTypeNumeric, roleName))
        return false;
    s.matrix.listed++;
    s.matrix.vars[std::size_t(s.matrix.listed)] = info;
    combo.Append(s.VarName(n), n);
    return true;
}

void AddHighlightedIndependents(VarSelection& s, ComboControl& combo, int most,
                                const char* fullMessage) {
    const std::vector<int> rows = s.listBox ? s.listBox->Highlighted() : std::vector<int>{};
    if (rows.empty()) ReportMessage("Please highlight variable(s) first.", "No Selection");
    for (int row : rows) {
        if (s.matrix.listed >= most) {
            ReportMessage(fullMessage);
            return;
        }
        if (!AddToMain(s, combo, s.listBox->ItemData(row), kTypeNumeric, 0)) return;
    }
}

}  // namespace tb
