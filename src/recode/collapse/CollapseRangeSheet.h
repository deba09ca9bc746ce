// Collapse By Range: step 1 takes the name, description and the table of ranges, step 2
// previews the counts, the last page writes the variable.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "dialogs/WizardSheet.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeInfo.h"
#include "recode/collapse/CollapseRange.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace tb {

class CTabulorDoc;
class CVSpell1;
class CollapseRangeSheet;

class CollapseRangeP1 : public WizardPage {
    Q_OBJECT
public:
    explicit CollapseRangeP1(CollapseRangeSheet& sheet);
    void OnInitDialog() override;
    // Puts the sheet's starting rows (a stored collapse's ranges) into the grid.
    void ShowStartRows();
    void OnSetActive() override;
    int OnWizardNext() override;

    QLineEdit* name = nullptr;
    QPlainTextEdit* description = nullptr;
    QTableWidget* grid = nullptr;
    QLabel* creating = nullptr;
    QLabel* sourceRange = nullptr;
    QCheckBox* spellCheck = nullptr;  // 1300 "Enable Spell Checking"
    CVSpell1* spell = nullptr;        // null without a usable dictionary

private:
    // The spelling control on the sheet's dictionary, or the switch off with the reason.
    void MakeSpellControl();
    CollapseRangeSheet& sheet_;
};

class CollapseRangeP2 : public WizardPage {
    Q_OBJECT
public:
    explicit CollapseRangeP2(CollapseRangeSheet& sheet);
    void OnSetActive() override;

    QTableWidget* grid = nullptr;
    QLabel* n = nullptr;
    QLabel* missing = nullptr;
    QLabel* originalMissing = nullptr;

private:
    CollapseRangeSheet& sheet_;
};

class CollapseRangeEnd : public WizardPage {
    Q_OBJECT
public:
    explicit CollapseRangeEnd(CollapseRangeSheet& sheet);
    void OnSetActive() override;
    bool OnWizardFinish() override;

private:
    CollapseRangeSheet& sheet_;
};

class CollapseRangeSheet : public WizardSheet {
    Q_OBJECT
public:
    // `spellingPath` is the document's dictionary (empty: no spell checking).
    CollapseRangeSheet(DataSetFile& f, const VarInfo& source, int newVar, std::string name,
                       std::string description, std::filesystem::path spellingPath = {},
                       QWidget* parent = nullptr);

    CollapseRangeP1* page1;
    CollapseRangeP2* page2;
    CollapseRangeEnd* endPage;

    DataSetFile& file;
    VarInfo source;
    int newVar;
    std::string name;
    std::string description;
    std::filesystem::path spellingPath;
    CollapseRanges ranges;
    CollapsePreview preview;
    // The variable Finish wrote, 0 before.
    int created = 0;
    bool Created() const { return created > 0; }

    // Editing stored collapse `r` (variable newVar): page 1 starts from its ranges and labels,
    // and Finish hands the new ranges and definition back in `r` for the caller to commit.
    void EditStored(RecodeInfo& r);
    RecodeInfo* editing = nullptr;
    std::vector<CollapseRangeRow> startRows;
};

// Edit Recode's launcher for a stored collapse: the sheet on the recode's ranges; Finish
// redefines variable v in place, keeping its record. The source is the selection's first
// variable. Returns kSheetFinished or kSheetCancelled.
int RunCollapseRangeWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                           CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc,
                           QWidget* parent, bool* committed);

}  // namespace tb
