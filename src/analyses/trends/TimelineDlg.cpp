#include "analyses/trends/TimelineDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyses/trends/TimelineCompute.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/CommandIds.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SelectVariablesDlg.h"
#include "dialogs/SelectionSnapshot.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

constexpr int kChosenField = 1;

QString DateOf(const std::vector<std::string>& texts, float c) {
    const auto k = static_cast<std::size_t>(c);
    return c >= 1 && k < texts.size() ? FromCp1252(texts[k]) : QString();
}

}  // namespace

TimelineDlg::TimelineDlg(VarSelection& block, bool keepExisting, int dateFormat,
                         std::vector<std::string> dateTexts, float first, float last,
                         QWidget* parent)
    : VarListDialog(block, parent),
      rangeFirst(first),
      rangeLast(last),
      dateFormat_(dateFormat),
      dateTexts_(std::move(dateTexts)),
      snapshot_(std::make_unique<SelectionSnapshot>(block)) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    QPushButton* arrow = MakeArrow(kIdChosenArrow);
    chosen_ = Bind(new VarListCombo, kIdChosenList);
    auto* clearAll = Bind(new QPushButton(QStringLiteral("Clear &All")), kIdClearAll);
    clearAll->setAutoDefault(false);
    auto* range = new QGroupBox(QStringLiteral("Date Range (Optional)"));
    auto* rangeGrid = new QGridLayout(range);
    first_ = Bind(new QLineEdit, kIdTimelineFirst);
    last_ = Bind(new QLineEdit, kIdTimelineLast);
    rangeGrid->addWidget(new QLabel(QStringLiteral("First:")), 0, 0);
    rangeGrid->addWidget(first_, 0, 1);
    rangeGrid->addWidget(new QLabel(QStringLiteral("Last:")), 1, 0);
    rangeGrid->addWidget(last_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Select Variables")), 0, 1);
    grid->addWidget(arrow, 1, 0);
    grid->addWidget(chosen_, 1, 1);
    grid->addWidget(clearAll, 2, 1);
    grid->addWidget(range, 3, 1);
    grid->setRowStretch(4, 1);
    chosen_->setMinimumWidth(180);
    Build(FromCp1252(kTimelineCaption), area);

    block.mainLimit = kTimelineMaxVars;
    chosen_->kind = kRoleMain;
    chosen_->roleName = "Independent variable";
    chosen_->required = 1;
    chosen_->block = &block;
    chosen_->arrowId = kIdChosenArrow;
    chosen_->fieldNumber = kChosenField;
    OpenChosenList(block, chosen_->Control(), keepExisting);
    BindBlock();
    if (dateTexts_.size() > 1) {
        first_->setText(DateOf(dateTexts_, rangeFirst));
        last_->setText(DateOf(dateTexts_, rangeLast));
    }
    connect(arrow, &QPushButton::clicked, this, &TimelineDlg::OnArrow);
    connect(clearAll, &QPushButton::clicked, this, [this] {
        ClearChosenList(Block(), chosen_->Control());
        FocusRoleField();
    });
    block.focusField = kChosenField;
    FocusRoleField();
}

TimelineDlg::~TimelineDlg() = default;

void TimelineDlg::FocusRoleField() {
    chosen_->setFocus(Qt::OtherFocusReason);
}

void TimelineDlg::OnArrow() {
    AddHighlightedToList(Block(), chosen_->Control());
    Block().focusField = kChosenField;
    FocusOk();
}

void TimelineDlg::OnListDoubleClick() {
    OnArrow();
}

void TimelineDlg::OnOk() {
    LineEditText entry(chosen_->lineEdit());
    if (AcceptTypedVariable(Block(), entry) < 0) {
        FocusRoleField();
        return;
    }
    if (Block().matrix.listed < 1) {
        ReportMessage(kTimelineNoVariable);
        FocusRoleField();
        return;
    }
    if (dateTexts_.size() > 1) {
        std::string first = ToCp1252(first_->text());
        std::string last = ToCp1252(last_->text());
        const std::int32_t cases = static_cast<std::int32_t>(dateTexts_.size() - 1);
        const RangeCheck r =
            TimelineRange(dateFormat_, dateTexts_[1], first, last, cases, rangeFirst, rangeLast);
        if (r != RangeCheck::Ok) {
            (r == RangeCheck::EndOut ? last_ : first_)->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    accept();
}

void TimelineDlg::OnCancel() {
    snapshot_->Restore(Block());
    IdDialog::OnCancel();
}

bool TimelineDlg::OnPostedCommand(int id, std::intptr_t) {
    if (id != kCmdNextRoleField) return false;
    FocusOk();
    return true;
}

}  // namespace tb
