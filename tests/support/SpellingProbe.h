// What a spelling host shows, for the hosts' tests: the dictionary the program would find
// (empty when none is installed: the tests then skip) and the words an editor underlines.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/CVSpell1.h"
#include "shell/DlgControlIds.h"

namespace tb::test {

inline std::filesystem::path InstalledDictionary() {
    std::string problem;
    return FindSpellingDictionary({}, problem);
}

// The words drawn with the spelling underline, in order.
inline std::vector<std::string> UnderlinedWords(QPlainTextEdit* editor) {
    std::vector<std::string> out;
    for (QTextBlock b = editor->document()->firstBlock(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                out.push_back(b.text().mid(r.start, r.length).toStdString());
    return out;
}

inline std::vector<std::string> UnderlinedWords(QLineEdit* editor) {
    std::vector<std::string> out;
    if (const auto* marker = editor->findChild<SpellLineMarker*>())
        for (const SpellWord& w : marker->Marked())
            out.push_back(editor->text()
                              .mid(static_cast<int>(w.start), static_cast<int>(w.length))
                              .toStdString());
    return out;
}

// The suggestions offered for the word at `position` (none without a marker).
inline QStringList SuggestionsFor(QPlainTextEdit* editor, int position) {
    const auto* marker = editor->document()->findChild<SpellMarker*>();
    return marker ? marker->SuggestionsAt(position) : QStringList();
}

inline QStringList SuggestionsFor(QLineEdit* editor, int position) {
    const auto* marker = editor->findChild<SpellLineMarker*>();
    return marker ? marker->SuggestionsAt(position) : QStringList();
}

// Answers the question about one word with the suggestion `word` (the first one when it is
// not offered) and Change. False, with nothing done, for any other dialog.
inline bool ChangeSpellingTo(QDialog& d, const QString& word) {
    auto* list = qobject_cast<QListWidget*>(ControlById(&d, CVSpell1::kSuggestionList));
    if (!list) return false;
    const auto found = list->findItems(word, Qt::MatchExactly);
    if (!found.isEmpty()) list->setCurrentItem(found.first());
    qobject_cast<QAbstractButton*>(ControlById(&d, CVSpell1::kChangeButton))->click();
    return true;
}

// With the switch on, `word` (at `position`) is the one word underlined and has suggestions;
// the switch turns both off and on again.
template <class Editor>
void ExpectSwitchTurnsMarking(QAbstractButton* toggle, Editor* editor, const std::string& word,
                              int position) {
    ASSERT_TRUE(toggle->isChecked());
    EXPECT_EQ(UnderlinedWords(editor), std::vector<std::string>{word});
    EXPECT_FALSE(SuggestionsFor(editor, position).isEmpty());
    toggle->click();
    EXPECT_TRUE(UnderlinedWords(editor).empty());
    EXPECT_TRUE(SuggestionsFor(editor, position).isEmpty());
    toggle->click();
    EXPECT_EQ(UnderlinedWords(editor), std::vector<std::string>{word});
}

}  // namespace tb::test
