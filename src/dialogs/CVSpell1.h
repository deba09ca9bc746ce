// The spell-check control that the hosts of typed texts (labels, descriptions, questions and
// answers, notes) put in their windows, on the Hunspell dictionary the program finds at start
// (the document's spelling path). Create gives none when there is no usable dictionary, and the
// hosts then skip checking; SpellingOffReason says why, for the host's switch.
#pragma once

#include <QSyntaxHighlighter>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/SpellChecker.h"

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

namespace tb {

class CTabulorDoc;

class CVSpell1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1397;
    static constexpr short kOptions = 343;  // the options every host sets
    // The controls of the question about one word.
    static constexpr int kWordText = 1, kSuggestionList = 2, kReplacementEdit = 3,
                         kChangeButton = 4, kIgnoreButton = 5, kCancelButton = 6;

    // The control for `host` with the dictionary at `spellingPath`, as an invisible child:
    // null when the path is empty or its dictionary cannot be read.
    static CVSpell1* Create(QWidget* host, const std::filesystem::path& spellingPath);
    // Why a host's spell-check switch is off for `spellingPath`; empty when checking can run.
    static std::string SpellingOffReason(const std::filesystem::path& spellingPath);

    // The control's four operations: the text after checking, the text to check (setting it
    // runs the check, asking the user about each unknown word; Cancel keeps the text as it
    // was), the checking options and the dictionary path.
    QString GetCheckedText() const { return text_; }
    void CheckText(const QString& text);
    void SetOptions(short options) { options_ = options; }
    void SetSpellPath(bool index, const QString& path);

    const SpellChecker* Checker() const { return checker_.get(); }

private:
    CVSpell1(QWidget* host, std::shared_ptr<const SpellChecker> checker);

    std::shared_ptr<const SpellChecker> checker_;
    QString text_;
    short options_ = 0;
};

// Underlines the words of an editor the dictionary does not know and offers its suggestions at
// the top of the editor's context menu. Owned by the editor's document.
class SpellMarker : public QSyntaxHighlighter {
    Q_OBJECT
public:
    SpellMarker(QPlainTextEdit* editor, std::shared_ptr<const SpellChecker> checker);

    // The unknown words of one line (Windows-1252 byte positions equal character positions).
    std::vector<SpellWord> UnknownIn(const QString& line) const;
    // The suggestions for the word at `position` of the editor's text; empty when that word is
    // known or there is none.
    QStringList SuggestionsAt(int position, int* start = nullptr, int* length = nullptr) const;

    // Off: no underlines and no suggestions, until it is switched on again.
    void SetActive(bool active);

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* editor_;
    std::shared_ptr<const SpellChecker> checker_;
    bool active_ = true;
};

// The same for a one-line editor (the answer boxes of data entry): the underlines are the
// editor's own text formats, set again at every change of its text. Owned by the editor.
class SpellLineMarker : public QObject {
    Q_OBJECT
public:
    SpellLineMarker(QLineEdit* editor, std::shared_ptr<const SpellChecker> checker);

    // The unknown words now underlined (none while off).
    const std::vector<SpellWord>& Marked() const { return marked_; }
    QStringList SuggestionsAt(int position, int* start = nullptr, int* length = nullptr) const;
    void SetActive(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Mark();

    QLineEdit* editor_;
    std::shared_ptr<const SpellChecker> checker_;
    std::vector<SpellWord> marked_;
    bool active_ = true;
};

// Marks `editor` with a SpellMarker when the dictionary at `spellingPath` can be used; returns
// it, or null.
SpellMarker* MarkSpelling(QPlainTextEdit* editor, const std::filesystem::path& spellingPath);

// A host's spelling switch over its text box. With a usable dictionary: the check control
// (a child of `host`, with the path and kOptions), the box's unknown words underlined while
// the switch is on, and the switch set to `on`. Without one: the switch unchecked and
// disabled, its tool tip saying why. Returns the control, or null.
CVSpell1* HookSpelling(QWidget* host, QAbstractButton* toggle, QPlainTextEdit* editor,
                       const std::filesystem::path& spellingPath, bool on);
CVSpell1* HookSpelling(QWidget* host, QAbstractButton* toggle, QLineEdit* editor,
                       const std::filesystem::path& spellingPath, bool on);

// The document's spelling path; empty without a document.
std::filesystem::path SpellingPathOf(const CTabulorDoc* doc);

// The checker of a dictionary, loaded once per path for the whole program; null when it
// cannot be used (`problem` then says why).
std::shared_ptr<const SpellChecker> SharedSpellChecker(const std::filesystem::path& spellingPath,
                                                       std::string* problem = nullptr);

}  // namespace tb
