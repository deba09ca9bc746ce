/*
 * Shows one question of one case and passes what the user types or picks to run_, which holds the
 * answer until it is committed. ShowQuestion takes a fresh shown_ from the run and fills either
 * the list or one of the two edits; the other methods then rely on shown_ to know which is in use.
 * The next-field message, the bar's spin and a double-click all end in CommitAndMove, which shows
 * another question, stays on a refused answer or finishes. OnInitialUpdate must have started the
 * run first: until then started_ is false and commits do nothing.
 */
#include "entry/QuestionEntryView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/CVSpell1.h"
#include "entry/DataEntryTask.h"
#include "entry/EntryDialogs.h"
#include "entry/EntryEdit.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "shell/PostedEvent.h"

namespace tb {

// The task is held by reference, captured by the write callback and used again in the destructor,
// so it must outlive this view.
QuestionEntry::QuestionEntry(DataEntryTask& task, QWidget* parent)
    : QWidget(parent), task_(task), run_(task.Document().dataSet, task.state, task.runner) {
    run_.onWrite = [&task] { task.Document().SetModifiedFlag(true); };
    run_.askMismatch = [this](const std::string& existing, const std::string& typed) {
        MismatchDlg dialog(existing, typed, this);
        // A dialog closed without being accepted gives the run -1 in place of a choice.
        if (RunModal(dialog) != QDialog::Accepted) return -1;
        return dialog.Choice();
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    question_ = new QPlainTextEdit(this);
    question_->setReadOnly(true);
    // Without focus of its own, a click on the question text leaves the keyboard with the answer.
    question_->setFocusPolicy(Qt::NoFocus);
    question_->setProperty("tbId", 1241);
    question_->setMinimumHeight(80);
    question_->setMaximumHeight(220);
    layout->addWidget(question_);
    prompt_ = new QLabel(this);
    prompt_->setProperty("tbId", 1245);
    layout->addWidget(prompt_);
    short_ = new EntryEdit(this);
    short_->setProperty("tbId", 1243);
    long_ = new EntryEdit(this);
    long_->setProperty("tbId", 1358);
    list_ = new EntryListBox(this);
    list_->setProperty("tbId", 1273);
    list_->setMinimumHeight(120);
    for (EntryEdit* e : {short_, long_}) {
        e->nextFieldTarget = this;
        layout->addWidget(e, 0, Qt::AlignLeft);
        // QLineEdit emits textEdited for the user's edits but not for setText, so filling the edit
        // in ShowQuestion does not reach the run as typing.
        connect(e, &QLineEdit::textEdited, this, [this](const QString& typed) {
            const TypedText t = TypedLetters(typed);
            if (run_.Type(t)) lastGood_ = t.bytes;
        });
        connect(e, &EntryEdit::escapePressed, this, [this, e] {
            if (!started_ || run_.CurrentCase() < 0) return;
            // Revert comes first, because the text put back is the answer the run holds after it.
            run_.Revert();
            e->setText(FromCp1252(run_.Answer()));
            e->selectAll();
            lastGood_ = run_.Answer();
        });
    }
    list_->nextFieldTarget = this;
    layout->addWidget(list_, 1, Qt::AlignLeft);
    // This signal also fires when ShowQuestion clears and fills the list; filling_ keeps those
    // changes from being taken as the user's choice.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_) ChooseRow(row);
    });
    // The row is chosen again here because a double-click on the row that is already current sends
    // no currentRowChanged, and the move would then commit without that choice.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (!task_.state.listing && ChooseRow(list_->currentRow())) CommitAndMove(true);
    });
    spell_ = new QCheckBox(QStringLiteral("Spell Checking Enabled"), this);
    spell_->setProperty("tbId", 1279);
    layout->addWidget(spell_);
    // Open-ended answers are typed in the long edit: its unknown words are underlined.
    spellControl_ = HookSpelling(this, spell_, long_, task_.Document().spellingPath, true);
    layout->addStretch(0);
}

QuestionEntry::~QuestionEntry() {
    // Another view may have registered itself since, so the pointer is cleared only if it is still
    // this one.
    if (task_.questionView == this) task_.questionView = nullptr;
}

DialogBar* QuestionEntry::Bar() const {
    // A bar set on the view goes before the frame's. The result is null when there is neither, so
    // callers must test it.
    if (bar) return bar;
    CMainFrame* frame = CMainFrame::Instance();
    return frame ? frame->DialogBarByTemplate(kQuestionEntryBar) : nullptr;
}

// Runs for the first showing and again from OnUpdate when the lists were rebuilt, so it resets the
// flags of the earlier run.
void QuestionEntry::OnInitialUpdate() {
    task_.questionView = this;
    task_.view = nullptr;
    left_ = false;
    started_ = false;
    // Noted before the start is tried: a failed start is not repeated by OnUpdate until the lists
    // are built again.
    laidOut_ = task_.state.built;
    if (!run_.Start()) {
        if (task_.state.variables.empty()) CurrentReporter().Message(kNoEntryColumnsMessage);
        return;
    }
    started_ = true;
    ShowQuestion();
}

