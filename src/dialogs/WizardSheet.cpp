#include "dialogs/WizardSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "shell/DlgControlIds.h"
#include "dialogs/WizardRules.h"

namespace tb {

QLabel* PageText(const char* text, QWidget* parent, int id) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    if (id) SetControlId(label, id);
    return label;
}

QPushButton* PageButton(const char* text, int id, QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    SetControlId(b, id);
    b->setAutoDefault(false);
    return b;
}

WizardPage::WizardPage(int templateId, const QString& caption, QWidget* parent)
    : QWidget(parent), templateId_(templateId), caption_(caption) {}

WizardSheet::WizardSheet(const QString& caption, QWidget* parent)
    : QDialog(parent), caption_(caption) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    // Back, Next (or Finish) and Cancel, in the order wizards show them.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    back_ = new QPushButton(QStringLiteral("< &Back"), this);
    next_ = new QPushButton(QStringLiteral("&Next >"), this);
    finish_ = new QPushButton(QStringLiteral("Finish"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {back_, next_, finish_, cancel}) buttons->addWidget(b);
    SetControlId(back_, kBackId);
    SetControlId(next_, kNextId);
    SetControlId(finish_, kFinishId);
    SetControlId(cancel, kIdCancel);
    // Finish closes the wizard only when the page's handler agrees.
    connect(back_, &QPushButton::clicked, this, &WizardSheet::Back);
    connect(next_, &QPushButton::clicked, this, &WizardSheet::Next);
    connect(finish_, &QPushButton::clicked, this, &WizardSheet::Finish);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);
    SetWizardButtons(kWizNext);
}

void WizardSheet::AddPage(WizardPage* page) {
    page->sheet_ = this;
    pages_.push_back(page);
    stack_->addWidget(page);
    if (active_ < 0) Activate(0);
}

void WizardSheet::SetWizardButtons(int buttons) {
    back_->setEnabled((buttons & kWizBack) != 0);
    next_->setEnabled((buttons & kWizNext) != 0);
    next_->setVisible((buttons & kWizFinish) == 0);
    finish_->setVisible((buttons & kWizFinish) != 0);
    (buttons & kWizFinish ? finish_ : next_)->setDefault(true);
}

WizardPage* WizardSheet::ActivePage() const {
    return active_ >= 0 ? pages_[static_cast<std::size_t>(active_)] : nullptr;
}

void WizardSheet::Activate(int index) {
    active_ = index;
    WizardPage* page = pages_[static_cast<std::size_t>(index)];
    if (!page->initialised_) {
        page->initialised_ = true;
        page->OnInitDialog();
    }
    stack_->setCurrentWidget(page);
    setWindowTitle(page->Caption().isEmpty() ? caption_ : page->Caption());
    page->OnSetActive();
}

namespace {

std::vector<int> TemplateIds(const std::vector<WizardPage*>& pages) {
    std::vector<int> ids;
    for (const WizardPage* p : pages) ids.push_back(p->TemplateId());
    return ids;
}

}  // namespace

void WizardSheet::Next() {
    WizardPage* page = ActivePage();
    if (!page || !next_->isEnabled()) return;
    const int to = WizardTargetIndex(page->OnWizardNext(), active_, +1, TemplateIds(pages_));
    if (to >= 0) Activate(to);
}

void WizardSheet::Back() {
    WizardPage* page = ActivePage();
    if (!page || !back_->isEnabled()) return;
    const int to = WizardTargetIndex(page->OnWizardBack(), active_, -1, TemplateIds(pages_));
    if (to >= 0) Activate(to);
}

void WizardSheet::Finish() {
    WizardPage* page = ActivePage();
    if (page && page->OnWizardFinish()) accept();
}

int WizardSheet::exec() {
    if (pages_.empty()) return QDialog::Rejected;
    return QDialog::exec();
}

}  // namespace tb
