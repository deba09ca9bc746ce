/*
 * Builds a rate from a numerator, a denominator and a power-of-ten multiplier. Two instances of
 * one page class pick the variables and the units they are counted in. The preview page holds
 * references to both, copies their choices into selection slots 1 and 2 and writes a description,
 * and the naming page then lets the user edit it and checks the name. The multiplier is stored as
 * an exponent with its sign turned round, so 1000 is kept as -3. Progress in wizardStep decides
 * whether stored choices are loaded or the user's own kept.
 */
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "datastore/VarInfo.h"
#include "datastore/NameCache.h"
#include "datastore/VarNames.h"
#include "dialogs/WizardRules.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/GuidedRules.h"
#include "recode/wizards/GuidedSheets.h"
#include "recode/wizards/RecodeDialogs.h"
#include "recode/wizards/RecodeLaunch.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {
namespace {

constexpr int kNumeratorTemplate = 220;
constexpr int kDenominatorTemplate = 221;

// As a side effect, a recode without a rate payload is switched to the rate kind.
RateRecodeInfo& Rate(RecodeInfo& r) {
    if (!r.Payload<RateRecodeInfo>()) r.SetKind(kRecodeRate);
    return *r.Payload<RateRecodeInfo>();
}

// Shows the multiplier 10^value; its up arrow raises the multiplier (lowers the exponent).
class MultiplierSpin : public QSpinBox {
public:
    MultiplierSpin() {
        setRange(-5, 5);
        setMinimumWidth(110);
    }

protected:
    QString textFromValue(int value) const override {
        // Negative powers need as many decimals as their size: -3 prints "0.001" with three, while
        // 2 prints "100" with none.
        return QString::fromStdString(CFormat("%.*f", value >= 0 ? 0 : -value, std::pow(10.0, value)));
    }
    // Typed text is rounded to the nearest power of ten: 0.001 gives -3, and 500, whose logarithm
    // is about 2.7, gives 3 and so becomes 1000. Zero, negative or unreadable text gives 0, a
    // multiplier of 1.
    int valueFromText(const QString& text) const override {
        const double v = text.toDouble();
        return v > 0 ? static_cast<int>(std::lround(std::log10(v))) : 0;
    }
    // The spin box's own check expects a whole number from -5 to 5 and would turn down texts such
    // as "0.001" or "1000", so all text is let through to valueFromText.
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
};

// Column 3 shows the multiplier of every case.
class RateGridSource : public RecodeGridSource {
public:
    using RecodeGridSource::RecodeGridSource;
    // Must be set before the grid asks for cells; while it is null, column 3 falls back to the
    // base class.
    RecodeInfo* recode = nullptr;
    int GetCell(int col, int row, GridCell& cell) override {
        if (col == 3 && recode) {
            const RateRecodeInfo& rate = Rate(*recode);
            // A positive exponent means a fraction and needs that many decimals: exponent 3 shows
            // 0.001. Zero and negative exponents give whole numbers.
            cell.SetDecimals(rate.exponent >= 1 ? rate.exponent : 0);
            cell.SetNumber(RateMultiplier(rate.exponent));
            return 0;
        }
        return RecodeGridSource::GetCell(col, row, cell);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Numerator and denominator

RateVarPage::RateVarPage(RecodeWizardContext& c, bool denominator, QWidget* parent)
    : GuidedVarPage(c, denominator ? kDenominatorTemplate : kNumeratorTemplate,
                    denominator ? QStringLiteral("RATE RECODE: Step 2") : QStringLiteral("RATE RECODE: Step 1"),
                    denominator ? QStringLiteral("Select Denominator:") : QStringLiteral("Select Numerator:"),
                    denominator ? "Denominator" : "Numerator", parent),
      denominator_(denominator) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picker_, 1);
    auto* box = new QGroupBox(denominator ? QStringLiteral("The denominator is counted")
                                          : QStringLiteral("The numerator is counted"));
    auto* grid = new QGridLayout(box);
    const char* names[] = {"in actual numbers (1s)", "in 10s", "in 100s", "in 1,000s",
                           "in 10,000s", "in 100,000s", "in 1,000,000s"};
    // The button's index is the power of ten it stands for, so index 3 is "in 1,000s". Four go in
    // the first row and three in the second.
    for (int i = 0; i < 7; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(names[i]));
        SetControlId(b, 1161 + i);
        bases_[static_cast<std::size_t>(i)] = b;
        grid->addWidget(b, i / 4, i % 4);
    }
    layout->addWidget(box);
    if (!denominator) {
        layout->addWidget(AssignMissingButton(c_.r, this), 0, Qt::AlignLeft);
    }
}

// Returns a reference so that the same call reads and assigns this page's base, leaving the other
// page's alone.
std::int32_t& RateVarPage::Base() {
    RateRecodeInfo& rate = Rate(c_.r);
    return denominator_ ? rate.denominatorBase : rate.numeratorBase;
}

int RateVarPage::CheckedBase() const {
    for (int i = 0; i < 7; ++i)
        if (bases_[static_cast<std::size_t>(i)]->isChecked()) return i;
    return 0;
}

