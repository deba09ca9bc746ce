/*
 * Edits text with three effects and three sizes, and turns it into rich text and back. The
 * document itself holds the content: loading runs from SetRtf through StreamInRtf to SetRuns,
 * saving from Runs through WriteRichText to the size check in the Take functions. A change of the
 * text runs EnforceLimit, which drops letters the code page lacks and then what exceeds the limit;
 * enforcing_ keeps its own edits, and a load by SetRuns, from starting it again. Formats go out by
 * formatReported, which OnReported also receives to update the attached controls.
 */
#include "survey/RichDescEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cmath>

#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"

namespace tb {

namespace {

// Kept as each menu action's data, by which a triggered action is told apart and enabled, and as
// its object name.
constexpr int kCut = 1000, kCopy = 1001, kPaste = 1002, kPasteSpecial = 1003;
constexpr char kStateProperty[] = "tbState";  // 0 off, 1 on, 2 mixed

// A format without a size of its own reports 0 points; such text shows in the document's default
// font, so that size counts instead. Rounding keeps half points whole: 9.5 points give 19.
int HalfPointsOf(const QTextCharFormat& f, const QTextDocument* doc) {
    double pt = f.fontPointSize();
    if (pt <= 0) pt = doc->defaultFont().pointSizeF();
    return static_cast<int>(std::lround(pt * 2));
}

// Anything but bold and italic is read as underline, so kSize must be handled before the call, as
// StateAtCaret does.
bool Effect(const QTextCharFormat& f, int which) {
    switch (which) {
        case RichDescEdit::kBold:
            return f.fontWeight() >= QFont::Bold;
        case RichDescEdit::kItalic:
            return f.fontItalic();
        default:
            return f.fontUnderline();
    }
}

}  // namespace

RichDescEdit::RichDescEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);  // pastes come in as text; formats only through the controls
    setTabChangesFocus(false);
    SetDefaultSize(1);
    connect(this, &QTextEdit::textChanged, this, [this] { EnforceLimit(); });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { ReportCaret(); });
    // The editor listens to its own signal, so the attached controls get the same reports as the
    // host.
    connect(this, &RichDescEdit::formatReported, this, &RichDescEdit::OnReported);
}

RichDescEdit::~RichDescEdit() = default;

void RichDescEdit::AttachControls(QAbstractButton* bold, QAbstractButton* italic,
                                  QAbstractButton* underline, QComboBox* sizes) {
    buttons_[0] = bold;
    buttons_[1] = italic;
    buttons_[2] = underline;
    sizes_ = sizes;
    for (int i = 0; i < 3; ++i) {
        QAbstractButton* b = buttons_[i];
        if (!b) continue;
        b->setCheckable(true);
        b->setProperty(kStateProperty, 0);
        connect(b, &QAbstractButton::clicked, this, [this, i, b] {
            // The check flips from the state shown before the click; mixed becomes checked.
            const int before = b->property(kStateProperty).toInt();
            const int after = before == 1 ? 0 : 1;
            b->setProperty(kStateProperty, after);
            b->setChecked(after == 1);
            // Only a mixed button forces the effect on. For 0 and 1 Toggle goes by the state of
            // the text, not by that of the button.
            Toggle(static_cast<Which>(i + 1), before == 2 ? 2 : before);
            emit formatChanged();
            setFocus();
        });
    }
    if (sizes_) {
        if (sizes_->count() == 0) sizes_->addItems({"Small", "Medium", "Large"});
        // activated comes only from the user's choice, so the setCurrentIndex in OnReported does
        // not come back here and resize the text.
        connect(sizes_, &QComboBox::activated, this, [this](int index) {
            SetSize(index);
            emit formatChanged();
            setFocus();
        });
    }
}

void RichDescEdit::BuildContextMenu() {
    // A second call keeps the first menu. Until it is built, contextMenuEvent shows QTextEdit's
    // standard one.
    if (menu_) return;
    menu_ = new QMenu(this);
    for (const auto& [id, text] : {std::pair{kCut, "Cut"}, std::pair{kCopy, "Copy"},
                                   std::pair{kPaste, "Paste"},
                                   std::pair{kPasteSpecial, "Paste Special"}}) {
        QAction* a = menu_->addAction(QString::fromLatin1(text));
        a->setData(id);
        a->setObjectName(QString::number(id));
    }
    connect(menu_, &QMenu::triggered, this, [this](QAction* a) {
        switch (a->data().toInt()) {
            case kCut:
                cut();
                break;
            case kCopy:
                copy();
                break;
            case kPaste:
                paste();
                break;
            case kPasteSpecial:
                pastePlain_ = true;
                paste();
                pastePlain_ = false;
                break;
        }
    });
}

