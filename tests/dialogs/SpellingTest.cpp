// The spell-check control and the marking of a description editor, on the system's English
// dictionary; without a dictionary the control is not made and the switch says why.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QCheckBox>
#include <QImage>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QVBoxLayout>

#include "dialogs/CVSpell1.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {
namespace {

std::filesystem::path Dictionary() {
    std::string problem;
    return FindSpellingDictionary({}, problem);
}

// The characters of the editor's first line drawn with the spelling underline.
std::vector<int> Underlined(QPlainTextEdit& editor) {
    std::vector<int> out;
    const QTextBlock block = editor.document()->firstBlock();
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            for (int i = r.start; i < r.start + r.length; ++i) out.push_back(i);
    return out;
}

TEST(Spelling, ADescriptionEditorMarksTehAndSuggestsThe) {
    const auto dictionary = Dictionary();
    if (dictionary.empty()) GTEST_SKIP() << "no English dictionary installed";
    QPlainTextEdit editor;
    editor.setPlainText("Teh number of cases");
    SpellMarker* marker = MarkSpelling(&editor, dictionary);
    ASSERT_NE(marker, nullptr);
    marker->rehighlight();
    EXPECT_EQ(Underlined(editor), (std::vector<int>{0, 1, 2}));
    int start = -1, length = -1;
    const QStringList s = marker->SuggestionsAt(1, &start, &length);
    EXPECT_TRUE(s.contains("The")) << s.join(",").toStdString();
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 3);
    EXPECT_TRUE(marker->SuggestionsAt(6).isEmpty());  // "number" is known

    editor.setPlainText("The number of cases");
    EXPECT_TRUE(Underlined(editor).empty());
}

// A shown window with the spelling switch over an editor, spelling hooked and on.
template <class Editor>
struct SpellHost {
    QWidget host;
    QCheckBox* toggle = new QCheckBox("Spell Checking Enabled");
    Editor* editor = new Editor;

    bool Open(const std::filesystem::path& dictionary, QSize size) {
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(toggle);
        layout->addWidget(editor);
        host.resize(size);
        host.show();
        return QTest::qWaitForWindowExposed(&host) &&
               HookSpelling(&host, toggle, editor, dictionary, true) != nullptr;
    }
};

// Opens the context menu as the window system does (a mouse's request to the widget under
// the pointer, the keyboard's to the editor), takes `choice` from it and returns what the
// menu offered.
QStringList PickFromContextMenu(QWidget* target, QPoint pos, QContextMenuEvent::Reason reason,
                                const QString& choice) {
    QStringList offered;
    bool shown = false;
    std::function<void(int)> answer = [&](int turnsLeft) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            // The menu opens within a turn or two of the event loop it runs.
            if (turnsLeft > 0) QTimer::singleShot(0, [&answer, turnsLeft] { answer(turnsLeft - 1); });
            return;
        }
        shown = true;
        QAction* picked = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            const QString text = a->text().remove('&').section('\t', 0, 0);
            offered << text;
            if (text == choice) picked = a;
        }
        if (picked) {
            menu->setActiveAction(picked);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    };
    QTimer::singleShot(0, [&answer] { answer(20); });
    QContextMenuEvent event(reason, pos, target->mapToGlobal(pos));
    QCoreApplication::sendEvent(target, &event);
    EXPECT_TRUE(shown) << "no menu";
    QCoreApplication::processEvents();
    return offered;
}

// A right click on an underlined word, or the menu key with the cursor in it, offers the
// suggestions first in the editor's menu, and a suggestion taken replaces the word.
TEST(Spelling, TheContextMenuOffersSuggestionsAndTakesOne) {
    const auto dictionary = Dictionary();
    if (dictionary.empty()) GTEST_SKIP() << "no English dictionary installed";
    SpellHost<QPlainTextEdit> shown;
    ASSERT_TRUE(shown.Open(dictionary, {400, 200}));
    QPlainTextEdit* editor = shown.editor;
    for (const bool byMouse : {true, false}) {
        SCOPED_TRACE(byMouse ? "mouse" : "keyboard");
        editor->setPlainText("Count teh cases");
        QTextCursor on(editor->document());
        on.setPosition(7);  // inside "teh"
        editor->setTextCursor(on);
        const QRect word = editor->cursorRect(on);
        QWidget* target = byMouse ? editor->viewport() : static_cast<QWidget*>(editor);
        const QPoint pos = byMouse ? word.center() : editor->viewport()->mapTo(editor, word.center());
        const QStringList offered = PickFromContextMenu(
            target, pos, byMouse ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard, "the");
        ASSERT_FALSE(offered.isEmpty());
        EXPECT_EQ(offered.first(), "the") << offered.join(",").toStdString();
        EXPECT_TRUE(offered.contains("Select All")) << offered.join(",").toStdString();
        EXPECT_EQ(editor->toPlainText(), "Count the cases");
    }
    // On a known word the menu is the editor's own.
    const QTextCursor known(editor->document()->findBlock(0));
    const QStringList plain = PickFromContextMenu(
        editor->viewport(), editor->cursorRect(known).center() + QPoint(2, 0),
        QContextMenuEvent::Mouse, QString());
    EXPECT_FALSE(plain.isEmpty());
    EXPECT_FALSE(plain.contains("the"));
}

