/*
 * Pastes clipboard text into a line edit without passing its maximum length, and reports what had
 * to be cut. A block on the clipboard is looked for first and goes to the callback or is refused
 * with a message. Other text is reduced to its first field, checked for letters that cannot be
 * stored, and then inserted. The context menu's paste entry is rewired to this same path.
 */
#include "platform/qt/LimitedPaste.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

#include "platform/FieldCut.h"
#include "platform/PastedBlock.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/TypedText.h"
#include "platform/qt/QtText.h"

namespace tb {
namespace {

std::string Shown(const QString& text) {
    return Utf8ToMessageText(text.toStdString());
}

}  // namespace

bool PasteBlockElsewhere(const BlockPaste& block) {
    const std::string clip = QGuiApplication::clipboard()->text().toStdString();
    if (!IsBlockText(clip)) return false;
    if (block)
        block();
    else
        ReportMessage(BlockRefusedMessage(MeasurePasteText(clip)));
    return true;
}

bool PasteWithinLimit(QLineEdit& edit, const BlockPaste& block) {
    if (edit.isReadOnly()) return false;
    if (PasteBlockElsewhere(block)) return true;
    // A cell copied from a spreadsheet ends in a line break (CR LF or LF): the field is the text.
    QString clip =
        QString::fromStdString(FirstField(QGuiApplication::clipboard()->text().toStdString()));
    clip = Composed(clip);
    if (clip.isEmpty()) return false;
    // As a paste into the grid: letters the code page lacks refuse the whole paste, told once,
    // before anything goes in or is cut.
    if (!CheckStorable(TypedLetters(clip))) return true;
    const QString before = edit.text();
    const int start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    const int removed = edit.hasSelectedText() ? static_cast<int>(edit.selectedText().size()) : 0;
    const int limit = edit.maxLength();
    // The insert replaces a selection, so its length counts as free: limit 10, 8 letters and 3 of
    // them selected leave room for 5. The clamp matters because left() with a negative count
    // returns the whole text.
    const int room = std::max(0, limit - static_cast<int>(before.size()) + removed);
    if (clip.size() <= room) {
        edit.insert(clip);
        return true;
    }
    QString fits = clip.left(room);
    // A letter of two UTF-16 units may straddle the cut; its first half is then dropped as well.
    if (!fits.isEmpty() && fits.back().isHighSurrogate()) fits.chop(1);
    const QString whole = before.left(start) + clip + before.mid(start + removed);
    edit.insert(fits);
    FieldCuts cuts;
    cuts.Note(Shown(whole), Shown(edit.text()), limit);
    ReportMessage(FieldCutMessage(cuts));
    return true;
}

bool IsPasteKey(const QKeyEvent* e) {
    return e->matches(QKeySequence::Paste);
}

void RouteMenuPaste(QLineEdit& edit, QMenu& menu, const BlockPaste& block) {
    for (QAction* action : menu.actions()) {
        if (action->objectName() != QLatin1String("edit-paste") &&
            !action->text().startsWith(QLineEdit::tr("&Paste")))
            continue;
        // An old connection left in place would run beside the new one on the same click.
        QObject::disconnect(action, &QAction::triggered, &edit, nullptr);
        QObject::connect(action, &QAction::triggered, &edit,
                         [&edit, block] { PasteWithinLimit(edit, block); });
    }
}

}  // namespace tb
