#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarNames.h"
#include "dialogs/SelectionWidgets.h"
#include "dialogs/VarSearchHook.h"
#include "dialogs/WizardRules.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "recode/wizards/CustomRules.h"
#include "recode/wizards/GuidedRules.h"
#include "recode/wizards/GuidedSheets.h"
#include "recode/wizards/RecodePages.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {
namespace {

constexpr GridColor kResultColor = 0x0000C8;  // RGB(200, 0, 0)

}  // namespace

// ---------------------------------------------------------------------------------------------
// Variable picker

RecodeVarPicker::RecodeVarPicker(RecodeWizardContext& c, const QString& prompt, std::string role,
                                 QWidget* parent)
    : QWidget(parent), c_(c), role_(std::move(role)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    caption_ = WithControlId(new QLabel(QStringLiteral("Variable List")), 1011);
    grid->addWidget(caption_, 0, 0, 1, 2);
    list_ = WithControlId(new QListWidget, 1012);
    list_->setMinimumSize(200, 150);
    grid->addWidget(list_, 1, 0, 3, 2);
    search_ = WithControlId(new QPushButton(QStringLiteral("Search")), 1013);
    full_ = WithControlId(new QPushButton(QStringLiteral("Full List")), 1014);
    search_->setAutoDefault(false);
    full_->setAutoDefault(false);
    grid->addWidget(search_, 4, 0);
    grid->addWidget(full_, 4, 1);
    prompt_ = WithControlId(new QLabel(prompt), 1017);
    grid->addWidget(prompt_, 0, 2, 1, 2);
    arrow_ = WithControlId(new QPushButton, 1028);
    arrow_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    arrow_->setToolTip(QStringLiteral("->"));
    arrow_->setAutoDefault(false);
    grid->addWidget(arrow_, 1, 2);
    entry_ = WithControlId(new QLineEdit, 1016);
    entry_->setMaxLength(kEntryChars);
    entry_->setMinimumWidth(140);
    grid->addWidget(entry_, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Variable Description")), 5, 0, 1, 4);
    description_ = WithControlId(new QPlainTextEdit, 1027);
    description_->setReadOnly(true);
    description_->setMaximumHeight(90);
    grid->addWidget(description_, 6, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);

    listControl_ = std::make_unique<ListWidgetControl>(list_);
    descriptionControl_ = std::make_unique<DescriptionText>(description_);
    captionControl_ = std::make_unique<LabelText>(caption_);
    block_.dataSet = &c_.f;
    block_.document = c_.doc;

    connect(arrow_, &QPushButton::clicked, this, &RecodeVarPicker::OnArrow);
    connect(list_, &QListWidget::itemDoubleClicked, this, &RecodeVarPicker::OnArrow);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { block_.OnListSelChange(); });
    connect(search_, &QPushButton::clicked, this, [this] {
        RunVarSearch(block_, captionControl_.get(), this);
        full_->setEnabled(block_.searchActive != 0);
        entry_->setFocus();
    });
    connect(full_, &QPushButton::clicked, this, [this] {
        block_.ShowFullList(captionControl_.get());
        full_->setEnabled(false);
        entry_->setFocus();
    });
}

RecodeVarPicker::~RecodeVarPicker() = default;

void RecodeVarPicker::Activate() {
    block_.listBox = listControl_.get();
    block_.descriptionBox = descriptionControl_.get();
    block_.listCaption = captionControl_.get();
    if (block_.searchActive == 0) {
        block_.shownCount = -1;
        block_.FillVariableList();
    }
    search_->setEnabled(HasVarSearchDialog());
    full_->setEnabled(block_.searchActive != 0);
    entry_->setFocus();
}

void RecodeVarPicker::ShowVariable(int n) {
    if (n > 0 && n <= block_.NumVars()) entry_->setText(FromCp1252(block_.VarName(n)));
}

void RecodeVarPicker::OnArrow() {
    if (!entry_->isEnabled()) return;
    LineEditText text(entry_);
    block_.ShowHighlightedName(text);
    entry_->setFocus();
}

void RecodeVarPicker::SetChoosable(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{prompt_, arrow_, entry_}) w->setEnabled(on);
}

int RecodeVarPicker::Resolve(VarInfo& info) {
    LineEditText text(entry_);
    const int n = block_.ResolveEntry(text, role_, 0, true);
    if (n <= 0 || GetVarInfo(c_.f, info, n) != 0 || !CheckVarForRole(info, kTypeNumeric, role_)) {
        entry_->setFocus();
        return -1;
    }
    return 0;
}

GuidedVarPage::GuidedVarPage(RecodeWizardContext& c, int templateId, const QString& caption,
                             const QString& prompt, const char* role, QWidget* parent)
    : WizardPage(templateId, caption, parent),
      c_(c),
      picker_(new RecodeVarPicker(c, prompt, role)) {}

// ---------------------------------------------------------------------------------------------
// Preview page