void RichDescEdit::contextMenuEvent(QContextMenuEvent* e) {
    if (!menu_) {
        QTextEdit::contextMenuEvent(e);
        return;
    }
    const bool selected = textCursor().hasSelection();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool pastable = clip && canInsertFromMimeData(clip);
    for (QAction* a : menu_->actions()) {
        const int id = a->data().toInt();
        a->setEnabled(id == kCut || id == kCopy ? selected : pastable);
    }
    // At the editor's right edge, centred vertically.
    const QPoint at = mapToGlobal(QPoint(width(), (height() - menu_->sizeHint().height()) / 2));
    menu_->popup(at);
    e->accept();
}

// The inserted text replaces a selection and fires textChanged, so pasted text goes through
// EnforceLimit just as typed text does.
void RichDescEdit::insertFromMimeData(const QMimeData* source) {
    // Every paste brings plain text in the format at the caret.
    if (source && source->hasText()) {
        // Composed, so that an accent carried as a mark of its own joins its letter.
        textCursor().insertText(Composed(source->text()));
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

// Runs on textChanged, and its removals fire textChanged again; enforcing_ makes that nested call
// return at once.
void RichDescEdit::EnforceLimit() {
    if (enforcing_) return;
    // Comes first so that letters about to be refused do not count towards the limit and push out
    // good ones.
    RefuseUnstorable();
    // characterCount includes the document's closing paragraph mark, hence the 1. With a limit of
    // 2000 and 2003 characters of text, over is 3.
    const int over = document()->characterCount() - 1 - limit_;
    if (over <= 0) return;
    enforcing_ = true;
    QTextCursor c = textCursor();
    const int end = c.position();
    // What was just typed or pasted ends at the caret, so the excess is cut from there backwards:
    // with 3 over and the caret at 1500, characters 1497 to 1499 go. The max keeps the start
    // inside the document.
    c.setPosition(std::max(0, end - over));
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    enforcing_ = false;
}

void RichDescEdit::Toggle(Which which, int mode) {
    const int state = StateAtCaret(which);
    const bool on = mode == 2 ? true : state != 1;
    // Holds just the one property being changed, so merging it leaves the other effects and the
    // size of each letter in the selection as they are.
    QTextCharFormat f;
    if (which == kBold) f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    if (which == kItalic) f.setFontItalic(on);
    if (which == kUnderline) f.setFontUnderline(on);
    ApplyFormat(f);
}

void RichDescEdit::ApplyFormat(const QTextCharFormat& f) {
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        c.mergeCharFormat(f);
        return;
    }
    // Without a selection only what is typed next changes (never the word at the caret).
    QTextCharFormat next = currentCharFormat();
    next.merge(f);
    setCurrentCharFormat(next);
}

void RichDescEdit::ToggleBold(int mode) { Toggle(kBold, mode); }
void RichDescEdit::ToggleItalic(int mode) { Toggle(kItalic, mode); }
void RichDescEdit::ToggleUnderline(int mode) { Toggle(kUnderline, mode); }

void RichDescEdit::SetSize(int index) {
    QTextCharFormat f;
    f.setFontPointSize(SizeIndexHalfPoints(index) / 2.0);
    ApplyFormat(f);
}

// Sets both the document's font, which text without a size of its own follows, and the format at
// the caret. The index is remembered because SetRtf needs it again after emptying the editor. An
// index outside 0 to 2 is clamped by SizeIndexHalfPoints.
void RichDescEdit::SetDefaultSize(int index) {
    defaultSize_ = index;
    QFont font = document()->defaultFont();
    font.setPointSizeF(SizeIndexHalfPoints(index) / 2.0);
    document()->setDefaultFont(font);
    QTextCharFormat f = currentCharFormat();
    f.setFontPointSize(SizeIndexHalfPoints(index) / 2.0);
    setCurrentCharFormat(f);
}

int RichDescEdit::StateAtCaret(Which which) const {
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        const QTextCharFormat f = c.charFormat();
        if (which == kSize) return SizeIndexOfHalfPoints(HalfPointsOf(f, document()));
        return Effect(f, which) ? 1 : 0;
    }
    const int from = c.selectionStart(), to = c.selectionEnd();
    // -2 stands for nothing seen yet; it can't be mistaken for a state or size index, which run
    // from 0 to 2.
    int first = -2;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Takes fragments that overlap the selection by at least one character. For a
            // selection from 5 to 8, a fragment ending at 5 or starting at 8 only touches it and
            // is passed over.
            if (frag.position() + frag.length() <= from || frag.position() >= to) continue;
            const QTextCharFormat f = frag.charFormat();
            const int v = which == kSize ? SizeIndexOfHalfPoints(HalfPointsOf(f, document()))
                                         : (Effect(f, which) ? 1 : 0);
            if (first == -2)
                first = v;
            else if (first != v)
                return which == kSize ? -1 : 2;
        }
    }
    // A selection without any fragment, such as one over the break between two empty paragraphs,
    // gives 0.
    return first == -2 ? 0 : first;
}

