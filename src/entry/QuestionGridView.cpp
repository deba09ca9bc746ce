#include "entry/QuestionGridView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>

#include "datastore/VarTexts.h"
#include "dialogs/CVSpell1.h"
#include "entry/DataEntryTask.h"
#include "entry/EntryCells.h"
#include "entry/EntryEdit.h"
#include "entry/EntryState.h"
#include "grid/GridCell.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "platform/Text.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/PostedEvent.h"

namespace tb {

CUGQuesView::CUGQuesView(DataEntryTask& task, QWidget* parent) : CUGDataView(task, parent) {
    bar_ = new DialogBar(kQuestionBarTemplate, 59406, this);
    auto* row = new QWidget(bar_);
    auto* across = new QHBoxLayout(row);
    across->setContentsMargins(4, 2, 4, 2);
    question_ = new QPlainTextEdit(row);
    question_->setReadOnly(true);
    question_->setFocusPolicy(Qt::NoFocus);
    question_->setFixedHeight(110);
    across->addWidget(question_, 3);
    auto* answer = new QWidget(row);
    auto* down = new QVBoxLayout(answer);
    down->setContentsMargins(0, 0, 0, 0);
    categoryPrompt_ = new QLabel(QString::fromLatin1(kCategoryPromptPanel), answer);
    range_ = new QLabel(answer);
    down->addWidget(categoryPrompt_);
    down->addWidget(range_);
    const int editIds[3] = {kIdShortAnswer, kIdMediumAnswer, kIdLongAnswer};
    for (int k = 0; k < 3; ++k) {
        edits_[k] = new EntryEdit(answer);
        edits_[k]->nextFieldTarget = this;
        // A block goes into the grid from the answer's cell, as Edit > Paste puts it there.
        edits_[k]->onBlockPaste = [this] { OnCommand(kCmdPaste, 0); };
        edits_[k]->setProperty("tbId", editIds[k]);
        edits_[k]->setMaximumWidth(k == 0 ? 160 : k == 1 ? 300 : 16777215);
        down->addWidget(edits_[k]);
        connect(edits_[k], &QLineEdit::textEdited, this, [this](const QString& t) { OnTyping(t); });
        connect(edits_[k], &EntryEdit::escapePressed, this, [this] { DropTyped(); });
    }
    const int listIds[2] = {kIdPanelCategoryList, kIdLongCategoryList};
    for (int k = 0; k < 2; ++k) {
        lists_[k] = new EntryListBox(answer);
        lists_[k]->nextFieldTarget = this;
        lists_[k]->setProperty("tbId", listIds[k]);
        lists_[k]->setFixedHeight(110);
        if (k == 0) lists_[k]->setMaximumWidth(200);
        down->addWidget(lists_[k]);
        connect(lists_[k], &QListWidget::currentRowChanged, this, [this] {
            if (!filling_) listTouched_ = true;
        });
        connect(lists_[k], &QListWidget::itemDoubleClicked, this, [this] {
            if (Task().state.listing) return;
            listTouched_ = true;
            if (CommitPanel()) CommitAndMove(0);
        });
    }
    spell_ = new QCheckBox(QStringLiteral("Spell Checking Enabled"), answer);
    spell_->setProperty("tbId", kIdSpellChecking);
    down->addWidget(spell_);
    // The panel keeps one height whatever the cell shows (a list, an edit, nothing for a row):
    // a grid that moved under the pointer would take a double-click's second click for
    // another case.
    QSizePolicy keep = question_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    question_->setSizePolicy(keep);
    answer->setMinimumHeight(categoryPrompt_->sizeHint().height() + down->spacing() +
                             lists_[0]->minimumHeight());
    // Open-ended answers are typed in the long edit: its unknown words are underlined.
    spellControl_ = HookSpelling(this, spell_, edits_[2], task.Document().spellingPath, true);
    down->addStretch(1);
    across->addWidget(answer, 2);
    bar_->Contents()->addWidget(row);
    across->setAlignment(question_, Qt::AlignTop);
    across->setAlignment(answer, Qt::AlignTop);
    bar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
        box->insertWidget(0, bar_);
        box->setStretch(1, 1);  // the grid takes the height the panel leaves
    }
    bar_->hide();
    Grid()->onSelChange = [this](int kind) { OnSelChange(kind); };
    Grid()->markCurrentUnfocused = true;  // the cell being answered stays in sight
}

EntryEdit* CUGQuesView::AnswerEdit() const { return edit_ >= 0 ? edits_[edit_] : nullptr; }
EntryListBox* CUGQuesView::CategoryList() const { return list_ >= 0 ? lists_[list_] : nullptr; }

void CUGQuesView::OnInitialUpdate() {
    if (spellControl_) spell_->setChecked(!Task().state.listing);
    bar_->hide();
    trackedCol_ = trackedRow_ = -1;
    pending_ = listTouched_ = false;
    CUGDataView::OnInitialUpdate();
    bar_->show();
    OnSelChange(1);
}

