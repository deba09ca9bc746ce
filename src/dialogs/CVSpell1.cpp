#include "dialogs/CVSpell1.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <mutex>

#include "platform/qt/QtText.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

struct Loaded {
    std::shared_ptr<const SpellChecker> checker;
    std::string problem;
};

// A dictionary takes a noticeable moment to load: each path is loaded once.
Loaded& LoadedFor(const fs::path& path) {
    static std::map<fs::path, Loaded> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        Loaded l;
        if (path.empty()) {
            l.problem = "Spell checking is off: no spelling dictionary is set.";
        } else {
            auto c = OpenHunspellDictionary(path, l.problem);
            l.checker = std::move(c);
            if (!l.checker) l.problem = "Spell checking is off: " + l.problem;
        }
        it = cache.emplace(path, std::move(l)).first;
    }
    return it->second;
}

QTextCharFormat UnknownWordFormat() {
    QTextCharFormat wrong;
    wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wrong.setUnderlineColor(Qt::red);
    return wrong;
}

// The suggestions for the unknown word of `line` that holds `offset`, with where it lies.
QStringList SuggestionsIn(const SpellChecker& checker, const QString& line, int offset,
                          int* start, int* length) {
    const std::string bytes = ToCp1252(line);
    for (const SpellWord& w : UnknownWords(checker, bytes)) {
        if (offset < static_cast<int>(w.start) || offset > static_cast<int>(w.start + w.length))
            continue;
        if (start) *start = static_cast<int>(w.start);
        if (length) *length = static_cast<int>(w.length);
        QStringList out;
        for (const std::string& s : checker.Suggest(bytes.substr(w.start, w.length)))
            out << FromCp1252(s);
        return out;
    }
    return {};
}

// The editor's context menu with up to six suggestions on top; `replace` puts one in.
void ShowMenuWithSuggestions(QMenu* menu, const QStringList& suggestions, QPoint at,
                             const std::function<void(const QString&)>& replace) {
    if (!suggestions.isEmpty()) {
        QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
        for (int i = 0; i < std::min<qsizetype>(suggestions.size(), 6); ++i) {
            auto* a = new QAction(suggestions[i], menu);
            QObject::connect(a, &QAction::triggered, menu,
                             [replace, s = suggestions[i]] { replace(s); });
            menu->insertAction(first, a);
        }
        menu->insertSeparator(first);
    }
    menu->exec(at);
    delete menu;
}

}  // namespace

std::shared_ptr<const SpellChecker> SharedSpellChecker(const fs::path& spellingPath,
                                                       std::string* problem) {
    Loaded& l = LoadedFor(spellingPath);
    if (problem) *problem = l.problem;
    return l.checker;
}

CVSpell1::CVSpell1(QWidget* host, std::shared_ptr<const SpellChecker> checker)
    : QWidget(host), checker_(std::move(checker)) {
    SetControlId(this, kControlId);
    setWindowTitle("Spell");
    setGeometry(0, 0, 0, 0);
}

CVSpell1* CVSpell1::Create(QWidget* host, const fs::path& spellingPath) {
    auto checker = SharedSpellChecker(spellingPath);
    return checker ? new CVSpell1(host, std::move(checker)) : nullptr;
}

std::string CVSpell1::SpellingOffReason(const fs::path& spellingPath) {
    std::string problem;
    return SharedSpellChecker(spellingPath, &problem) ? std::string() : problem;
}

void CVSpell1::SetSpellPath(bool /*index*/, const QString& path) {
    if (auto c = SharedSpellChecker(fs::path(path.toStdString()))) checker_ = std::move(c);
}

