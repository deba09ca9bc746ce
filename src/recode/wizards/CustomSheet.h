// The custom recode wizard: Step 1 names the variable and picks its type, a Step 2 page per
// type takes the statement (with its preview) and the target's storage, and the End page
// says whether the recode can be kept. RunCustomWizard is its launcher.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "dialogs/WizardSheet.h"
#include "recode/MissingLabels.h"
#include "recode/RecodeEngine.h"
#include "recode/RecodeInfo.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tb {

class CTabulorDoc;
class CVSpell1;
class LabelGrid;
class RecodeGridSource;

// What every page of a recode wizard shares: the data set, the recode, the wizard's chosen
// variables, the case-order tables and the document (for the Variables dialog; may be null).
struct RecodeWizardContext {
    DataSetFile& f;
    RecodeInfo& r;
    CaseMatrix& selection;
    const RecodeOutputBlock& tables;
    CTabulorDoc* doc = nullptr;
};

class CCustomSheet;

// Step 1: name, description, type, missing-data rule and missing categories.
class CCustomP0 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 278;
    CCustomP0(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;

protected:
    // Leaving the description with spelling on checks it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnMissingRule();

    RecodeWizardContext& c_;
    QLineEdit* name_;
    QPlainTextEdit* description_;
    QCheckBox* spelling_;
    CVSpell1* spell_ = nullptr;  // null without a usable dictionary
    bool checking_ = false;
    std::array<QRadioButton*, 3> types_{};
    QRadioButton* missingAsMissing_;
    QRadioButton* missingAsValue_;
    QLineEdit* missingValue_;
};

// The statement, its check and the preview, shared by the three Step 2 pages.
class CustomStepPage : public WizardPage {
    Q_OBJECT
public:
    CustomStepPage(RecodeWizardContext& c, int templateId, const QString& caption,
                   bool numeric, QWidget* parent = nullptr);
    ~CustomStepPage() override;

    // The check of button 1401: 0 when the statement was accepted.
    int CheckStatement();
    // The recode's missing labels leave (the file's names are back).
    void ReleaseLabels() { labels_.reset(); }
    bool HoldsLabels() const { return labels_.has_value(); }
    const VarRecord& Descriptor() const { return desc_; }
    LabelGrid* Preview() const { return preview_; }

protected:
    void HoldLabels();
    std::string StatementText() const;
    void ShowStatement();
    void StoreStatement();
    void SetupPreview();
    void OnStatementEdited();
    // Next on the text and date pages: true once the statement shown is the one that passed
    // its check; otherwise says why or checks it again, and the page stays.
    bool AcceptStatement();
    // The target as described, without labels; the End page follows.
    int EndWithoutLabels();
    // Back to Step 1: the statement is kept and checked again from `check` on.
    int BackToStart(int check);

    RecodeWizardContext& c_;
    bool numeric_;
    VarRecord desc_;
    int lastCheck_ = 1;
    std::string lastChecked_;
    QPlainTextEdit* statement_;
    LabelGrid* preview_;
    QWidget* controls_;  // the page's own controls, above the statement
    std::unique_ptr<RecodeGridSource> source_;
    std::vector<std::int32_t> varList_;
    std::optional<MissingLabelScope> labels_;
    bool previewReady_ = false;
    bool filling_ = false;
};

// Step 2 for a numeric target: decimals, bounds, range checking, precision, labels.
class CCustomP1N : public CustomStepPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 279;
    CCustomP1N(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

private:
    void OnBoundEdited(QLineEdit* box, float& bound);
    void OnRangeClicked();
    void OnPrecision();
    void OnDecimals();
    void ShowBounds();

    float minimum_ = kMissing, maximum_ = kMissing;
    int decimals_ = 0;
    QLineEdit* decimalsBox_;
    QLineEdit* minBox_;
    QLineEdit* maxBox_;
    QCheckBox* range_;
    QCheckBox* precision_;
    LabelGrid* labelGrid_;
};

// Step 2 for a text target: its width.
class CCustomP1A : public CustomStepPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 283;
    CCustomP1A(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

private:
    void ApplyWidth(int choice);
    void OnLength();

    std::array<QRadioButton*, 6> widths_{};
    QLineEdit* length_;
};

// Step 2 for a date target: its format.
class CCustomP1D : public CustomStepPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 282;
    CCustomP1D(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

private:
    void ApplyFormat(int code);
    std::vector<std::pair<QRadioButton*, int>> formats_;
};

// The End page every recode wizard shares: Finish accepts and the launcher commits.
class CCustomEnd : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 297;
    CCustomEnd(RecodeWizardContext& c, CCustomSheet& sheet, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override { return true; }

private:
    RecodeWizardContext& c_;
    CCustomSheet& sheet_;
    QLabel* text_;
};

class CCustomSheet : public WizardSheet {
    Q_OBJECT
public:
    CCustomSheet(RecodeWizardContext& c, QWidget* parent = nullptr);
    int saveChoice = 1;  // the End page's (hidden) "Yes"

    CCustomP0* step1;
    CCustomP1N* numeric;
    CCustomP1A* alpha;
    CCustomP1D* date;
    CCustomEnd* end;

    void done(int result) override;

private:
    RecodeWizardContext context_;
};

// The custom launcher: prepares the recode (PrepareCustomRecode), runs CCustomSheet through
// RunModal and commits on Finish (LaunchRecodeWizard). Returns 1 finished, 2 cancelled;
// *committed tells whether the variable was added.
int RunCustomWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                    CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc = nullptr,
                    QWidget* parent = nullptr, bool* committed = nullptr);

}  // namespace tb
