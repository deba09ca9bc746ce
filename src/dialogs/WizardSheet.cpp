#include "dialogs/WizardSheet.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "dialogs/VarEntryEdit.h"
#include "dialogs/VarListComboEdit.h"
#include "dialogs/WizardRules.h"
#include "grid/GridCtrl.h"
#include "platform/Reporter.h"
#include "shell/CommandIds.h"
#include "shell/DlgControlIds.h"
#include "shell/PostedEvent.h"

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
    // Return goes to the default button (Next or Finish) wherever the focus is: no button takes
    // it for having the focus, so Cancel never does after a message box hands the focus back.
    for (QPushButton* b : {back_, next_, finish_, cancel}) b->setAutoDefault(false);
    // Finish closes the wizard only when the page's handler agrees.
    connect(back_, &QPushButton::clicked, this, &WizardSheet::Back);
    connect(next_, &QPushButton::clicked, this, &WizardSheet::Next);
    connect(finish_, &QPushButton::clicked, this, &WizardSheet::Finish);
    connect(cancel, &QPushButton::clicked, this, &WizardSheet::reject);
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
    const bool finishing = (buttons & kWizFinish) != 0;
    QPushButton* shown = finishing ? finish_ : next_;
    QPushButton* hidden = finishing ? next_ : finish_;
    back_->setEnabled((buttons & kWizBack) != 0);
    next_->setEnabled((buttons & kWizNext) != 0);
    // The focus on the button that goes passes to the one that takes its place, never on to
    // Cancel.
    const bool handOver = hidden->hasFocus();
    shown->setVisible(true);
    if (handOver) shown->setFocus(Qt::OtherFocusReason);
    hidden->setVisible(false);
    hidden->setDefault(false);
    shown->setDefault(true);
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
        // Tab leaves a description or statement box for the next field, as in every other
        // field of the page; no stored text wants a tab character.
        for (QPlainTextEdit* box : page->findChildren<QPlainTextEdit*>())
            box->setTabChangesFocus(true);
        for (QTextEdit* box : page->findChildren<QTextEdit*>()) box->setTabChangesFocus(true);
        // Return is Next's or Finish's: a page's own button keeps it for having the focus
        // (as it has after its sub-dialog closes) only when it is left auto-default.
        for (QPushButton* b : page->findChildren<QPushButton*>()) b->setAutoDefault(false);
    }
    stack_->setCurrentWidget(page);
    setWindowTitle(page->Caption().isEmpty() ? caption_ : page->Caption());
    QWidget* before = focusWidget();
    page->OnSetActive();
    // Typing goes into the page: its first field, unless the page chose where itself. The
    // focus that the switch of pages left somewhere (a button, a read-only box) is no choice.
    // A page without fields leaves the focus with the buttons, where Return finds Next or
    // Finish.
    QWidget* focus = focusWidget();
    const bool chosen =
        focus && page->isAncestorOf(focus) && (focus != before || IsField(focus, page));
    if (!chosen) {
        if (QWidget* first = FirstField(page)) first->setFocus(Qt::TabFocusReason);
    }
}

QWidget* WizardSheet::NextEmptyRole(QWidget* from) const {
    WizardPage* page = ActivePage();
    if (!page || !from || !page->isAncestorOf(from)) return nullptr;
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        auto* role = qobject_cast<VarEntryEdit*>(w);
        if (role && page->isAncestorOf(role) && role->isEnabled() && role->isVisible() &&
            role->text().trimmed().isEmpty())
            return role;
        if (w == page) break;  // the chain has left the page's widgets behind
    }
    return nullptr;
}

bool WizardSheet::IsField(QWidget* w, QWidget* page) {
    return w->isEnabled() && w->isVisibleTo(page) && (w->focusPolicy() & Qt::TabFocus) &&
           !qobject_cast<QAbstractButton*>(w) && !w->property("readOnly").toBool();
}

QWidget* WizardSheet::FirstField(QWidget* page) {
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && IsField(w, page)) return w;
    return nullptr;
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

bool WizardSheet::ConfirmLeaving() {
    // On the finishing page the work stands ready; leaving loses it, so the user says so first.
    return finish_->isHidden() ||
           CurrentReporter().AskYesNo(kWizardDiscardQuestion, windowTitle().toStdString(),
                                      MsgAnswer::No);
}

void WizardSheet::reject() {
    if (ConfirmLeaving()) QDialog::reject();
}

bool WizardSheet::event(QEvent* e) {
    // An entry box that took its variable hands Return on to Next or Finish.
    if (e->type() == PostedEvent::EventType()) {
        const auto* posted = static_cast<const PostedEvent*>(e);
        if (posted->kind() == PostedEvent::Kind::Command && posted->id() == kCmdNextRoleField) {
            // A page of several roles goes on to its next empty one first, as the variable
            // dialogs do.
            if (QWidget* role = NextEmptyRole(focusWidget())) {
                role->setFocus(Qt::TabFocusReason);
                return true;
            }
            QPushButton* go = finish_->isHidden() ? next_ : finish_;
            if (!go->isEnabled()) return true;
            // Return in a list's box with nothing typed is the page's Return, as anywhere else
            // on the page: the list shows greyed in its box, so only moving the focus to Next
            // would look like nothing happened.
            if (posted->arg() == VarListComboEdit::kLeftEmpty)
                go->click();
            else
                go->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::event(e);
}

bool WizardSheet::InTypingGrid(QWidget* focus) const {
    WizardPage* page = ActivePage();
    for (QWidget* w = focus; w && page && w != page; w = w->parentWidget()) {
        if (auto* grid = dynamic_cast<GridCtrl*>(w)) return grid->TakesTyping();
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (view->editTriggers() == QAbstractItemView::NoEditTriggers) return false;
            // An open editor takes typing; else the current item must be one that can be typed
            // into: a list of choices keeps Qt's default edit triggers, yet none of its items
            // takes typing.
            return view != focus ||
                   (view->model() &&
                    view->model()->flags(view->currentIndex()).testFlag(Qt::ItemIsEditable));
        }
    }
    return false;
}

void WizardSheet::keyPressEvent(QKeyEvent* e) {
    // A code or label typed into a grid is followed by Return as in any table; taking it for
    // Next would leave the page with the rest of the table untouched.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && InTypingGrid(focusWidget())) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

int WizardSheet::exec() {
    if (pages_.empty()) return QDialog::Rejected;
    return QDialog::exec();
}

}  // namespace tb
