/*
 * Lets the user pick one of eight time series recodes, then name the result and preview it. The
 * first page stores the style and lag in the recode's payload and puts the source variable, if the
 * style needs one, in slot 1 of the shared selection. The second page reads both back to build the
 * description, the target width and the preview columns, so it depends on the first page's Next
 * having run. Styles 6 to 8 work on a source variable; styles 1 to 5 work without one.
 */
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "datastore/VarInfo.h"
#include "dialogs/WizardRules.h"
#include "grid/LabelGrid.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "recode/wizards/GuidedRules.h"
#include "recode/wizards/GuidedSheets.h"
#include "recode/wizards/RecodeLaunch.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {
namespace {

constexpr char kTimeRole[] = "Variable for Recoding";

// Creates the payload on first use, starting at style 1, so callers can take the reference without
// testing for null. SetKind has to come first, because the second Payload call is dereferenced
// unchecked.
TimeRecodeInfo& Time(RecodeInfo& r) {
    if (!r.Payload<TimeRecodeInfo>()) {
        r.SetKind(kRecodeTime);
        r.Payload<TimeRecodeInfo>()->timeKind = 1;
    }
    return *r.Payload<TimeRecodeInfo>();
}

// Yields the date format, carried in numCategories, of the variable that names the cases. The
// result is 0 if there is no such variable, its information can't be read or it isn't stored as
// date text.
int CaseNameDateFormat(DataSetFile& f) {
    const std::int16_t v = f.header.CaseNameVar();
    VarInfo info;
    if (v <= 0 || GetVarInfo(f, info, v) != 0 ||
        info.kind != static_cast<std::int16_t>(StorageKind::DateText))
        return 0;
    return info.numCategories;
}

}  // namespace

TIMEP0::TIMEP0(RecodeWizardContext& c, QWidget* parent)
    : GuidedVarPage(c, kTemplate, QStringLiteral("TIME SERIES RECODE: Step 1"),
                    QStringLiteral("Select Variable:"), kTimeRole, parent) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("These recodes are designed for use with time series analysis.")));
    const char* names[] = {"Trend", "Quadratic Trend", "Cubic Trend", "Seasonal (Months)",
                           "Seasonal (Quarters)", "Lag ", "First difference", "Log difference"};
    auto* plain = new QGroupBox;
    auto* plainLayout = new QVBoxLayout(plain);
    auto* based = new QGroupBox;
    auto* basedLayout = new QGridLayout(based);
    basedLayout->addWidget(new QLabel(QStringLiteral("The following recodes are based on an existing variable.  ")), 0, 0, 1, 2);
    lag_ = new QSpinBox;
    SetControlId(lag_, 1067);
    lag_->setMinimumWidth(80);
    // One choice among the eight, across both boxes.
    auto* group = new QButtonGroup(this);
    // Index i stands for style i + 1 and control id 1161 + i. The first five buttons go in the
    // upper box; i = 5, 6 and 7 land on rows 1 to 3 of the lower one, which puts the lag box, at
    // row 1, beside "Lag ".
    for (int i = 0; i < 8; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(names[i]));
        group->addButton(b);
        SetControlId(b, 1161 + i);
        styles_[static_cast<std::size_t>(i)] = b;
        if (i < 5)
            plainLayout->addWidget(b);
        else
            basedLayout->addWidget(b, i - 4, 0);
        // The clicked signal fires for the user's choice but not for setChecked, so OnSetActive
        // has to set the picker and lag box itself.
        connect(b, &QRadioButton::clicked, this, &TIMEP0::OnStyle);
    }
    basedLayout->addWidget(lag_, 1, 1);
    left->addWidget(plain);
    left->addWidget(based);
    left->addStretch(1);
    layout->addLayout(left);
    layout->addWidget(picker_, 1);
}

int TIMEP0::CheckedStyle() const {
    for (int i = 0; i < 8; ++i)
        if (styles_[static_cast<std::size_t>(i)]->isChecked()) return i + 1;
    return 1;
}

void TIMEP0::OnStyle() {
    const int style = CheckedStyle();
    Time(c_.r).timeKind = style;
    picker_->SetChoosable(style >= 6);
    lag_->setEnabled(style == 6);
}

