// The sum/index wizard: Step 1 the combination style and the missing-data rule, Step 2 the
// items, Step 3 their correlations and Cronbach's alpha (flip and drop), Step 4 name,
// decimals, description and preview, and the finish page. RunSumWizard is its launcher.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/WizardSheet.h"
#include "recode/MissingLabels.h"
#include "recode/wizards/CustomSheet.h"
#include "recode/wizards/RecodePages.h"
#include "recode/wizards/SumRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace tb {

class LabelGrid;
class RecodeGridSource;
class SumSheet;
class WizardVarList;

// Step 1: style and missing rule.
class SumP1 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 225;
    SumP1(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;

    std::array<QRadioButton*, 4> styles{};
    std::array<QRadioButton*, 3> rules{};

private:
    RecodeWizardContext& c_;
};

// Step 2: the items.
class SumP0 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 224;
    SumP0(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;

    // "->": the highlighted variables after the last item.
    void AddHighlighted();
    void ClearAll();
    WizardVarList* variables;
    QComboBox* items;  // the listed items; its edit text is a name typed but not added
    QLineEdit* numbers;

protected:
    // Return on a name typed in the combo adds it and stays for the next; on an empty combo
    // it goes on to Next.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowItems();
    void OnNumbersEdited();
    // The name or number typed in the combo as one more item: 0 when nothing new is typed, 1
    // when it was added, -1 after the message that refused it.
    int TakeTyped();

    RecodeWizardContext& c_;
    QPlainTextEdit* description_;
    bool refreshSuspended_ = false;
};

// Step 3: correlations and alpha.
class SumP2 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 226;
    SumP2(RecodeWizardContext& c, SumCorrelationWork& work, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;

    void Flip();
    void Drop();
    QListWidget* list;
    LabelGrid* matrix;
    QLabel* alphaText;

private:
    void RefreshItemDisplay();
    void ShowDetails();

    RecodeWizardContext& c_;
    SumCorrelationWork& work_;
    std::vector<std::int32_t> listed_;  // the items' variables when the flags were last set
    QPlainTextEdit* description_;
};

// Step 4: name, decimals, description, preview.
class SumP3 : public RecodePreviewPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 280;
    SumP3(RecodeWizardContext& c, SumCorrelationWork& work, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

    QLineEdit* name;
    QLineEdit* decimals;
    QPlainTextEdit* description;

private:
    void OnDecimals();
    std::string Heading() const;

    SumCorrelationWork& work_;
};

class SumSheet : public WizardSheet {
    Q_OBJECT
public:
    SumSheet(RecodeWizardContext& c, QWidget* parent = nullptr);
    void done(int result) override;

    SumCorrelationWork work;
    SumP1* style;
    SumP0* itemsPage;
    SumP2* correlations;
    SumP3* naming;
    RecodeFinishPage* end;

private:
    RecodeWizardContext context_;
};

// The sum launcher: kind 3; a new recode starts with style 0, rule 0, no items and 2
// decimals; an edited one keeps its payload. After Finish the item count follows the
// selection. Returns 1 finished, 2 cancelled.
int RunSumWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                 CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc = nullptr,
                 QWidget* parent = nullptr, bool* committed = nullptr);

}  // namespace tb
