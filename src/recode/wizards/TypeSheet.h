// The typology wizard: Step 1 names the new variable and its categories, Step 2 takes two or
// three small categorical variables, Step 3 the new category of every combination of their
// categories, Step 4 previews the result. RunTypologyWizard is its launcher.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/WizardSheet.h"
#include "grid/GridCtrl.h"
#include "recode/MissingLabels.h"
#include "recode/wizards/CustomSheet.h"
#include "recode/wizards/RecodePages.h"
#include "recode/wizards/TypologyRules.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace tb {

class LabelGrid;
class RecodeGridSource;
class TypeSheet;
class WizardVarList;

// The combination grid: typing in the code column follows the typing rule, a click moves to
// the code column of its row.
class TypologyGrid : public GridCtrl {
public:
    explicit TypologyGrid(const TypologyCategories& categories, QWidget* parent = nullptr)
        : GridCtrl(parent), categories_(categories) {}
    int codeCol = 0;
    void CharTyped(int& ch, int typeResult) override;
    void CellClicked(int col, int row, int button, const GridRect& rect, GridPoint point,
                     int typeResult) override;

private:
    const TypologyCategories& categories_;
};

class TypeP0 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 227;
    TypeP0(RecodeWizardContext& c, TypeSheet& sheet, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;
    QLineEdit* name;
    QPlainTextEdit* description;
    LabelGrid* categories;

private:
    RecodeWizardContext& c_;
    TypeSheet& sheet_;
};

class TypeP1 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 228;
    TypeP1(RecodeWizardContext& c, TypeSheet& sheet, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;
    // "->" k: the highlighted variable into slot k (0-2).
    void Fill(int slot);
    void ClearAll();
    std::array<QLineEdit*, 3> entries{};
    WizardVarList* variables;

protected:
    // Return in a filled entry goes on to the next empty one; Next takes it otherwise.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Entered(int slot) const;
    RecodeWizardContext& c_;
    TypeSheet& sheet_;
    int current_ = 0;
    std::vector<int> last_;  // the variables chosen when the page was last left
};

class TypeP2a : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 303;
    TypeP2a(RecodeWizardContext& c, TypeSheet& sheet, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    TypologyGrid* grid;

private:
    void StoreCodes();
    RecodeWizardContext& c_;
    TypeSheet& sheet_;
    QLabel* name_;
    std::array<QLabel*, 9> lines_{};
};

class TypeP3 : public RecodePreviewPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 230;
    TypeP3(RecodeWizardContext& c, TypeSheet& sheet, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;

private:
    TypeSheet& sheet_;
};

class TypeSheet : public WizardSheet {
    Q_OBJECT
public:
    TypeSheet(RecodeWizardContext& c, QWidget* parent = nullptr);
    void done(int result) override;

    TypologyCategories categories;
    bool codesValid = false;
    std::vector<VarInfo> chosen;
    TypeP0* step1;
    TypeP1* step2;
    TypeP2a* step3;
    TypeP3* step4;
    RecodeFinishPage* end;

private:
    RecodeWizardContext context_;
};

// The typology launcher: kind 4, decimals 0; after Finish the new variable becomes 4-bit codes
// over the used categories with their labels. Returns 1 finished, 2 cancelled.
int RunTypologyWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                      CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc = nullptr,
                      QWidget* parent = nullptr, bool* committed = nullptr);

}  // namespace tb