GuidedPreviewPage::GuidedPreviewPage(RecodeWizardContext& c, int templateId,
                                     const QString& caption, bool decimals, QWidget* parent)
    : WizardPage(templateId, caption, parent), c_(c) {
    auto* grid = new QGridLayout(this);
    auto* nameLabel = new QLabel(QStringLiteral("Please enter the name of the variable:"));
    grid->addWidget(nameLabel, 0, 0);
    name_ = WithControlId(new QLineEdit, 1209);
    name_->setMaxLength(10);
    name_->setMaximumWidth(140);
    grid->addWidget(name_, 0, 1);
    if (decimals) {
        grid->addWidget(new QLabel(QStringLiteral("Decimal Digits:")), 0, 2);
        decimals_ = WithControlId(new QLineEdit, 1303);
        decimals_->setMaximumWidth(50);
        grid->addWidget(decimals_, 0, 3);
        connect(decimals_, &QLineEdit::editingFinished, this, &GuidedPreviewPage::OnDecimalsEdited);
    }
    auto* descriptionLabel = new QLabel(QStringLiteral("Variable Description:"));
    grid->addWidget(descriptionLabel, 1, 0, 1, 4);
    description_ = WithControlId(new QPlainTextEdit, 1027);
    naming_ = {nameLabel, name_, descriptionLabel, description_};
    description_->setMaximumHeight(70);
    grid->addWidget(description_, 2, 0, 1, 5);
    extra_ = new QWidget;
    grid->addWidget(extra_, 3, 0, 1, 5);
    gridCaption_ = new QLabel(QStringLiteral(
        "Results of the recode may be examined case by case (blanks indicate missing data):"));
    grid->addWidget(gridCaption_, 4, 0, 1, 5);
    grid_ = WithControlId(new LabelGrid, 1208);
    grid_->setMinimumSize(420, 180);
    grid->addWidget(grid_, 5, 0, 1, 5);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(4, 1);
    connect(name_, &QLineEdit::textChanged, this, &GuidedPreviewPage::OnNameEdited);
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        // The description keeps at most 256 characters.
        const QString text = description_->toPlainText();
        if (text.size() > 256) description_->setPlainText(text.left(256));
    });
}

GuidedPreviewPage::~GuidedPreviewPage() {
    grid_->SetDataSource(0);
}

void GuidedPreviewPage::HoldLabels() {
    if (!labels_) labels_.emplace(c_.f, c_.r.header);
}

void GuidedPreviewPage::SetupGrid(const std::vector<std::int32_t>& columns,
                                  std::unique_ptr<RecodeGridSource> source) {
    grid_->SetDataSource(0);
    source_ = std::move(source);
    SetupRecodePreview(*grid_, c_.f);
    grid_->SetNumberCols(static_cast<int>(columns.size()) + 1);
    grid_->SetColWidth(0, 200);
    // The new values stand out in red.
    GridCell result;
    grid_->GetColDefault(0, result);
    result.SetTextColor(kResultColor);
    grid_->SetColDefault(0, result);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int col = static_cast<int>(i) + 1;
        grid_->SetColWidth(col, 110);
        grid_->SetCellText(col, -1, columns[i] > 0 ? SelectionName(columns[i]) : std::string());
    }
    grid_->SetCellText(-1, -1, kCaseHeading);
    OnNameEdited();
    source_->SetColumns(columns);
    const int slot = grid_->AddDataSource(source_.get());
    grid_->SetDataSource(slot);
    if (name_->isVisible()) name_->setFocus();
}

std::string GuidedPreviewPage::SelectionName(std::int32_t v) const {
    return VarNameOf(c_.f, v);
}

void GuidedPreviewPage::Redraw() {
    if (source_) source_->Reset();
    grid_->RedrawAll();
}

void GuidedPreviewPage::ShowTexts() {
    if (c_.r.editMode != 0 && !textsLoaded_) {
        textsLoaded_ = true;
        name_->setText(FromCp1252(c_.r.target.name));
        description_->setPlainText(FromCp1252(c_.r.target.description));
    }
}

void GuidedPreviewPage::HideNaming(const char* heading) {
    for (QWidget* w : naming_) w->hide();
    fixedHeading_ = heading;
}

void GuidedPreviewPage::OnNameEdited() {
    const QString text = name_->text();
    if (!fixedHeading_.empty())
        grid_->SetCellText(0, -1, fixedHeading_);
    else
        grid_->SetCellText(0, -1, text.isEmpty() ? std::string(kNewVariableHeading) : ToCp1252(text));
    grid_->RedrawAll();
}

void GuidedPreviewPage::OnDecimalsEdited() {
    VarRecord& t = c_.r.target.record;
    const DecimalsEntry d = ReadDecimals(ToCp1252(decimals_->text()), t.width);
    t.width = d.decimals;
    if (d.refused) ReportMessage(kTooManyDecimalsMessage);
    decimals_->setText(QString::number(t.width));
    grid_->RedrawAll();
}