void RateVarPage::OnSetActive() {
    Sheet()->SetWizardButtons(denominator_ ? kWizBack | kWizNext : kWizNext);
    RecodeInfo& r = c_.r;
    bases_[static_cast<std::size_t>(std::clamp(Base(), 0, 6))]->setChecked(true);
    picker_->Activate();
    // The numerator page is new at step 0 and the denominator page at step 1. Each loads its
    // stored source at that moment only; someone returning from the preview, with the step at 3,
    // keeps the variable already picked.
    const int own = denominator_ ? 1 : 0;
    if (r.wizardStep == own) {
        r.wizardStep = own + 1;
        if (r.editMode != 0) picker_->ShowVariable(StoredSource(r, own));
    }
    picker_->Entry()->setFocus();
}

// Only a source after the target is refused before the base is saved. With an unresolved name or
// another refusal the page stays open too, but the checked unit has been stored by then.
int RateVarPage::OnWizardNext() {
    VarInfo info;
    const bool ok = picker_->Resolve(info) == 0;
    const std::string refusal = ok ? SourceRefusal(info, c_.r.targetVar) : std::string();
    if (refusal == kSourceAfterTargetMessage) {
        ReportMessage(refusal);
        picker_->Entry()->setFocus();
        return -1;
    }
    Base() = CheckedBase();
    if (!ok) return -1;
    if (!refusal.empty()) {
        ReportMessage(refusal);
        picker_->Entry()->setFocus();
        return -1;
    }
    // The preview page reads this number through its reference to the page, which is how the
    // choice reaches the selection.
    chosen = info.number;
    return 0;
}

