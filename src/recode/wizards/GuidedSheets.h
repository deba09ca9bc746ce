// The guided recodes of one or two variables: the transformation (z-score, square, cube, log,
// square root, reciprocal), rank/percentile, rate and time-series wizards, with their
// launchers. Their pages share a variable picker, a preview page (name, decimals, description
// and the case-by-case grid) and an End page.
#pragma once

#include <array>
#include <functional>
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
#include "recode/wizards/CustomSheet.h"
#include "recode/wizards/GuidedRules.h"
#include "recode/wizards/RecodeGridSource.h"
#include "recode/wizards/RecodeLaunch.h"
#include "shell/VarSelection.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tb {

class DescriptionText;
class LabelGrid;
class LabelText;
class LineEditText;
class ListWidgetControl;

// The variable list (1012) with Search (1013) and Full List (1014), the prompt (1017), the
// "->" button (1028), the entry box (1016) and the Variable Description box (1027).
class RecodeVarPicker : public QWidget {
    Q_OBJECT
public:
    RecodeVarPicker(RecodeWizardContext& c, const QString& prompt, std::string role,
                    QWidget* parent = nullptr);
    ~RecodeVarPicker() override;

    // Binds the list and description to this picker and fills the list (each activation).
    void Activate();
    // Shows variable n in the entry box.
    void ShowVariable(int n);
    // The entry resolved and checked as numeric (messages shown); 0 with `info` filled when
    // it may be used as far as the entry goes, else -1.
    int Resolve(VarInfo& info);
    void SetChoosable(bool on);
    QLineEdit* Entry() const { return entry_; }

private:
    void OnArrow();

    RecodeWizardContext& c_;
    std::string role_;
    VarSelection block_;
    QLabel* caption_;
    QLabel* prompt_;
    QListWidget* list_;
    QPushButton* search_;
    QPushButton* full_;
    QPushButton* arrow_;
    QLineEdit* entry_;
    QPlainTextEdit* description_;
    std::unique_ptr<ListWidgetControl> listControl_;
    std::unique_ptr<DescriptionText> descriptionControl_;
    std::unique_ptr<LabelText> captionControl_;
};

// A first page: the source variable picked (role `role`) beside the page's own choices, which
// the page lays out with the picker.
class GuidedVarPage : public WizardPage {
    Q_OBJECT
public:
    RecodeVarPicker* Picker() const { return picker_; }

protected:
    GuidedVarPage(RecodeWizardContext& c, int templateId, const QString& caption,
                  const QString& prompt, const char* role, QWidget* parent);

    RecodeWizardContext& c_;
    RecodeVarPicker* picker_;
};

// Name (1209), decimals (1303), description (1027) and the preview grid (1208). The page keeps
// the recode's missing labels in force while it shows.
class GuidedPreviewPage : public WizardPage {
    Q_OBJECT
public:
    GuidedPreviewPage(RecodeWizardContext& c, int templateId, const QString& caption,
                      bool decimals, QWidget* parent = nullptr);
    ~GuidedPreviewPage() override;

    void ReleaseLabels() { labels_.reset(); }
    bool HoldsLabels() const { return labels_.has_value(); }
    LabelGrid* Preview() const { return grid_; }
    RecodeGridSource* Source() const { return source_.get(); }

    // Back releases the labels.
    int OnWizardBack() override;

protected:
    void HoldLabels();
    // Lays the grid out: one row per case, the result in column 0 under the name box's text
    // (or "New Variable"), `columns` (variable numbers) after it under their names.
    void SetupGrid(const std::vector<std::int32_t>& columns, std::unique_ptr<RecodeGridSource> source);
    void Redraw();
    void ShowTexts();
    std::string SelectionName(std::int32_t v) const;
    // For a page without name and description: those boxes hidden, column 0 under `heading`.
    void HideNaming(const char* heading);
    // Name checks of Next: empty, taken (with `takenCaption`) or invalid keep the page.
    bool AcceptName(const char* takenCaption);
    void OnDecimalsEdited();
    void OnNameEdited();

