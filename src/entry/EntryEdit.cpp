#include "entry/EntryEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "dialogs/CVSpell1.h"
#include "dialogs/EntryKeys.h"
#include "platform/qt/LimitedPaste.h"
#include "shell/PostedEvent.h"

namespace tb {
namespace {

bool IsTab(const QKeyEvent* e) { return e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab; }
bool Backward(const QKeyEvent* e) {
    return e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
}

// Tab and Enter stay with the control rather than the dialog's own focus chain.
bool WantsKey(QEvent* e) {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    return IsTab(key) || IsEnterKey(key);
}

void Tell(QObject* target, bool backward) {
    if (target) PostPrivateMessage(target, kMsgEntryNextField, backward ? -1 : 0);
}

}  // namespace

bool EntryEdit::event(QEvent* e) {
    if (WantsKey(e) && e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    if (WantsKey(e)) {
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void EntryEdit::keyPressEvent(QKeyEvent* e) {
    if (IsTab(e)) {
        PostFocusMove(this, !Backward(e));
        Tell(nextFieldTarget, Backward(e));
        return;
    }
    if (IsEnterKey(e)) {
        PostFocusMove(this, true);
        Tell(nextFieldTarget, false);
        return;
    }
    // Escape inserts nothing and does not close the form: the typed answer is dropped.
    if (e->key() == Qt::Key_Escape) {
        emit escapePressed();
        return;
    }
    // A paste longer than the answer's field goes in as far as it fits, and the cut is told;
    // a block never goes into the answer.
    if (IsPasteKey(e) && PasteWithinLimit(*this, onBlockPaste)) return;
    QLineEdit::keyPressEvent(e);
}

void EntryEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    RouteMenuPaste(*this, *menu, onBlockPaste);
    menu->exec(e->globalPos());
    delete menu;
}

bool EntryListBox::event(QEvent* e) {
    if (WantsKey(e) && e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    if (WantsKey(e)) {
        e->accept();
        return true;
    }
    return QListWidget::event(e);
}

void EntryListBox::keyPressEvent(QKeyEvent* e) {
    if (IsTab(e)) {
        PostFocusMove(this, !Backward(e));
        if (!Backward(e)) Tell(nextFieldTarget, false);
        return;
    }
    if (IsEnterKey(e)) {
        Tell(nextFieldTarget, false);
        return;
    }
    QListWidget::keyPressEvent(e);
}

std::optional<QString> CheckAnswerSpelling(CVSpell1& spell, QLineEdit& edit) {
    spell.CheckText(edit.text());
    const QString checked = spell.GetCheckedText();
    if (checked == edit.text()) return std::nullopt;
    edit.setText(checked);
    return checked;
}

}  // namespace tb