void CUGQuesView::OnUpdate() {
    CUGDataView::OnUpdate();
    // A typed answer waiting for its move stays in the panel.
    if (!pending_ && !listTouched_) Fill(Grid()->SelectionKind());
}

bool CUGQuesView::event(QEvent* e) {
    if (const PostedEvent* message = AsPrivateMessage(e)) {
        OnPrivateMessage(message->id(), message->arg());
        return true;
    }
    return CUGDataView::event(e);
}

bool CUGQuesView::OnUpdateCommand(int id, CommandState& state) {
    // The panel keeps an uncommitted answer that a settings change could leave stale.
    if (id == kCmdFileSettings) {
        state.enabled = false;
        return true;
    }
    return CUGDataView::OnUpdateCommand(id, state);
}

bool CUGQuesView::OnPrivateMessage(int id, std::intptr_t arg) {
    if (id != kMsgEntryNextField) return false;
    CommitAndMove(static_cast<int>(arg));
    return true;
}

void CUGQuesView::FinishEdit() {
    CommitPanel();
    CUGDataView::FinishEdit();
}

bool CUGQuesView::EntryPending() {
    return pending_ || listTouched_ || CUGDataView::EntryPending();
}

void CUGQuesView::OnSelChange(int kind) {
    // Leaving a cell writes its answer; a refused one leaves the stored value as it was.
    if (pending_ || listTouched_) CommitPanel();
    pending_ = listTouched_ = false;
    Fill(kind);
}

void CUGQuesView::Fill(int kind) {
    const QScopedValueRollback<bool> filling(filling_, true);
    EntryState& s = Task().state;
    DataGrid* g = Grid();
    // The frame focuses the view once it shows it (after any message of the start): the focus
    // goes on to the answer, or to the grid where the panel takes none.
    setFocusProxy(g);
    const int col = g->GetCurrentCol(), row = g->GetCurrentRow();
    trackedCol_ = kind == 1 ? col : -1;
    trackedRow_ = kind == 1 ? row : -1;
    for (EntryEdit* e : edits_) e->hide();
    for (EntryListBox* l : lists_) l->hide();
    range_->hide();
    categoryPrompt_->hide();
    spell_->hide();
    edit_ = list_ = -1;
    items_.clear();
    pending_ = listTouched_ = false;
    DataSetFile& f = Task().Document().dataSet;
    const std::int32_t v = col >= 0 && col < static_cast<int>(s.variables.size()) ? s.variables[col] : 0;
    info_ = VarInfo{};
    VarRecord rec;
    const bool known = v > 0 && GetVarRecord(f, info_, rec, v) == 0;
    question_->setVisible(kind != 3);
    if (kind == 3 || !known) {
        question_->setPlainText({});
        return;
    }
    std::string text;
    GetVarLabel(f, info_, text, 2000);
    question_->setPlainText(FromCp1252(text));
    if (kind != 1 || col < 0 || row < 0) return;
    spell_->setVisible(info_.kind == 9 && !s.listing);
    const bool editable = !s.listing && !Source().ReadOnlyColumn(col) &&
                          (row < s.rows || (s.caseMode == 0 && row == s.rows));
    GridCell cell;
    g->GetCell(col, row, cell);
    cellText_ = std::string(TrimBlanks(cell.GetText()));
    if (UsesCategoryList(info_, rec.hasLabels != 0))
        items_ = BuildCategoryItems(f, info_, f.header.LabelSetting() == 10, kBlankItem);
    if (!items_.empty()) {
        list_ = f.header.LabelSetting() == 10 ? 0 : 1;
        EntryListBox* list = lists_[list_];
        list->clear();
        for (const CategoryItem& item : items_) list->addItem(FromCp1252(item.text));
        const std::optional<double> value = ParseDouble(cellText_);
        list->setCurrentRow(CategoryItemOf(items_, value.has_value(), value.value_or(0.0)));
        list->setEnabled(editable);
        list->show();
        categoryPrompt_->show();
        setFocusProxy(list);
        list->setFocus();
        return;
    }
    edit_ = PanelEditSize(info_);
    EntryEdit* edit = edits_[edit_];
    // The case-name cell takes no answer: the box shows the name, and the grid keeps the
    // keys so that typing starts the case's new name there.
    const bool caseName = s.caseNameVar > 0 && v == s.caseNameVar;
    edit->setMaxLength(AnswerKeyLimit(info_));
    edit->setText(FromCp1252(cellText_));
    edit->setReadOnly(!editable || caseName);
    edit->show();
    lastGood_ = cellText_;
    lacking_.clear();
    if (info_.IsNumeric()) {
        range_->setText(QString::fromStdString(PanelRangePrompt(info_)));
        range_->show();
    }
    if (caseName) {
        g->setFocus();
        return;
    }
    setFocusProxy(edit);
    edit->setFocus();
    if (!s.listing) edit->selectAll();
}

void CUGQuesView::OnTyping(const QString& typed) {
    if (filling_ || edit_ < 0) return;
    // Every key is taken: a number is checked whole when it is committed.
    TypedText text = TypedLetters(typed);
    pending_ = pending_ || TrimBlanks(text.bytes) != cellText_;
    lastGood_ = std::move(text.bytes);
    lacking_ = std::move(text.lacking);
}

