#include "shell/VarSelection.h"

#include <algorithm>

#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "platform/CNumber.h"
#include "shell/CTabulorDoc.h"

namespace tb {

namespace {

// 1 when variable n carries phrases (the mark of variables a summary can describe). Old
// files have no such flag; their owners limit the list by its count instead.
bool HasAnalyzerMark(DataSetFile& f, int n) {
    if (f.header.Version() < 4) return true;
    VarInfo info;
    VarRecord rec;
    return GetVarRecord(f, info, rec, n) == 0 && rec.hasPhrases != 0;
}

std::string MatchCaption(int count) {
    return count < 2 ? std::string("Search: 1 match") : CFormat("Search: %d matches", count);
}

}  // namespace

int ItemListControl::FindData(int data) const {
    for (int i = 0; i < Count(); ++i)
        if (ItemData(i) == data) return i;
    return -1;
}

VarSelection::VarSelection() {
    matrix.Clear();
}

int VarSelection::NumVars() const {
    return dataSet ? dataSet->header.NumVars() : 0;
}

std::string VarSelection::VarName(int n) const {
    std::string name;
    if (dataSet && n >= 1) GetVarName(*dataSet, n, name);
    return name;
}

void VarSelection::FillVariableList() {
    if (!listBox || !dataSet) return;
    listBox->RemoveAll();
    if (shownCount == -1) shownCount = searchActive ? static_cast<int>(matches.size()) : NumVars();
    const bool marks = analyzerOnly || markAnalyzer;
    for (int i = 0; i < shownCount; ++i) {
        if (searchActive && i >= static_cast<int>(matches.size())) break;
        const int n = searchActive ? matches[static_cast<std::size_t>(i)] + 1 : i + 1;
        const bool marked = marks && HasAnalyzerMark(*dataSet, n);
        if (analyzerOnly && !marked) continue;
        std::string text = markAnalyzer && marked ? "*" : "";
        text += CFormat("%2d) %s", n, VarName(n).c_str());
        listBox->Append(text, n);
    }
    const int remembered = document ? document->lastVariable : 0;
    SelectVariable(remembered > 0 ? remembered : 1);
    shownVariable = -1;
    UpdateDescription();
    if (searchActive && listCaption)
        listCaption->SetText(MatchCaption(static_cast<int>(matches.size())));
}

void VarSelection::SelectVariable(int n) {
    if (!listBox || listBox->Count() == 0) return;
    int pos = 0;
    if (searchActive) {
        const int count = std::min<int>(static_cast<int>(matches.size()), listBox->Count());
        int below = -1;
        for (int i = 0; i < count; ++i) {
            const int v = matches[static_cast<std::size_t>(i)] + 1;
            if (v == n) {
                below = i;
                break;
            }
            if (v < n) below = i;
        }
        pos = std::max(below, 0);
    } else {
        pos = std::clamp(n - 1, 0, std::max(std::min(shownCount, listBox->Count()) - 1, 0));
    }
    currentVariable = listBox->ItemData(pos);
    listBox->SetCurrent(pos);
}

void VarSelection::UpdateDescription() {
    if (currentVariable == shownVariable) return;
    if (document) document->lastVariable = currentVariable;
    ShowDescription(currentVariable);
}

void VarSelection::ShowDescription(int n) {
    if (descriptionBox && dataSet) descriptionBox->SetText(BuildVarDescription(*dataSet, n));
    shownVariable = n;
}

void VarSelection::OnListSelChange() {
    if (!listBox) return;
    const int caret = listBox->Caret();
    if (caret < 0 || caret >= listBox->Count()) return;
    currentVariable = listBox->ItemData(caret);
    UpdateDescription();
}

int VarSelection::ShowHighlightedName(TextControl& window) const {
    if (!listBox || listBox->Count() == 0) return 1;
    int pos = listBox->Caret();
    if (pos < 0 || pos >= listBox->Count()) pos = 0;
    window.SetText(VarName(listBox->ItemData(pos)));
    return 1;
}

void VarSelection::ApplySearch(const std::vector<std::int16_t>& found, TextControl* caption) {
    matches.assign(found.begin(),
                   found.begin() + std::min<std::size_t>(found.size(), kMaxSearchMatches));
    searchActive = 1;
    shownCount = static_cast<int>(matches.size());
    if (caption) caption->SetText(MatchCaption(shownCount));
    FillVariableList();
}

void VarSelection::ShowFullList(TextControl* caption) {
    if (caption) caption->SetText("Variables");
    searchActive = 0;
    shownCount = -1;
    FillVariableList();
}

}  // namespace tb