    RecodeWizardContext& c_;
    QLineEdit* name_;
    QLineEdit* decimals_ = nullptr;
    QPlainTextEdit* description_;
    QLabel* gridCaption_;
    QWidget* extra_;  // the page's own controls, above the grid
    LabelGrid* grid_;
    std::unique_ptr<RecodeGridSource> source_;
    std::optional<MissingLabelScope> labels_;
    bool textsLoaded_ = false;
    std::vector<QWidget*> naming_;
    std::string fixedHeading_;
};

// The preview of a recode of one source (the transformation and the rank): on activation the
// target becomes a float, the description is made by `describe` from the source's name (the
// settings it needs are checked or computed there), and the grid shows the source. Next takes
// the typed decimals, checks the name (a taken one said under `takenCaption`) and lists the
// source alone.
class OneSourcePreview : public GuidedPreviewPage {
    Q_OBJECT
public:
    using Describe = std::function<std::string(RecodeInfo& r, const std::string& sourceName)>;
    OneSourcePreview(RecodeWizardContext& c, int templateId, const QString& caption,
                     const char* takenCaption, Describe describe, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;

private:
    const char* takenCaption_;
    Describe describe_;
};

// The last page: the (possibly hidden) question whether to keep the recode.
class GuidedEnd : public WizardPage {
    Q_OBJECT
public:
    GuidedEnd(RecodeWizardContext& c, int templateId, const QString& caption, int* saveChoice,
              bool ask, QWidget* parent = nullptr);
    void OnSetActive() override;
    bool OnWizardFinish() override { return true; }

private:
    void ShowChoice();
    RecodeWizardContext& c_;
    int* save_;
    bool ask_;
    QLabel* text_;
    QLabel* question_;
    QGroupBox* group_;
    QCheckBox* yes_;
    QCheckBox* no_;
};

class GuidedSheet : public WizardSheet {
    Q_OBJECT
public:
    GuidedSheet(RecodeWizardContext& c, QWidget* parent = nullptr);
    int saveChoice = 1;
    RecodeInfo& Recode() { return context_.r; }
    void done(int result) override;

protected:
    RecodeWizardContext context_;
    std::vector<GuidedPreviewPage*> previews_;
};

// The sheets of one variable: its page, the preview and the End page (captioned `finished`,
// asking whether to keep the recode when `ask`).
template <class First, class Preview, int EndTemplate>
class TwoStepSheet : public GuidedSheet {
public:
    static constexpr int kEndTemplate = EndTemplate;
    First* step1;
    Preview* step2;
    GuidedEnd* end;

protected:
    TwoStepSheet(RecodeWizardContext& c, const char* finished, bool ask, int width, QWidget* parent)
        : GuidedSheet(c, parent),
          step1(new First(context_)),
          step2(new Preview(context_)),
          end(new GuidedEnd(context_, EndTemplate, QString::fromLatin1(finished), &saveChoice, ask)) {
        AddPage(step1);
        AddPage(step2);
        AddPage(end);
        previews_.push_back(step2);
        resize(width, 620);
    }
};

// ---------------------------------------------------------------------------------------------
// Transformation

class ZSCOREP0 : public GuidedVarPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 241;
    ZSCOREP0(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;

private:
    std::array<QRadioButton*, 7> types_{};
};

struct ZSCOREP1 : OneSourcePreview {
    static constexpr int kTemplate = 242;
    explicit ZSCOREP1(RecodeWizardContext& c, QWidget* parent = nullptr);
};

struct ZscoreSheet : TwoStepSheet<ZSCOREP0, ZSCOREP1, 300> {
    explicit ZscoreSheet(RecodeWizardContext& c, QWidget* parent = nullptr);
};

// ---------------------------------------------------------------------------------------------
// Rank

class RankP0 : public GuidedVarPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 231;
    RankP0(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;

private:
    void OnStyle();
    std::array<QRadioButton*, 4> styles_{};
    std::array<QRadioButton*, 2> ties_{};
};

struct RankP1 : OneSourcePreview {
    static constexpr int kTemplate = 232;
    explicit RankP1(RecodeWizardContext& c, QWidget* parent = nullptr);
};

struct RankSheet : TwoStepSheet<RankP0, RankP1, 298> {
    explicit RankSheet(RecodeWizardContext& c, QWidget* parent = nullptr);
};

// ---------------------------------------------------------------------------------------------
// Rate

// Numerator (slot 0) or denominator (slot 1) with its unit.
class RateVarPage : public GuidedVarPage {
    Q_OBJECT
public:
    RateVarPage(RecodeWizardContext& c, bool denominator, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    // The chosen variable (0 before one was accepted).
    std::int32_t chosen = 0;

private:
    int CheckedBase() const;
    std::int32_t& Base();
    bool denominator_;
    std::array<QRadioButton*, 7> bases_{};
};

class RateP2 : public GuidedPreviewPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 222;
    RateP2(RecodeWizardContext& c, RateVarPage& numerator, RateVarPage& denominator,
           QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    QSpinBox* Exponent() const { return exponent_; }

private:
    void Rebuild();
    RateVarPage& numerator_;
    RateVarPage& denominator_;
    QSpinBox* exponent_;
    QLabel* interpretation_;
    QLabel* equation_;
    bool filling_ = false;
};

class RateP3 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 223;
    RateP3(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;

private:
    RecodeWizardContext& c_;
    QLineEdit* name_;
    QPlainTextEdit* description_;
    QLabel* equation_;
};

class RateSheet : public GuidedSheet {
    Q_OBJECT
public:
    static constexpr int kEndTemplate = 299;
    RateSheet(RecodeWizardContext& c, QWidget* parent = nullptr);
    RateVarPage* numerator;
    RateVarPage* denominator;
    RateP2* multiplier;
    RateP3* naming;
    GuidedEnd* end;
};

// ---------------------------------------------------------------------------------------------
// Time series

class TIMEP0 : public GuidedVarPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 370;
    TIMEP0(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;
    QRadioButton* Style(int style) const { return styles_[static_cast<std::size_t>(style - 1)]; }
    QSpinBox* Lag() const { return lag_; }

private:
    int CheckedStyle() const;
    void OnStyle();
    std::array<QRadioButton*, 8> styles_{};
    QSpinBox* lag_;
};

class TIMEP1 : public GuidedPreviewPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 372;
    TIMEP1(RecodeWizardContext& c, QWidget* parent = nullptr);
    void OnSetActive() override;
    // Next checks the name alone: the target keeps its storage and sources.
    int OnWizardNext() override;
};

struct TimeRecodeSheet : TwoStepSheet<TIMEP0, TIMEP1, 371> {
    explicit TimeRecodeSheet(RecodeWizardContext& c, QWidget* parent = nullptr);
};

// The launchers' common run: the recode prepared as a guided recode of `kind`, sheet S run
// modally with its save choice preset to 1, and the recode committed on Finish after
// `beforeCommit`.
int RunGuidedSheet(GuidedSheet& sheet, int& saveChoice);
template <class S>
int LaunchGuidedWizard(std::int32_t kind, DataSetFile& f, RecodeInfo& r,
                       const RecodeOutputBlock& tables, CaseMatrix& selection, std::int32_t v,
                       CTabulorDoc* doc, QWidget* parent, const BeforeCommit& beforeCommit,
                       bool* committed) {
    PrepareGuidedRecode(r, kind);
    const auto run = [&](int& save) {
        RecodeWizardContext context{f, r, selection, tables, doc};
        S sheet(context, parent);
        return RunGuidedSheet(sheet, save);
    };
    return LaunchRecodeWizard(f, r, selection, v, false, run, beforeCommit, committed);
}

// ---------------------------------------------------------------------------------------------
// Launchers: each prepares the recode (a new one, or r as LoadRecodeForEdit left it), runs its
// sheet modally and commits on Finish. 1 finished, 2 cancelled; *committed tells whether the
// variable was written.

int RunTransformWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                       CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc = nullptr,
                       QWidget* parent = nullptr, bool* committed = nullptr);
int RunRankWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                  CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc = nullptr,
                  QWidget* parent = nullptr, bool* committed = nullptr);
int RunRateWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                  CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc = nullptr,
                  QWidget* parent = nullptr, bool* committed = nullptr);
int RunTimeWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                  CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc = nullptr,
                  QWidget* parent = nullptr, bool* committed = nullptr);

}  // namespace tb