bool CUGQuesView::WriteTracked(const std::string& text) {
    DataGrid* g = Grid();
    GridCell cell;
    cell.SetText(text);
    g->SetCell(trackedCol_, trackedRow_, cell);
    const bool ok = !Source().LastRefused();
    g->RedrawAll();
    return ok;
}

bool CUGQuesView::CommitPanel() {
    const EntryState& s = Task().state;
    if (s.listing || trackedCol_ < 0 || trackedRow_ < 0) {
        pending_ = listTouched_ = false;
        return true;
    }
    if (pending_ && edit_ >= 0) {
        // A letter the file cannot hold is never stored changed: the answer is refused whole
        // and stays in the panel.
        if (!CheckStorable(TypedText{lastGood_, lacking_})) return false;
        // A number too long for its field is refused whole, never stored in part: the cell
        // keeps its value and the edit is emptied for the number to be typed again.
        const std::string tooLong = TooLongNumberMessage(info_, lastGood_);
        if (!tooLong.empty()) {
            {
                const QScopedValueRollback<bool> filling(filling_, true);
                edits_[edit_]->clear();
            }
            lastGood_.clear();
            lacking_.clear();
            pending_ = false;  // the emptied edit is no answer: the cell keeps its value
            CurrentReporter().Message(tooLong);
            return false;
        }
        if (!WriteTracked(lastGood_)) return false;
        pending_ = false;
        ShowStoredAnswer();
        return true;
    }
    if (listTouched_ && list_ >= 0) {
        const int k = lists_[list_]->currentRow();
        if (k < 0 || k >= static_cast<int>(items_.size())) return true;
        const double data = items_[static_cast<std::size_t>(k)].data;
        const std::string text = ItemIsAnswer(info_, data) ? CFormat("%d", static_cast<int>(data)) : "";
        if (!WriteTracked(text)) return false;
        listTouched_ = false;
        ShowStoredAnswer();
    }
    return true;
}

void CUGQuesView::DropTyped() {
    if (edit_ < 0 || trackedCol_ < 0 || trackedRow_ < 0) return;
    const QScopedValueRollback<bool> filling(filling_, true);
    EntryEdit* edit = edits_[edit_];
    edit->setText(FromCp1252(cellText_));
    edit->selectAll();
    lastGood_ = cellText_;
    lacking_.clear();
    pending_ = false;
}

void CUGQuesView::ShowStoredAnswer() {
    // A rekey that kept the existing value wrote nothing: the panel shows what the cell holds.
    GridCell cell;
    Grid()->GetCell(trackedCol_, trackedRow_, cell);
    cellText_ = std::string(TrimBlanks(cell.GetText()));
    const QScopedValueRollback<bool> filling(filling_, true);
    if (edit_ >= 0) {
        if (TypedLetters(edits_[edit_]->text()).bytes != cellText_) {
            edits_[edit_]->setText(FromCp1252(cellText_));
            lastGood_ = cellText_;
            lacking_.clear();
        }
    } else if (list_ >= 0) {
        const std::optional<double> value = ParseDouble(cellText_);
        lists_[list_]->setCurrentRow(CategoryItemOf(items_, value.has_value(), value.value_or(0.0)));
    }
}

void CUGQuesView::CommitAndMove(int direction) {
    EntryState& s = Task().state;
    DataSetFile& f = Task().Document().dataSet;
    if (spellControl_ && spell_->isChecked() && info_.kind == 9 && edit_ == 2) {
        if (const auto checked = CheckAnswerSpelling(*spellControl_, *edits_[2])) OnTyping(*checked);
    }
    if (!CommitPanel()) {
        // The refused answer stays in the panel for the user to mend; the cell keeps its value.
        if (EntryEdit* e = AnswerEdit()) e->setFocus();
        return;
    }
    if (direction == 1) return;
    DataGrid* g = Grid();
    const int col = g->GetCurrentCol(), row = g->GetCurrentRow();
    if (col < 0 || row < 0) return;
    const PanelMove move = NextPanelCell(col, row, direction, g->Room());
    if (move.lastCase) {
        // The answer is kept; the question stays, and the user is told why.
        g->SayLastCase();
        Fill(1);
        return;
    }
    if (move.appendCase) {
        // The case left behind is kept, empty or not, and the next one follows it.
        if (s.rows > f.header.NumCases() && row == s.rows - 1) {
            if (!CommitWrittenRow(f, s, row, true)) CurrentReporter().Message(kWriteProblemMessage);
            Task().Document().SetModifiedFlag(true);
        }
        if (Source().AppendRow() != 0) return;
        g->SetNumberRows(std::max(g->GetNumberRows(), GridRows()));
    }
    const int beforeCol = g->GetCurrentCol(), beforeRow = g->GetCurrentRow();
    g->GotoCell(move.col, move.row);
    if (g->GetCurrentCol() == beforeCol && g->GetCurrentRow() == beforeRow) Fill(1);
    g->RedrawAll();
}

}  // namespace tb