void QuestionEntry::OnUpdate() {
    // New lists (Change Variables): the run starts again.
    if (task_.state.built != laidOut_ && task_.state.ready && task_.state.rows >= 0) {
        OnInitialUpdate();
        return;
    }
    update();
}

bool QuestionEntry::ChooseRow(int row) {
    // A list with no current row reports -1, which is turned away here along with rows past the
    // items.
    if (row < 0 || row >= static_cast<int>(shown_.items.size())) return false;
    run_.Choose(shown_.items[static_cast<std::size_t>(row)].data);
    return true;
}

void QuestionEntry::ShowQuestion() {
    // A negative case means the run has none left to show.
    if (run_.CurrentCase() < 0) {
        Finish();
        return;
    }
    // Stays set until the list, the edits and the selection are all in place, so signals sent
    // meanwhile choose nothing.
    filling_ = true;
    shown_ = run_.Show();
    short_->hide();
    long_->hide();
    list_->hide();
    spell_->setVisible(shown_.info.kind == 9);
    question_->setPlainText(FromCp1252(shown_.description));
    question_->setVerticalScrollBarPolicy(question_->document()->lineCount() >= 8
                                              ? Qt::ScrollBarAlwaysOn
                                              : Qt::ScrollBarAsNeeded);
    prompt_->setText(QString::fromStdString(shown_.prompt));
    if (shown_.categoryList) {
        list_->clear();
        for (const CategoryItem& item : shown_.items) list_->addItem(FromCp1252(item.text));
        list_->setCurrentRow(shown_.selected);
        if (shown_.selected < 0) list_->clearSelection();
        list_->setFixedWidth(task_.Document().dataSet.header.LabelSetting() == 10 ? 154 : 400);
        list_->setEnabled(!shown_.readOnly);
        list_->show();
        setFocusProxy(list_);
        list_->setFocus();
    } else {
        EntryEdit* e = shown_.longEdit ? long_ : short_;
        // The limit is set before the text because QLineEdit cuts text to the limit in force; a
        // shorter one left from the previous question would shorten this answer.
        e->setMaxLength(shown_.keyLimit);
        e->setText(FromCp1252(shown_.answer));
        // Outside kind 7 the width is 15 per character, held between 40 and 400: a limit of 2
        // gives 30 and so 40, 8 gives 120, and 40 gives 600 and so 400. The long edit is 600 wide
        // whatever the limit.
        const int width = shown_.info.kind == 7 ? 80 : 15 * std::max(1, shown_.limit);
        e->setFixedWidth(shown_.longEdit ? 600 : std::clamp(width, 40, 400));
        e->setEnabled(!shown_.readOnly);
        e->show();
        // The frame focuses the panel once it shows it (after any message of the start): the
        // focus goes on to the answer.
        setFocusProxy(e);
        e->setFocus();
        e->selectAll();
        lastGood_ = shown_.answer;
    }
    filling_ = false;
    if (DialogBar* b = Bar()) {
        if (auto* c = qobject_cast<QLineEdit*>(b->Control(kIdCurrentCase)))
            c->setText(QString::number(shown_.caseNumber));
        if (auto* q = qobject_cast<QLineEdit*>(b->Control(kIdCurrentQuestion)))
            q->setText(QString::number(shown_.variable));
        if (auto* spin = qobject_cast<QSpinBox*>(b->Control(kIdQuestionSpin))) {
            // Unblocked, setting the range or value could come back through OnBarNotify as a step
            // by the user and commit again.
            const QSignalBlocker block(spin);
            spin->setRange(1, std::max(1, run_.Questions()));
            // The spin counts positions in the run while the box beside it shows the variable's
            // number: the third question may show 17 there with the spin at 3.
            spin->setValue(run_.CurrentQuestion() + 1);
        }
    }
}

void QuestionEntry::ShowRefusedAnswer() {
    // A number refused whole comes back emptied; other refusals keep the typed text.
    if (shown_.categoryList || !started_) return;
    EntryEdit* e = shown_.longEdit ? long_ : short_;
    // Equal text is left alone, since setText would move the cursor and drop the selection and
    // undo history.
    if (TypedLetters(e->text()).bytes == run_.Answer()) return;
    e->setText(FromCp1252(run_.Answer()));
    lastGood_ = run_.Answer();
}

void QuestionEntry::Finish() {
    task_.ReleaseResults();
}

bool QuestionEntry::CommitPending() {
    if (!started_) return true;
    // Asked before the commit, after which the run need no longer count the answer as changed. An
    // untouched question is not shown anew, and the test for a current case below keeps a mere
    // save from ending in Finish.
    const bool typed = run_.Dirty();
    if (!run_.CommitOnly()) {
        ShowRefusedAnswer();
        return false;
    }
    // Written, or dropped for the stored answer: the question shows what is stored now.
    if (typed && run_.CurrentCase() >= 0) ShowQuestion();
    return true;
}