// One question per unknown word: the word in its line, the dictionary's suggestions and a box
// for one's own; Change, Ignore, Cancel.
void CVSpell1::CheckText(const QString& text) {
    text_ = text;
    // A text with characters the code page lacks is given back untouched: it is refused where
    // it is stored, and checking it as bytes would lose those characters.
    if (!checker_ || !TypedLetters(text).Storable()) return;
    std::string bytes = TypedLetters(text).bytes;
    std::size_t from = 0;
    for (;;) {
        const std::vector<SpellWord> unknown = UnknownWords(*checker_, bytes);
        auto it = unknown.begin();
        while (it != unknown.end() && it->start < from) ++it;
        if (it == unknown.end()) break;
        const SpellWord w = *it;
        const std::string word = bytes.substr(w.start, w.length);

        QDialog dialog(parentWidget());
        dialog.setObjectName("SpellCheckDlg");
        dialog.setWindowTitle("Spelling");
        auto* layout = new QVBoxLayout(&dialog);
        auto* label = new QLabel(QString("Not in the dictionary: \"%1\"").arg(FromCp1252(word)));
        SetControlId(label, kWordText);
        auto* suggestions = new QListWidget;
        SetControlId(suggestions, kSuggestionList);
        for (const std::string& s : checker_->Suggest(word)) suggestions->addItem(FromCp1252(s));
        auto* replacement = new QLineEdit;
        SetControlId(replacement, kReplacementEdit);
        if (suggestions->count() > 0) {
            suggestions->setCurrentRow(0);
            replacement->setText(suggestions->item(0)->text());
        } else {
            replacement->setText(FromCp1252(word));
        }
        QObject::connect(suggestions, &QListWidget::currentTextChanged, replacement,
                         &QLineEdit::setText);
        auto* buttons = new QDialogButtonBox;
        auto* change = buttons->addButton("&Change", QDialogButtonBox::ActionRole);
        auto* ignore = buttons->addButton("&Ignore", QDialogButtonBox::AcceptRole);
        auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
        SetControlId(change, kChangeButton);
        SetControlId(ignore, kIgnoreButton);
        SetControlId(cancel, kCancelButton);
        QObject::connect(change, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
        QObject::connect(ignore, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });
        QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(0); });
        layout->addWidget(label);
        layout->addWidget(suggestions);
        layout->addWidget(replacement);
        layout->addWidget(buttons);
        // A bare Return keeps the word as typed: the check runs on the Return that ends an
        // answer, and keys typed on at speed land here. A change takes its own button.
        ignore->setDefault(true);
        ignore->setFocus(Qt::OtherFocusReason);
        const int answer = RunModal(dialog);
        if (answer == 0) {
            text_ = text;  // Cancel: the text as it was given
            return;
        }
        if (answer == 1) {
            // A replacement with letters the code page lacks is refused, and the word asked again.
            const TypedText typed = TypedLetters(replacement->text());
            if (!CheckStorable(typed)) continue;
            const std::string& with = typed.bytes;
            bytes = ReplaceWord(bytes, w, with);
            from = w.start + with.size();
        } else {
            from = w.start + w.length;
        }
    }
    text_ = FromCp1252(bytes);
}

SpellMarker::SpellMarker(QPlainTextEdit* editor, std::shared_ptr<const SpellChecker> checker)
    : QSyntaxHighlighter(editor->document()), editor_(editor), checker_(std::move(checker)) {
    editor_->setContextMenuPolicy(Qt::DefaultContextMenu);
    // A mouse's menu request goes to the viewport, the keyboard's to the editor.
    editor_->installEventFilter(this);
    editor_->viewport()->installEventFilter(this);
}

std::vector<SpellWord> SpellMarker::UnknownIn(const QString& line) const {
    return UnknownWords(*checker_, ToCp1252(line));
}

void SpellMarker::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    rehighlight();
}

void SpellMarker::highlightBlock(const QString& text) {
    if (!active_) return;
    const QTextCharFormat wrong = UnknownWordFormat();
    for (const SpellWord& w : UnknownIn(text))
        setFormat(static_cast<int>(w.start), static_cast<int>(w.length), wrong);
}

QStringList SpellMarker::SuggestionsAt(int position, int* start, int* length) const {
    const QTextBlock block = editor_->document()->findBlock(position);
    if (!active_ || !block.isValid()) return {};
    const QStringList out =
        SuggestionsIn(*checker_, block.text(), position - block.position(), start, length);
    if (start && !out.isEmpty()) *start += block.position();
    return out;
}