void RichDescEdit::ReportCaret() {
    for (Which w : {kBold, kItalic, kUnderline, kSize}) emit formatReported(w, StateAtCaret(w));
}

void RichDescEdit::OnReported(int which, int state) {
    if (which >= kBold && which <= kUnderline) {
        QAbstractButton* b = buttons_[which - 1];
        if (!b) return;
        int s = state;
        // A flip is worked out from the state last shown: on becomes off, off and mixed become on.
        // That is the choice Toggle makes from the text for mode 0.
        if (s < 0) s = b->property(kStateProperty).toInt() == 1 ? 0 : 1;
        b->setProperty(kStateProperty, s);
        b->setChecked(s == 1);
        // A mixed selection shows its button half pressed.
        b->setDown(false);
        b->setStyleSheet(s == 2 ? QStringLiteral("color: grey;") : QString());
    } else if (which == kSize && sizes_) {
        // For mixed sizes the state is -1, which leaves the combo with no entry selected.
        sizes_->setCurrentIndex(state);
    }
}

void RichDescEdit::keyPressEvent(QKeyEvent* e) {
    // Tab with Ctrl or Alt is left to the base class.
    if (e->key() == Qt::Key_Tab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        textCursor().insertText(QStringLiteral("\t"));
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->ignore();  // the host's own handling (a dialog closes)
        return;
    }
    // Compares the modifiers as a whole, so Ctrl+Shift+B is not taken for Ctrl+B.
    if (e->modifiers() == Qt::ControlModifier &&
        (e->key() == Qt::Key_B || e->key() == Qt::Key_I || e->key() == Qt::Key_U)) {
        const Which w = e->key() == Qt::Key_B ? kBold : e->key() == Qt::Key_I ? kItalic : kUnderline;
        Toggle(w, 0);
        emit formatChanged();
        emit formatReported(w, -1);
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void RichDescEdit::mouseReleaseEvent(QMouseEvent* e) {
    QTextEdit::mouseReleaseEvent(e);
    // The base class has to handle the release first, so that the report describes the finished
    // selection.
    ReportCaret();
}

void RichDescEdit::focusOutEvent(QFocusEvent* e) {
    QTextEdit::focusOutEvent(e);
    emit focusLost();
}

// Walks the text by code point, so that a letter outside the basic plane is judged once and both
// halves of its surrogate pair go together. All finds are gathered before anything is removed.
void RichDescEdit::RefuseUnstorable() {
    // Positions of the document count as its plain text does, one a UTF-16 unit.
    const QString all = document()->toPlainText();
    std::vector<char32_t> lacking;
    std::vector<std::pair<int, int>> found;  // position, length
    for (int i = 0; i < all.size();) {
        const bool pair = all[i].isHighSurrogate() && i + 1 < all.size() && all[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(all[i], all[i + 1]) : all[i].unicode();
        const int length = pair ? 2 : 1;
        if (UnicodeToCp1252(c) < 0 && c != QChar::ParagraphSeparator && c != QChar::LineSeparator) {
            found.emplace_back(i, length);
            // The message names each lacking letter once, however often it occurs.
            if (std::find(lacking.begin(), lacking.end(), c) == lacking.end()) lacking.push_back(c);
        }
        i += length;
    }
    if (found.empty()) return;
    enforcing_ = true;
    // Works from the end backwards so that the positions still to come stay right. With finds at 3
    // and 7, removing the one at 3 first would move the other to 6.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        QTextCursor c(document());
        c.setPosition(it->first);
        c.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    enforcing_ = false;
    ReportMessage(UnstorableLettersMessage(lacking));
}

RichText RichDescEdit::Runs() const {
    RichText runs;
    bool firstBlock = true;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (!firstBlock) {
            // A paragraph break has no fragment, so it becomes a run of its own in the format of
            // the text before it. NormalizeRuns can then join it: "ab", a break and "cd" in one
            // format end as the single run "ab\ncd". A break before any text gets the default
            // format.
            RichRun para = runs.empty() ? RichRun{} : runs.back();
            para.text.assign(1, '\n');
            runs.push_back(para);
        }
        firstBlock = false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            RichRun r;
            QString t = frag.text();
            // A line break within a paragraph is kept as the same '\n' as a paragraph break, so
            // SetRuns brings it back as a new paragraph.
            t.replace(QChar::LineSeparator, QLatin1Char('\n'));
            t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            r.text = TypedLetters(t).bytes;  // never holds a character the code page lacks
            r.bold = Effect(f, kBold);
            r.italic = Effect(f, kItalic);
            r.underline = Effect(f, kUnderline);
            r.halfPoints = HalfPointsOf(f, document());
            runs.push_back(r);
        }
    }
    return NormalizeRuns(runs);
}

void RichDescEdit::SetRuns(const RichText& runs) {
    // A stored text is shown whole: the limit is for typing, never for what is loaded.
    const bool wasEnforcing = enforcing_;
    enforcing_ = true;
    clear();
    QTextCursor c(document());
    bool first = true;
    for (const RichRun& r : runs) {
        QTextCharFormat f;
        f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(r.italic);
        f.setFontUnderline(r.underline);
        f.setFontPointSize(r.halfPoints / 2.0);
        if (first) {
            // The first block already exists and can't get its format from insertBlock, so it is
            // set here; an empty first line then keeps the run's format too.
            c.setBlockCharFormat(f);
            first = false;
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t nl = r.text.find('\n', start);
            // When no '\n' is left, nl is npos and the part reaches to the end of the run.
            // "a\n\nb" gives "a", an empty part and "b", with two new blocks between them.
            const std::string part = r.text.substr(start, nl == std::string::npos ? nl : nl - start);
            if (!part.empty()) c.insertText(FromCp1252(part), f);
            if (nl == std::string::npos) break;
            c.insertBlock(QTextBlockFormat(), f);
            start = nl + 1;
        }
    }
    QTextCursor top(document());
    setTextCursor(top);
    // A freshly loaded text does not count as edited by the user.
    document()->setModified(false);
    // Puts back the earlier value instead of false, so a load made while enforcing does not switch
    // the guard off.
    enforcing_ = wasEnforcing;
}

bool RichDescEdit::GetRtfBody(std::string& out) {
    return TakeRichBody(WriteRichText(Runs()), out, CurrentReporter());
}

bool RichDescEdit::GetFullRtf(std::string& out) {
    return TakeFullRich(WriteRichText(Runs()), out, CurrentReporter());
}

void RichDescEdit::SetRtf(std::string& text) {
    if (text.empty()) {
        clear();
        setCurrentCharFormat(QTextCharFormat());  // plain, whatever was typed before
        // The cleared format has no size, so the default one is given to the caret again.
        SetDefaultSize(defaultSize_);
        return;
    }
    // Adds a header and a closing brace at each call, so a text that is already whole belongs in
    // StreamInRtf.
    text = WrapStoredText(text);
    StreamInRtf(text);
}

void RichDescEdit::StreamInRtf(const std::string& rtf) {
    SetRuns(ReadRichText(rtf));
}

}  // namespace tb