TEST(Spelling, CheckTextAsksAboutEachUnknownWord) {
    const auto dictionary = Dictionary();
    if (dictionary.empty()) GTEST_SKIP() << "no English dictionary installed";
    QWidget host;
    CVSpell1* control = CVSpell1::Create(&host, dictionary);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName(), "id1397");
    control->SetSpellPath(true, QString::fromStdString(dictionary.string()));
    control->SetOptions(CVSpell1::kOptions);

    const struct {
        const char* name;
        std::vector<int> answers;  // per question: 1 Change (first suggestion), 2 Ignore, 0 Cancel
        const char* checked;
        std::vector<std::string> asked;
    } cases[] = {
        {"change both", {1, 1}, "the cat sat on the mat", {"teh", "mta"}},
        {"ignore the first", {2, 1}, "teh cat sat on the mat", {"teh", "mta"}},
        {"cancel keeps the text", {1, 0}, "teh cat sat on the mta", {"teh", "mta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> asked;
        std::size_t next = 0;
        ScopedModalRunner runner([&](QDialog& d) {
            auto* list = qobject_cast<QListWidget*>(ControlById(&d, CVSpell1::kSuggestionList));
            auto* edit = qobject_cast<QLineEdit*>(ControlById(&d, CVSpell1::kReplacementEdit));
            const QString word = ControlById(&d, CVSpell1::kWordText)->property("text").toString();
            asked.push_back(word.section('"', 1, 1).toStdString());
            EXPECT_GT(list->count(), 0);
            // The first suggestion the dictionary gives that fits the sentence.
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == "the" || list->item(i)->text() == "mat")
                    list->setCurrentRow(i);
            EXPECT_EQ(edit->text(), list->currentItem()->text());
            const int a = next < c.answers.size() ? c.answers[next++] : 0;
            const int id = a == 1 ? CVSpell1::kChangeButton
                                  : a == 2 ? CVSpell1::kIgnoreButton : CVSpell1::kCancelButton;
            qobject_cast<QAbstractButton*>(ControlById(&d, id))->click();
            return d.result();
        });
        control->CheckText("teh cat sat on the mta");
        EXPECT_EQ(control->GetCheckedText().toStdString(), c.checked);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(Spelling, WithoutADictionaryThereIsNoControlAndTheSwitchSaysWhy) {
    QWidget host;
    QPlainTextEdit editor;
    for (const char* path : {"", "/nonexistent/en_XX"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CVSpell1::Create(&host, path), nullptr);
        EXPECT_EQ(MarkSpelling(&editor, path), nullptr);
        const std::string why = CVSpell1::SpellingOffReason(path);
        EXPECT_EQ(why.rfind("Spell checking is off: ", 0), 0u) << why;
    }
    EXPECT_TRUE(host.findChildren<CVSpell1*>().isEmpty());
}

// Pixels of the spelling underline's red in a widget as drawn.
int RedPixels(QWidget& w) {
    const QImage image = w.grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The wavy underline is drawn smoothed, so its pixels are red-dominant, not pure red.
            n += c.red() - std::max(c.green(), c.blue()) > 60;
        }
    return n;
}

// A one-line answer box draws its unknown words underlined in red, keeps its selection while
// it is marked, offers suggestions, and its switch turns all of it off and on.
TEST(Spelling, AnAnswerBoxUnderlinesTehInRedWhileItsSwitchIsOn) {
    const auto dictionary = Dictionary();
    if (dictionary.empty()) GTEST_SKIP() << "no English dictionary installed";
    SpellHost<QLineEdit> shown;
    ASSERT_TRUE(shown.Open(dictionary, {300, 80}));
    QCheckBox* toggle = shown.toggle;
    QLineEdit* editor = shown.editor;
    EXPECT_TRUE(toggle->isChecked());
    editor->setText("the cat");
    const int clean = RedPixels(*editor);
    EXPECT_EQ(clean, 0);
    QTest::keyClicks(editor, " teh");
    editor->setSelection(0, 3);
    editor->setText(editor->text());  // marked again on a change
    auto* marker = editor->findChild<SpellLineMarker*>();
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(marker->Marked().size(), 1u);
    EXPECT_EQ(marker->Marked()[0].start, 8u);
    EXPECT_GT(RedPixels(*editor), 5);
    EXPECT_TRUE(marker->SuggestionsAt(9).contains("the"));
    editor->setSelection(0, 3);
    toggle->click();
    EXPECT_EQ(editor->selectedText(), "the");
    EXPECT_TRUE(marker->Marked().empty());
    EXPECT_EQ(RedPixels(*editor), 0);
    EXPECT_TRUE(marker->SuggestionsAt(9).isEmpty());
    toggle->click();
    EXPECT_GT(RedPixels(*editor), 5);
}

}  // namespace
}  // namespace tb
