/*
 * Lets the user apply one arithmetic transformation to a single variable, in a choice page
 * followed by a preview page. The first page checks the source, puts it in slot 1 of the shared
 * selection and stores the type in the payload; the second page's callback turns these into a
 * description, computing statistics first for a Z-score. The header's kind is derived from the
 * payload's type, so the two have to be changed together.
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

// These are separate bits, set with |= and tested with a mask, not a rising step number: once both
// pages have been shown the two give 1 | 4 = 5.
constexpr int kPickerReady = 1;  // wizardStep bits of this wizard
constexpr int kPreviewReady = 4;

// Guarantees a payload of the right type, with Z-score as the starting choice, so callers need no
// null test.
TransformRecodeInfo& Transform(RecodeInfo& r) {
    if (!r.Payload<TransformRecodeInfo>()) {
        r.SetKind(kRecodeTransform);
        r.Payload<TransformRecodeInfo>()->type = kTransformZScore;
    }
    return *r.Payload<TransformRecodeInfo>();
}

}  // namespace

ZSCOREP0::ZSCOREP0(RecodeWizardContext& c, QWidget* parent)
    : GuidedVarPage(c, kTemplate, QStringLiteral("TRANSFORM VARIABLE: Step 1"),
                    QStringLiteral("Select Variable:"), "Variable", parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picker_, 1);
    auto* box = new QGroupBox(QStringLiteral("Transformation"));
    auto* grid = new QGridLayout(box);
    const char* names[] = {"Create Dummy Variables", "Z-Score", "Square", "Cube",
                           "Log (Natural)", "Square Root", "Reciprocal"};
    // Button i stands for type i + 1. Four buttons fill the first row and three the second: i = 5
    // goes to row 1, column 1.
    for (int i = 0; i < 7; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(names[i]));
        SetControlId(b, 1161 + i);
        types_[static_cast<std::size_t>(i)] = b;
        grid->addWidget(b, i / 4, i % 4);
    }
    // The dummy choice is shown but can't be picked here, which is why OnSetActive replaces that
    // type and OnWizardNext starts its search at index 1.
    types_[0]->setEnabled(false);
    layout->addWidget(box);
    layout->addWidget(AssignMissingButton(c_.r, this), 0, Qt::AlignLeft);
}

void ZSCOREP0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    RecodeInfo& r = c_.r;
    TransformRecodeInfo& t = Transform(r);
    // Runs before the type is used as an index; a value outside the selectable types falls back to
    // Z-score.
    if (t.type <= kTransformDummy || t.type > kTransformReciprocal) t.type = kTransformZScore;
    types_[static_cast<std::size_t>(t.type - 1)]->setChecked(true);
    picker_->Activate();
    // The stored source is shown on the first visit only, so coming Back doesn't put it over a
    // newer choice.
    if ((r.wizardStep & kPickerReady) == 0) {
        r.wizardStep |= kPickerReady;
        if (r.editMode != 0) picker_->ShowVariable(StoredSource(r));
    }
    picker_->Entry()->setFocus();
}

int ZSCOREP0::OnWizardNext() {
    RecodeInfo& r = c_.r;
    VarInfo info;
    if (picker_->Resolve(info) != 0) return -1;
    const std::string refusal = SourceRefusal(info, r.targetVar);
    if (!refusal.empty()) {
        ReportMessage(refusal);
        picker_->Entry()->setFocus();
        return -1;
    }
    // Written only once the source has passed its checks, so a refused variable never reaches the
    // preview through this page.
    c_.selection.vars[1] = info;
    c_.selection.listed = 1;
    TransformRecodeInfo& t = Transform(r);
    for (int i = 1; i < 7; ++i)
        if (types_[static_cast<std::size_t>(i)]->isChecked()) t.type = i + 1;
    // Keeps the header in step with the type just chosen.
    r.header.SetKind(TransformKind(t.type));
    return ZSCOREP1::kTemplate;
}

ZSCOREP1::ZSCOREP1(RecodeWizardContext& c, QWidget* parent)
    : OneSourcePreview(c, kTemplate, QStringLiteral("TRANSFORM VARIABLE: Step 2"), kZScoreCaption,
                       [&c](RecodeInfo& r, const std::string& name) {
                           r.wizardStep |= kPreviewReady;
                           TransformRecodeInfo& t = Transform(r);
                           // Statistics are needed for the Z-score alone and must precede the
                           // description, which is given t.mean and t.deviation. As t is a
                           // reference, it reads the payload as it stands after the call.
                           if (t.type == kTransformZScore)
                               ComputeTransformStats(c.f, r, c.selection.vars[1].number);
                           return TransformDescription(t.type, name, t.mean, t.deviation);
                       },
                       parent) {}

ZscoreSheet::ZscoreSheet(RecodeWizardContext& c, QWidget* parent)
    : TwoStepSheet(c, "TRANSFORM VARIABLE: FINISHED", false, 760, parent) {}

int RunTransformWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                       CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc, QWidget* parent,
                       bool* committed) {
    return LaunchGuidedWizard<ZscoreSheet>(
        kRecodeTransform, f, r, tables, selection, v, doc, parent,
        [](RecodeInfo& rec) {
            // Derives the header's kind from the payload again, and leaves the header alone if the
            // record holds no transform payload.
            if (const auto* t = rec.Payload<TransformRecodeInfo>())
                rec.header.SetKind(TransformKind(t->type));
        },
        committed);
}

}  // namespace tb
