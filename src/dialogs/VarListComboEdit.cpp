#include "dialogs/VarListComboEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include "dialogs/EntryKeys.h"
#include "shell/PostedEvent.h"
#include "dialogs/VarListCombo.h"
#include "shell/VarSelection.h"

namespace tb {

VarListComboEdit::VarListComboEdit(VarListCombo* combo) : QLineEdit(combo), combo_(combo) {}

bool VarListComboEdit::HandleKey(QKeyEvent* e) {
    VarSelection* block = combo_->block;
    if (!block) return false;
    switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            block->lastKeyField = combo_->fieldNumber;
            PostFocusMove(combo_, e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
            return true;
        case Qt::Key_Escape:
            PostKey(window(), Qt::Key_Escape);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnEnter();
            return true;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            if (combo_->currentIndex() >= 0 && text().isEmpty()) {
                combo_->RemoveSelected();
                return true;
            }
            return false;
        default:
            if (IsListKey(e)) {
                PostKey(ListWidgetOf(block->listBox), e->key(), e->modifiers());
                return true;
            }
            return false;
    }
}

void VarListComboEdit::OnEnter() {
    VarSelection* block = combo_->block;
    const bool required = combo_->count() == 0 && combo_->required;
    LineEditText entry(this);
    lastResult = block->ParseVariableEntry(entry, combo_->roleName, 0, required);
    if (lastResult < 0 || (lastResult == 0 && required)) return;
    if (lastResult > 0) {
        combo_->AddVariable(lastResult);
        clear();
        return;
    }
    PostCommand(window(), kCmdNextRoleField, kLeftEmpty);
    block->lastKeyField = combo_->fieldNumber;
}

bool VarListComboEdit::event(QEvent* e) {
    return EntryKeyEvent(e, [this](QKeyEvent* key) { return HandleKey(key); }) ||
           QLineEdit::event(e);
}

void VarListComboEdit::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
}

}  // namespace tb
