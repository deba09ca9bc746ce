// The edit and list controls of the entry forms: Tab and Enter move on to the next control
// the way a paper form is filled in, Shift+Tab back, and the view that owns the data is told
// (kMsgEntryNextField) to commit the answer and move: argument -1 backward, 0 forward.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <functional>
#include <optional>

#include "shell/CommandIds.h"

namespace tb {

class CVSpell1;

class EntryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    // The view told to move on; none: nobody is told.
    QObject* nextFieldTarget = nullptr;
    // Where a block pasted here (tabs or line breaks between values) goes: the grid's block
    // paste of a form over a grid. None: the answer takes one value and the block is refused
    // with a word.
    std::function<void()> onBlockPaste;

signals:
    // Escape: the view shows the stored answer again.
    void escapePressed();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};

class EntryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit EntryListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
    QObject* nextFieldTarget = nullptr;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// Checks the spelling of the answer typed in `edit`, corrections and all, before it is
// written. The checked text when the check changed it (the edit then shows it), else none.
std::optional<QString> CheckAnswerSpelling(CVSpell1& spell, QLineEdit& edit);

}  // namespace tb