bool SpellMarker::eventFilter(QObject* watched, QEvent* event) {
    QWidget* viewport = editor_->viewport();
    if ((watched != editor_ && watched != viewport) || event->type() != QEvent::ContextMenu)
        return QSyntaxHighlighter::eventFilter(watched, event);
    auto* e = static_cast<QContextMenuEvent*>(event);
    const QPoint inViewport = watched == viewport ? e->pos() : viewport->mapFrom(editor_, e->pos());
    const QTextCursor at = editor_->cursorForPosition(inViewport);
    int start = 0, length = 0;
    const QStringList suggestions =
        editor_->isReadOnly() ? QStringList() : SuggestionsAt(at.position(), &start, &length);
    ShowMenuWithSuggestions(editor_->createStandardContextMenu(e->globalPos()), suggestions,
                            e->globalPos(), [this, start, length](const QString& s) {
                                QTextCursor c(editor_->document());
                                c.setPosition(start);
                                c.setPosition(start + length, QTextCursor::KeepAnchor);
                                c.insertText(s);
                            });
    return true;
}

SpellLineMarker::SpellLineMarker(QLineEdit* editor, std::shared_ptr<const SpellChecker> checker)
    : QObject(editor), editor_(editor), checker_(std::move(checker)) {
    editor_->setContextMenuPolicy(Qt::DefaultContextMenu);
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textChanged, this, &SpellLineMarker::Mark);
    Mark();
}

void SpellLineMarker::SetActive(bool active) {
    active_ = active;
    Mark();
}

// A line edit takes text formats only through an input-method event; its positions count
// from the cursor.
void SpellLineMarker::Mark() {
    marked_ = active_ ? UnknownWords(*checker_, ToCp1252(editor_->text())) : std::vector<SpellWord>{};
    QList<QInputMethodEvent::Attribute> formats;
    const int cursor = editor_->cursorPosition();
    for (const SpellWord& w : marked_)
        formats << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                                static_cast<int>(w.start) - cursor,
                                                static_cast<int>(w.length), UnknownWordFormat());
    QInputMethodEvent event(QString(), formats);
    QCoreApplication::sendEvent(editor_, &event);
}

QStringList SpellLineMarker::SuggestionsAt(int position, int* start, int* length) const {
    if (!active_) return {};
    return SuggestionsIn(*checker_, editor_->text(), position, start, length);
}

bool SpellLineMarker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_ || event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    auto* e = static_cast<QContextMenuEvent*>(event);
    int start = 0, length = 0;
    const QStringList suggestions =
        editor_->isReadOnly() ? QStringList()
                              : SuggestionsAt(editor_->cursorPositionAt(e->pos()), &start, &length);
    ShowMenuWithSuggestions(editor_->createStandardContextMenu(), suggestions, e->globalPos(),
                            [this, start, length](const QString& s) {
                                editor_->setSelection(start, length);
                                editor_->insert(s);
                            });
    return true;
}

SpellMarker* MarkSpelling(QPlainTextEdit* editor, const fs::path& spellingPath) {
    auto checker = SharedSpellChecker(spellingPath);
    return checker ? new SpellMarker(editor, std::move(checker)) : nullptr;
}

namespace {

template <class Editor, class Marker>
CVSpell1* Hook(QWidget* host, QAbstractButton* toggle, Editor* editor, const fs::path& path,
               bool on) {
    CVSpell1* control = CVSpell1::Create(host, path);
    if (!control) {
        toggle->setChecked(false);
        toggle->setEnabled(false);
        toggle->setToolTip(FromCp1252(CVSpell1::SpellingOffReason(path)));
        return nullptr;
    }
    control->SetSpellPath(true, QString::fromStdString(path.string()));
    control->SetOptions(CVSpell1::kOptions);
    auto* marker = new Marker(editor, SharedSpellChecker(path));
    toggle->setEnabled(true);
    toggle->setChecked(on);
    marker->SetActive(on);
    QObject::connect(toggle, &QAbstractButton::toggled, marker, &Marker::SetActive);
    return control;
}

}  // namespace

std::filesystem::path SpellingPathOf(const CTabulorDoc* doc) {
    return doc ? doc->spellingPath : fs::path();
}

CVSpell1* HookSpelling(QWidget* host, QAbstractButton* toggle, QPlainTextEdit* editor,
                       const fs::path& spellingPath, bool on) {
    return Hook<QPlainTextEdit, SpellMarker>(host, toggle, editor, spellingPath, on);
}

CVSpell1* HookSpelling(QWidget* host, QAbstractButton* toggle, QLineEdit* editor,
                       const fs::path& spellingPath, bool on) {
    return Hook<QLineEdit, SpellLineMarker>(host, toggle, editor, spellingPath, on);
}

}  // namespace tb