void TIMEP0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    RecodeInfo& r = c_.r;
    TimeRecodeInfo& t = Time(r);
    picker_->Activate();
    const bool first = r.wizardStep < 1;
    if (first) r.wizardStep = 1;
    // Keeps the array index in range: a stored 0 selects style 1, and a stored 12 selects style 8.
    const int style = std::clamp(t.timeKind, 1, 8);
    styles_[static_cast<std::size_t>(style - 1)]->setChecked(true);
    const int cases = c_.f.header.NumCases();
    // The range must be set before the value, since a spin box clamps to its current range. With
    // 120 cases a stored shift of -3 fits in -120 to 120, but the default minimum of 0 would turn
    // it into 0.
    lag_->setRange(-cases, cases);
    lag_->setValue(t.shift);
    const SeasonalChoices seasons = SeasonalChoicesFor(CaseNameDateFormat(c_.f));
    styles_[3]->setEnabled(seasons.months);
    styles_[4]->setEnabled(seasons.quarters);
    picker_->SetChoosable(style >= 6);
    lag_->setEnabled(style == 6);
    if (first && r.editMode != 0 && style > 3) picker_->ShowVariable(StoredSource(r));
    picker_->Entry()->setFocus();
}

int TIMEP0::OnWizardNext() {
    RecodeInfo& r = c_.r;
    TimeRecodeInfo& t = Time(r);
    // Style and shift are stored even if the page then refuses to advance. The picker is resolved
    // only for styles 6 and up, so an empty entry doesn't block a trend.
    t.timeKind = CheckedStyle();
    VarInfo info;
    const bool based = t.timeKind >= 6;
    const bool ok = !based || picker_->Resolve(info) == 0;
    std::string refusal = ok && based ? SourceRefusal(info, r.targetVar) : std::string();
    // This refusal leaves the selection as it was; other refusals are reported further down, after
    // the variable has been stored.
    const bool precision = refusal == kPrecisionSourceMessage;
    if (precision) ReportMessage(refusal);
    t.shift = lag_->value();
    if (!based) {
        // Step 2 tests listed, so a source left from an earlier pass must not stay counted.
        c_.selection.listed = 0;
        r.target.record.width = 0;
    } else if (ok && !precision) {
        c_.selection.vars[1] = info;
        c_.selection.listed = 1;
        r.target.record.width = info.width;
    }
    if (!ok || precision) return -1;
    if (!refusal.empty()) {
        ReportMessage(refusal);
        picker_->Entry()->setFocus();
        return -1;
    }
    return TIMEP1::kTemplate;
}

TIMEP1::TIMEP1(RecodeWizardContext& c, QWidget* parent)
    : GuidedPreviewPage(c, kTemplate, QStringLiteral("TIME SERIES RECODE: Step 2"), false, parent) {}

void TIMEP1::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    HoldLabels();
    const TimeRecodeInfo& t = Time(r);
    const bool based = t.timeKind >= 6 && c_.selection.listed >= 1;
    // A stored recode shows its saved texts the first time; otherwise the description is rebuilt
    // from the current style, shift and source.
    const bool firstEdit = r.editMode != 0 && !textsLoaded_;
    if (r.wizardStep < 2 && r.editMode == 0) r.wizardStep = 2;
    if (firstEdit) {
        ShowTexts();
        r.wizardStep = 2;
    } else {
        const std::string name = based ? SelectionName(c_.selection.vars[1].number) : std::string();
        description_->setPlainText(FromCp1252(TimeDescription(t.timeKind, t.shift, name)));
    }
    if (t.timeKind < 1 || t.timeKind > 8) ReportMessage(kTimeStyleMissing);
    SetFloatTarget(r.target.record, based ? c_.selection.vars[1].width : 0);
    std::vector<std::int32_t> columns;
    if (based) columns.push_back(c_.selection.vars[1].number);
    SetupGrid(columns, std::make_unique<RecodeGridSource>(c_.f, r, c_.selection, c_.tables));
}

int TIMEP1::OnWizardNext() {
    // The labels are let go before the name is checked and taken again if it is refused, because
    // the page then stays open.
    ReleaseLabels();
    if (!AcceptName(kTimeCaption)) {
        HoldLabels();
        return -1;
    }
    return TimeRecodeSheet::kEndTemplate;
}

TimeRecodeSheet::TimeRecodeSheet(RecodeWizardContext& c, QWidget* parent)
    : TwoStepSheet(c, "TIME SERIES RECODE: FINISHED", true, 820, parent) {}

int RunTimeWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                  CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc, QWidget* parent,
                  bool* committed) {
    return LaunchGuidedWizard<TimeRecodeSheet>(
        kRecodeTime, f, r, tables, selection, v, doc, parent,
        [](RecodeInfo& rec) { rec.missingAssigned = 0; }, committed);
}

}  // namespace tb