int GuidedPreviewPage::OnWizardBack() {
    ReleaseLabels();
    return 0;
}

OneSourcePreview::OneSourcePreview(RecodeWizardContext& c, int templateId, const QString& caption,
                                   const char* takenCaption, Describe describe, QWidget* parent)
    : GuidedPreviewPage(c, templateId, caption, true, parent),
      takenCaption_(takenCaption),
      describe_(std::move(describe)) {}

void OneSourcePreview::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    RecodeInfo& r = c_.r;
    HoldLabels();
    ShowTexts();
    const std::int32_t source = c_.selection.vars[1].number;
    SetFloatTarget(r.target.record, r.target.record.width);
    const std::string text = describe_(r, SelectionName(source)) +
                             MissingWarning(r.header, r.missingAssigned);
    description_->setPlainText(FromCp1252(text));
    decimals_->setText(QString::number(r.target.record.width));
    SetupGrid({source}, std::make_unique<RecodeGridSource>(c_.f, r, c_.selection, c_.tables));
}

int OneSourcePreview::OnWizardNext() {
    OnDecimalsEdited();
    ReleaseLabels();
    if (!AcceptName(takenCaption_)) {
        HoldLabels();
        return -1;
    }
    SetFloatTarget(c_.r.target.record, c_.r.target.record.width);
    c_.selection.listed = 1;
    return 0;
}

bool GuidedPreviewPage::AcceptName(const char* takenCaption) {
    const auto storedName = StorableText(name_->text().trimmed(), name_);
    const auto storedDescription =
        storedName ? StorableText(description_->toPlainText(), description_) : std::nullopt;
    if (!storedDescription) return false;
    const std::string& name = *storedName;
    if (name.empty()) {
        ReportMessage(kMustNameMessage, kRecodeCaption);
        name_->setFocus();
        return false;
    }
    const int owner = ValidateVarName(c_.f, name);
    if (owner == 0 || owner == c_.r.targetVar) {
        c_.r.target.name = name;
        std::string description = *storedDescription;
        if (description.size() > 256) description.resize(256);
        c_.r.target.description = description;
        return true;
    }
    if (owner > 0) ReportMessage(kNameTakenMessage, takenCaption);
    name_->setFocus();
    return false;
}

// ---------------------------------------------------------------------------------------------
// End page

GuidedEnd::GuidedEnd(RecodeWizardContext& c, int templateId, const QString& caption,
                     int* saveChoice, bool ask, QWidget* parent)
    : WizardPage(templateId, caption, parent), c_(c), save_(saveChoice), ask_(ask) {
    auto* layout = new QVBoxLayout(this);
    text_ = WithControlId(new QLabel, 1260);
    text_->setWordWrap(true);
    layout->addWidget(text_);
    question_ = WithControlId(new QLabel(QStringLiteral("Should recode information be saved with variable?")), 1355);
    layout->addWidget(question_);
    group_ = WithControlId(new QGroupBox, 1356);
    auto* row = new QHBoxLayout(group_);
    yes_ = WithControlId(new QCheckBox(QString::fromLatin1(ask ? "Yes " : "Yes")), 1276);
    no_ = WithControlId(new QCheckBox(QStringLiteral("No")), 1282);
    row->addWidget(yes_);
    row->addWidget(no_);
    row->addStretch(1);
    layout->addWidget(group_);
    layout->addStretch(1);
    connect(yes_, &QCheckBox::clicked, this, [this] {
        *save_ = 1;
        ShowChoice();
    });
    connect(no_, &QCheckBox::clicked, this, [this] {
        *save_ = 0;
        ShowChoice();
    });
}

void GuidedEnd::ShowChoice() {
    yes_->setChecked(*save_ == 1);
    no_->setChecked(*save_ != 1);
}

void GuidedEnd::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    const bool show = ask_ && c_.r.editMode == 0;
    question_->setVisible(show);
    group_->setVisible(show);
    if (!ask_)
        text_->setText(QString::fromLatin1(kFinishEndText));
    else
        text_->setText(QString::fromLatin1(show ? kTimeNewEndText : kTimeEditEndText));
    ShowChoice();
}

// ---------------------------------------------------------------------------------------------
// Sheet

int RunGuidedSheet(GuidedSheet& sheet, int& saveChoice) {
    sheet.saveChoice = 1;
    const int result = RunModal(sheet);
    saveChoice = sheet.saveChoice;
    return result == QDialog::Accepted ? kSheetFinished : kSheetCancelled;
}

GuidedSheet::GuidedSheet(RecodeWizardContext& c, QWidget* parent)
    : WizardSheet(QStringLiteral("THIS"), parent), context_(c) {}

void GuidedSheet::done(int result) {
    // However the wizard closes, the file's missing-data names are back.
    for (GuidedPreviewPage* p : previews_) p->ReleaseLabels();
    WizardSheet::done(result);
}

}  // namespace tb