int RateVarPage::OnWizardBack() {
    // OnSetActive checks the button from the stored base, so a unit picked here would be lost on
    // returning if Back didn't save it.
    if (denominator_) Base() = CheckedBase();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Multiplier and preview

RateP2::RateP2(RecodeWizardContext& c, RateVarPage& numerator, RateVarPage& denominator,
               QWidget* parent)
    : GuidedPreviewPage(c, kTemplate, QStringLiteral("RATE RECODE: Step 3"), true, parent),
      numerator_(numerator),
      denominator_(denominator) {
    HideNaming("RATE");
    auto* grid = new QGridLayout(extra_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Multiplier:")), 0, 0);
    exponent_ = new MultiplierSpin;
    SetControlId(exponent_, 1139);
    grid->addWidget(exponent_, 0, 1);
    interpretation_ = new QLabel;
    SetControlId(interpretation_, 1223);
    equation_ = new QLabel;
    SetControlId(equation_, 1225);
    grid->addWidget(interpretation_, 1, 0, 1, 3);
    grid->addWidget(equation_, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    connect(exponent_, &QSpinBox::valueChanged, this, [this](int value) {
        // Filling the box from code also sends valueChanged; the guard keeps that from counting as
        // the user's change.
        if (filling_) return;
        RateRecodeInfo& rate = Rate(c_.r);
        // The box holds the power and the recode its negative: 3, shown as 1000, is stored as
        // exponent -3.
        rate.exponent = std::clamp(-value, -5, 5);
        rate.multiplier = static_cast<float>(RateMultiplier(rate.exponent));
        Rebuild();
        Redraw();
    });
}

// Refreshes the texts and also overwrites the target's description, which the naming page starts
// from. Changing the multiplier or returning to this page therefore replaces a description edited
// at Step 4.
void RateP2::Rebuild() {
    RecodeInfo& r = c_.r;
    const RateRecodeInfo& rate = Rate(r);
    const std::string num = SelectionName(numerator_.chosen);
    const std::string den = SelectionName(denominator_.chosen);
    interpretation_->setText(FromCp1252(
        RateInterpretation(rate.exponent, rate.numeratorBase, rate.denominatorBase, num, den)));
    equation_->setText(FromCp1252(RateEquation(rate.exponent, num, den)));
    r.target.description =
        RateDescription(rate.exponent, rate.numeratorBase, rate.denominatorBase, num, den) +
        MissingWarning(r.header, r.missingAssigned);
}

void RateP2::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    // The labels held here are released by both OnWizardBack and OnWizardNext; a new way off the
    // page would have to do the same.
    HoldLabels();
    SetFloatTarget(r.target.record, r.target.record.width);
    decimals_->setText(QString::number(r.target.record.width));
    RateRecodeInfo& rate = Rate(r);
    // Brings a stored exponent into the spin box's range first, so that payload, multiplier and
    // display agree.
    rate.exponent = std::clamp(rate.exponent, -5, 5);
    rate.multiplier = static_cast<float>(RateMultiplier(rate.exponent));
    filling_ = true;
    exponent_->setValue(-rate.exponent);
    filling_ = false;
    // Filled at each activation, because the user may have gone back and chosen other variables.
    for (int slot = 1; slot <= 2; ++slot) {
        VarInfo info;
        GetVarInfo(c_.f, info, slot == 1 ? numerator_.chosen : denominator_.chosen);
        c_.selection.vars[static_cast<std::size_t>(slot)] = info;
    }
    c_.selection.listed = 2;
    r.sourceName = SelectionName(numerator_.chosen);
    // The recode is attached before ownership of the source moves to SetupGrid. The 0 in the list
    // stands for the third column, which has no variable and is supplied by RateGridSource.
    auto source = std::make_unique<RateGridSource>(c_.f, r, c_.selection, c_.tables);
    source->recode = &r;
    SetupGrid({numerator_.chosen, denominator_.chosen, 0}, std::move(source));
    grid_->SetCellText(3, -1, "Multiplier");
    Rebuild();
    r.wizardStep = 3;
    grid_->setFocus();
}

int RateP2::OnWizardBack() {
    ReleaseLabels();
    return 0;
}

int RateP2::OnWizardNext() {
    OnDecimalsEdited();
    ReleaseLabels();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Name and description

RateP3::RateP3(RecodeWizardContext& c, QWidget* parent)
    : WizardPage(kTemplate, QStringLiteral("RATE RECODE: Step 4"), parent), c_(c) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Please enter the name of the variable:")), 0, 0);
    name_ = new QLineEdit;
    SetControlId(name_, 1209);
    name_->setMaxLength(10);
    name_->setMaximumWidth(140);
    grid->addWidget(name_, 0, 1);
    equation_ = new QLabel;
    SetControlId(equation_, 1225);
    grid->addWidget(equation_, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Variable Description:")), 2, 0, 1, 3);
    description_ = new QPlainTextEdit;
    SetControlId(description_, 1027);
    grid->addWidget(description_, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        // The description keeps at most 256 characters.
        const QString text = description_->toPlainText();
        // setPlainText fires textChanged again, but by then the text is within the limit, so the
        // handler re-enters just once.
        if (text.size() > 256) description_->setPlainText(text.left(256));
    });
}

void RateP3::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    // The stored name is filled in on the first visit of an edit only. Later visits find step 4
    // and keep what the user typed.
    if (r.editMode != 0 && r.wizardStep < 4) name_->setText(FromCp1252(r.target.name));
    r.wizardStep = std::max(r.wizardStep, 4);
    const RateRecodeInfo& rate = Rate(r);
    const std::string den =
        c_.selection.listed >= 2 ? VarNameOf(c_.f, c_.selection.vars[2].number) : std::string();
    equation_->setText(FromCp1252(RateEquation(rate.exponent, r.sourceName, den)));
    description_->setPlainText(FromCp1252(r.target.description));
    name_->setFocus();
}

int RateP3::OnWizardNext() {
    RecodeInfo& r = c_.r;
    // The name is trimmed first, so one made of spaces ends up empty and gets the message asking
    // for a name. The description is tested only if the name passed.
    const auto storedName = StorableText(name_->text().trimmed(), name_);
    const auto storedDescription =
        storedName ? StorableText(description_->toPlainText(), description_) : std::nullopt;
    if (!storedDescription) return -1;
    const std::string& name = *storedName;
    if (name.empty()) {
        ReportMessage(kMustNameMessage, kRecodeCaption);
        name_->setFocus();
        return -1;
    }
    c_.selection.listed = 2;
    const int owner = ValidateVarName(c_.f, name);
    // 0 means that no variable has the name. The target's own number is accepted as well, so an
    // edited recode can keep its name.
    if (owner == 0 || owner == r.targetVar) {
        r.target.name = name;
        std::string description = *storedDescription;
        // The box limits the length in Qt characters; this limits the stored text, whose length is
        // counted in bytes.
        if (description.size() > 256) description.resize(256);
        r.target.description = description;
        SetFloatTarget(r.target.record, r.target.record.width);
        return RateSheet::kEndTemplate;
    }
    // A positive number is another variable's. A negative one gets no message here, but the page
    // stays open in both cases.
    if (owner > 0) ReportMessage(kNameTakenMessage, kRecodeCaption);
    name_->setFocus();
    return -1;
}

RateSheet::RateSheet(RecodeWizardContext& c, QWidget* parent) : GuidedSheet(c, parent) {
    // The two variable pages must exist before the preview page, which takes references to them.
    numerator = new RateVarPage(context_, false);
    denominator = new RateVarPage(context_, true);
    multiplier = new RateP2(context_, *numerator, *denominator);
    naming = new RateP3(context_);
    end = new GuidedEnd(context_, kEndTemplate, QStringLiteral("RATE RECODE: FINISHED"),
                        &saveChoice, false);
    for (WizardPage* p : std::initializer_list<WizardPage*>{numerator, denominator, multiplier, naming, end})
        AddPage(p);
    previews_.push_back(multiplier);
    resize(760, 640);
}

int RunRateWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                  CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc, QWidget* parent,
                  bool* committed) {
    // The empty braces fill the place where the rank wizard passes its callback; a rate has no
    // such extra step.
    return LaunchGuidedWizard<RateSheet>(
        kRecodeRate, f, r, tables, selection, v, doc, parent, {}, committed);
}

}  // namespace tb
