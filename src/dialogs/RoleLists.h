// The role kinds of the variable dialogs: where each kind's list is kept in the selection
// block, which types it takes and how many.
//
//  kind  list                                   type flags   limit
//  11    main list, entries 1..n                0            main-list limit (0: 50)
//  12    subset conditions                      (checked by the subset editor)
//  13    control list                           32           4
//  14    main list after entry 1                0            main-list limit (0: 50)
//  15    main list, numbered, dialog told       65           50
//  16    second list kept as the control list   0            50
//  17    main list, numbered, dialog told       65           1000
//  21    numbers (numbers mode) or main entries 0            50
#pragma once

#include "shell/VarSelection.h"

namespace tb {

inline constexpr int kRoleMain = 11;
inline constexpr int kRoleSubset = 12;
inline constexpr int kRoleControl = 13;
inline constexpr int kRoleAfterFirst = 14;
inline constexpr int kRoleNumbered = 15;
inline constexpr int kRoleSecond = 16;
inline constexpr int kRoleNumberedLong = 17;
inline constexpr int kRoleNumbers = 21;
// The dependent's entry box: a single variable resolved as typed.
inline constexpr int kRoleEntry = 10;

// The boxes of the dialogs with a dependent, independents and subset conditions, and the
// names their messages give the roles.
inline constexpr int kIdRoleDependent = 1016;
inline constexpr int kIdRoleSubsets = 1021;
inline constexpr int kIdRoleIndependents = 1022;
inline constexpr int kIdRoleDependentArrow = 1028;
inline constexpr int kIdRoleIndependentArrow = 1029;
inline constexpr int kIdRoleSubsetArrow = 1031;
inline constexpr int kIdRoleClearAll = 1042;
inline constexpr char kDependentName[] = "Dependent variable";
inline constexpr char kIndependentName[] = "Independent variable";
inline constexpr char kSubsetName[] = "Subset variable";

// Adds variable n to the role list of `kind` and raises its count when added. Kinds 15 and
// 17 then tell the dialog (message 1029), also after a refusal. 1 added, 0 not.
int AddToRole(VarSelection& s, ComboControl& combo, int kind, int n);

// Removes the combo's selected item from the role list of `kind` and lowers its count.
// 1 removed, 0 when there is no selection or it lies beyond the count.
int RemoveFromRole(VarSelection& s, ComboControl& combo, int kind);

// Delete All: when the combo is not empty, resets the count of the kind's list and empties
// the combo.
void ClearRole(VarSelection& s, ComboControl& combo, int kind);

// The role a box (a VarListCombo or a VarEntryEdit) takes in its dialog: kind, the name its
// messages use, its arrow and its 1-based field, on the dialog's selection block.
template <class Box>
void SetRole(Box& box, VarSelection& block, int kind, const char* name, int arrow, int field) {
    box.block = &block;
    box.kind = kind;
    box.roleName = name;
    box.arrowId = arrow;
    box.fieldNumber = field;
}

// How many variables the role list of `kind` holds.
int RoleCount(const VarSelection& s, int kind);

// A variable typed for a list of numeric independents: appended to the main list and to
// `combo` when CheckVarForRole lets it take the role `roleName` (said otherwise). The caller
// checks the list's room. False when it was refused.
bool AppendTypedNumeric(VarSelection& s, ComboControl& combo, int n, const char* roleName);

// The arrow of a list of numeric independents: the highlighted variables appended to the main
// list while it holds fewer than `most` ("Please highlight variable(s) first." when none is
// highlighted, `fullMessage` when the list is full; a refused variable ends the run).
void AddHighlightedIndependents(VarSelection& s, ComboControl& combo, int most,
                                const char* fullMessage);

}  // namespace tb
