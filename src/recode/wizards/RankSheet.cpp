/*
 * Guides the user through ranking the cases by one variable, either as ranks or as percentiles.
 * Step 1 stores the style and tie choice in the recode's rank payload and the source variable in
 * slot 1 of the selection. Step 2 builds the target's description from them for the preview. The
 * launcher supplies a callback that computes the ranks from that same slot, so Step 1 must have
 * accepted a variable before there is anything to rank.
 */
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "datastore/VarInfo.h"
#include "dialogs/WizardRules.h"
#include "grid/LabelGrid.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "recode/RecodeExecutor.h"
#include "recode/wizards/GuidedRules.h"
#include "recode/wizards/GuidedSheets.h"
#include "recode/wizards/RecodeDialogs.h"
#include "recode/wizards/RecodeLaunch.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {
namespace {

constexpr char kRankRole[] = "Variable for Ranking";

// Turns the recode into a rank recode if it has no rank payload yet, so a mere read can change its
// kind.
RankRecodeInfo& Rank(RecodeInfo& r) {
    if (!r.Payload<RankRecodeInfo>()) r.SetKind(kRecodeRank);
    return *r.Payload<RankRecodeInfo>();
}

}  // namespace

RankP0::RankP0(RecodeWizardContext& c, QWidget* parent)
    : GuidedVarPage(c, kTemplate, QStringLiteral("RANK RECODE: Step 1"),
                    QStringLiteral("Select Variable:"), kRankRole, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picker_, 1);
    auto* row = new QHBoxLayout;
    auto* styleBox = new QGroupBox(QStringLiteral("Ranking"));
    auto* styleLayout = new QVBoxLayout(styleBox);
    const char* styles[] = {"Rank from low to high.", "Rank from high to low.",
                            "Percentile (from low to high)", "Percentile (from high to low)"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(styles[i]));
        SetControlId(b, 1161 + i);
        styles_[static_cast<std::size_t>(i)] = b;
        styleLayout->addWidget(b);
        connect(b, &QRadioButton::clicked, this, &RankP0::OnStyle);
    }
    // The ties sit in a group box of their own because radio buttons exclude each other within one
    // parent; sharing a box with the styles would allow one choice among all six.
    auto* tieBox = new QGroupBox(QStringLiteral("Ties"));
    auto* tieLayout = new QVBoxLayout(tieBox);
    const char* ties[] = {"Tied cases assigned average of tied ranks.",
                          "Cases assigned lowest of tied ranks."};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(ties[i]));
        SetControlId(b, 1165 + i);
        ties_[static_cast<std::size_t>(i)] = b;
        tieLayout->addWidget(b);
    }
    tieLayout->addStretch(1);
    row->addWidget(styleBox);
    row->addWidget(tieBox);
    layout->addLayout(row);
    layout->addWidget(AssignMissingButton(c_.r, this), 0, Qt::AlignLeft);
}

// Ties matter for styles 0 and 1, the ranks, and are disabled for the percentiles 2 and 3.
void RankP0::OnStyle() {
    const bool rank = styles_[0]->isChecked() || styles_[1]->isChecked();
    for (QRadioButton* b : ties_) b->setEnabled(rank);
    // A percentile stored with no tie choice becomes a rank with average ties.
    if (rank && !ties_[0]->isChecked() && !ties_[1]->isChecked()) ties_[0]->setChecked(true);
}

void RankP0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    RecodeInfo& r = c_.r;
    RankRecodeInfo& rank = Rank(r);
    picker_->Activate();
    // The stored source is shown on the first visit only. Later visits have a higher wizardStep,
    // so the user's newer pick is not overwritten.
    if (r.wizardStep < 1) {
        r.wizardStep = 1;
        if (r.editMode != 0) picker_->ShowVariable(StoredSource(r));
    }
    styles_[static_cast<std::size_t>(std::clamp(rank.style, 0, 3))]->setChecked(true);
    // An auto-exclusive button that is checked can't be unchecked by code, so exclusivity is
    // lifted for a moment. This lets the page show no tie choice at all, as a stored value of 2
    // requires.
    for (QRadioButton* b : ties_) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    if (rank.ties == 0 || rank.ties == 1) ties_[static_cast<std::size_t>(rank.ties)]->setChecked(true);
    // setChecked sends no clicked signal, so OnStyle has not run and the tie buttons must be
    // enabled or disabled here.
    const bool rankStyle = rank.style < 2;
    for (QRadioButton* b : ties_) b->setEnabled(rankStyle);
    picker_->Entry()->setFocus();
}

// A source that lies after the target is refused before anything is stored. Any other failure
// still returns -1, but only after the style and ties have been saved.
int RankP0::OnWizardNext() {
    RecodeInfo& r = c_.r;
    VarInfo info;
    const bool ok = picker_->Resolve(info) == 0;
    const std::string refusal = ok ? SourceRefusal(info, r.targetVar) : std::string();
    if (ok && refusal == kSourceAfterTargetMessage) {
        ReportMessage(refusal);
        picker_->Entry()->setFocus();
        return -1;
    }
    RankRecodeInfo& rank = Rank(r);
    for (int i = 0; i < 4; ++i)
        if (styles_[static_cast<std::size_t>(i)]->isChecked()) rank.style = i;
    // Percentiles store 2, which matches neither tie button. For a rank, 1 means the lowest of the
    // tied ranks and 0 their average.
    if (rank.style >= 2)
        rank.ties = 2;
    else
        rank.ties = ties_[1]->isChecked() ? 1 : 0;
    if (!ok) return -1;
    if (!refusal.empty()) {
        ReportMessage(refusal);
        picker_->Entry()->setFocus();
        return -1;
    }
    // Sources count from slot 1, and the launcher's callback reads the variable from there.
    c_.selection.vars[1] = info;
    c_.selection.listed = 1;
    return RankP1::kTemplate;
}

RankP1::RankP1(RecodeWizardContext& c, QWidget* parent)
    : OneSourcePreview(c, kTemplate, QStringLiteral("RANK RECODE: Step 2"), kRankCaption,
                       [](RecodeInfo& r, const std::string& name) {
                           // The step is raised but never lowered, so going back and forth doesn't
                           // make the recode look less advanced.
                           if (r.wizardStep < 2) r.wizardStep = 2;
                           const RankRecodeInfo& rank = Rank(r);
                           if (rank.style < 0 || rank.style > 3) ReportMessage(kRankStyleMissing);
                           std::string text = RankDescription(rank.style, rank.ties, name);
                           // The stored description carries the missing-value warning, while the
                           // returned text leaves it out.
                           r.target.description = text + MissingWarning(r.header, r.missingAssigned);
                           return text;
                       },
                       parent) {}

RankSheet::RankSheet(RecodeWizardContext& c, QWidget* parent)
    : TwoStepSheet(c, "RANK RECODE: FINISHED", false, 760, parent) {}

int RunRankWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                  CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc, QWidget* parent,
                  bool* committed) {
    // The callback tests `listed` because slot 1 holds a source only after Step 1 has accepted
    // one; without it there is no variable to rank.
    return LaunchGuidedWizard<RankSheet>(
        kRecodeRank, f, r, tables, selection, v, doc, parent,
        [&f](RecodeInfo& rec) {
            // The ranks of every case, by logical case, for the executor.
            if (rec.selection && rec.selection->listed >= 1)
                RankRecode(f, rec, rec.selection->vars[1].number);
        },
        committed);
}

}  // namespace tb