void QuestionEntry::CommitAndMove(bool forward) {
    if (!started_) return;
    switch (run_.Commit(forward)) {
        // The run has not moved, so shown_ still describes the question on screen and tells which
        // control gets the focus back.
        case QuestionRun::Move::Stay:
            ShowRefusedAnswer();
            if (shown_.categoryList)
                list_->setFocus();
            else
                (shown_.longEdit ? long_ : short_)->setFocus();
            return;
        case QuestionRun::Move::Moved:
            ShowQuestion();
            return;
        case QuestionRun::Move::Finished:
            Finish();
            return;
    }
}

// Private messages stop here whether or not OnPrivateMessage knows the id; other events go on to
// QWidget.
bool QuestionEntry::event(QEvent* e) {
    if (const PostedEvent* message = AsPrivateMessage(e)) {
        OnPrivateMessage(message->id(), message->arg());
        return true;
    }
    return QWidget::event(e);
}

bool QuestionEntry::OnUpdateCommand(int id, CommandState& state) {
    // Save is enabled only for a changed answer in a started run that is not a listing; otherwise
    // the state is left untouched.
    if (id != kCmdFileSave || !started_ || task_.state.listing || !run_.Dirty()) return false;
    state.enabled = true;
    return true;
}

bool QuestionEntry::OnPrivateMessage(int id, std::intptr_t /*arg*/) {
    if (id != kMsgEntryNextField) return false;
    // Spelling is checked before the commit so that the corrected text is what gets written. It is
    // passed to the run by hand, since text changed by code sends no textEdited. When the check
    // returns nothing, the run keeps what was typed.
    if (spellControl_ && spell_->isChecked() && shown_.info.kind == 9 && !task_.state.listing) {
        if (const auto checked = CheckAnswerSpelling(*spellControl_, *long_)) {
            const TypedText t = TypedLetters(*checked);
            if (run_.Type(t)) lastGood_ = t.bytes;
        }
    }
    CommitAndMove(true);
    return true;
}

void QuestionEntry::OnBarNotify(int controlId, BarNotify code, int value) {
    // The spin's value is compared with the run's 1-based position: at index 4 the position is 5,
    // so 6 goes forward and 4 goes back. The step is one question whatever the size of the jump.
    if (controlId != kIdQuestionSpin || code != BarNotify::SpinChanged) return;
    // Up goes on to the next question, down back to the previous one.
    CommitAndMove(value > run_.CurrentQuestion() + 1);
}

// Returns true even after a refused answer, so leaving is not held up. left_ lets the recodes be
// updated once per leaving, however often this is called.
bool QuestionEntry::LeavePanel() {
    CommitPending();  // a refused answer is not written: the stored value stays
    if (left_) return true;
    left_ = true;
    task_.UpdateDependentRecodes();
    return true;
}

void QuestionEntry::StayOnPanel() {
    // The update ended the run; it goes on, and the next leaving updates again.
    if (!left_) return;
    // Cleared so that the next LeavePanel updates the recodes again. The task resumes before the
    // view's own run goes on.
    left_ = false;
    task_.ResumeRun();
    GoOn();
}

void QuestionEntry::GoOn() {
    if (started_) run_.Resume();
}

void BuildQuestionEntryBar(DialogBar& bar) {
    auto* grid = new QWidget;
    auto* rows = new QVBoxLayout(grid);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(new QLabel(QStringLiteral("Current Case")));
    auto* caseEdit = new QLineEdit;
    caseEdit->setReadOnly(true);
    caseEdit->setMaximumWidth(90);
    rows->addWidget(caseEdit);
    rows->addWidget(new QLabel(QStringLiteral("Current Question")));
    auto* line = new QWidget;
    auto* across = new QHBoxLayout(line);
    across->setContentsMargins(0, 0, 0, 0);
    auto* questionEdit = new QLineEdit(line);
    questionEdit->setReadOnly(true);
    questionEdit->setMaximumWidth(70);
    auto* spin = new QSpinBox(line);
    // A placeholder range; ShowQuestion sets the real one from the number of questions.
    spin->setRange(1, 1);
    // Only the arrows show: the number beside them is the variable's.
    if (auto* text = spin->findChild<QLineEdit*>()) text->hide();
    spin->setFixedWidth(18);
    across->addWidget(questionEdit);
    across->addWidget(spin);
    across->addStretch(1);
    rows->addWidget(line);
    bar.Contents()->addWidget(grid);
    // ShowQuestion finds the controls by these ids and casts them to QLineEdit and QSpinBox. A
    // control registered with another type would be passed over without a message.
    bar.AddControl(caseEdit, kIdCurrentCase);
    bar.AddControl(questionEdit, kIdCurrentQuestion);
    bar.AddControl(spin, kIdQuestionSpin);
    bar.Contents()->addStretch(1);
}

}  // namespace tb
