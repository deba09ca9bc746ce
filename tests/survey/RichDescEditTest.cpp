// The rich-text editor offscreen: Ctrl+B on a part-bold selection, B/I/U and the size combo
// following the caret, Tab as a character, the context menu's greyed items, and what it
// stores.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include "platform/RecordingReporter.h"
#include "survey/RichDescEdit.h"

namespace tb::test {

namespace {

// Runs a real editor widget inside a shown host window, wired to three tool buttons and a size
// combo. Tests load RTF or type text, move the cursor through Select or Caret, send key, mouse or
// menu events, then read the outcome from the editor, the controls or the recorded messages. The
// host owns the child widgets, so the raw pointers are never deleted here. SetUp attaches the
// controls and builds the menu before any text is loaded.
class RichDescEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(500, 200);
        edit = new RichDescEdit(&host);
        edit->setGeometry(0, 0, 300, 150);
        for (int i = 0; i < 3; ++i) buttons[i] = new QToolButton(&host);
        sizes = new QComboBox(&host);
        edit->AttachControls(buttons[0], buttons[1], buttons[2], sizes);
        edit->BuildContextMenu();
        host.show();
        // A failed assertion here skips the test body, so no test sends keys to a window that
        // never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        edit->setFocus();
    }
    // "plain BOLD plain" with the middle word bold.
    void LoadPartBold() {
        // The first space after \b0 only ends the control word; the second is text. The result is
        // "one two three", 13 characters, with positions 4 to 7 bold.
        std::string text = "\\deflang1033\\pard\\plain\\f0\\fs17 one \\b two\\b0  three\\par ";
        edit->SetRtf(text);
    }
    void Select(int from, int to) {
        QTextCursor c = edit->textCursor();
        // Without KeepAnchor this moves the anchor too, so equal arguments leave an empty
        // selection, which Caret relies on.
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }
    void Caret(int at) { Select(at, at); }

    RecordingReporter reporter;
    // Declared before host, so it outlives the widgets during teardown.
    ScopedReporter scope{reporter};
    QWidget host;
    RichDescEdit* edit = nullptr;
    QToolButton* buttons[3];
    QComboBox* sizes = nullptr;
};

}  // namespace

TEST_F(RichDescEditTest, CtrlBMakesAPartBoldSelectionUniform) {
    LoadPartBold();
    Select(0, 13);  // "one two three"
    // For a character format, 0 means off, 1 on and 2 mixed; for kSize the value is the combo
    // index.
    EXPECT_EQ(edit->StateAtCaret(RichDescEdit::kBold), 2);
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(edit->StateAtCaret(RichDescEdit::kBold), 1);
    RichText runs = edit->Runs();
    // Neighbouring pieces of equal format must merge: a single run shows that no boundary is left
    // around "two".
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[0].text, "one two three");
    EXPECT_TRUE(buttons[0]->isChecked());
    // Again: all off.
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(edit->StateAtCaret(RichDescEdit::kBold), 0);
    EXPECT_FALSE(buttons[0]->isChecked());
    QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
    runs = edit->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].italic && runs[0].underline && !runs[0].bold);
}

TEST_F(RichDescEditTest, ButtonsAndSizeComboFollowTheCaret) {
    // Half-point sizes 17, 25 and 19 map to indexes 0, 2 and 1. "gh" sets no size of its own, so
    // it keeps 19 from "ef".
    std::string text =
        "\\deflang1033\\pard\\plain\\f0\\fs17 ab\\i\\fs25 cd\\i0\\ul\\fs19 ef\\ul0\\b gh\\par ";
    edit->SetRtf(text);
    struct Row {
        int at;
        bool b, i, u;
        int size;
    };
    // The character before the caret decides.
    for (const Row& r : {Row{1, false, false, false, 0}, Row{3, false, true, false, 2},
                         Row{5, false, false, true, 1}, Row{7, true, false, false, 1}}) {
        SCOPED_TRACE(r.at);
        Caret(r.at);
        EXPECT_EQ(buttons[0]->isChecked(), r.b);
        EXPECT_EQ(buttons[1]->isChecked(), r.i);
        EXPECT_EQ(buttons[2]->isChecked(), r.u);
        EXPECT_EQ(sizes->currentIndex(), r.size);
    }
    // A selection of two sizes shows none.
    Select(1, 4);
    EXPECT_EQ(sizes->currentIndex(), -1);
    // The size combo applies to the selection.
    sizes->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so the test
    // emits it by hand.
    emit sizes->activated(2);
    EXPECT_EQ(edit->StateAtCaret(RichDescEdit::kSize), 2);
    // B clicked on a mixed selection makes it bold.
    Select(5, 8);
    // Positions 5 to 8 cover "f", not bold, and "gh", bold.
    EXPECT_EQ(edit->StateAtCaret(RichDescEdit::kBold), 2);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(edit->StateAtCaret(RichDescEdit::kBold), 1);
    EXPECT_TRUE(buttons[0]->isChecked());
}

TEST_F(RichDescEditTest, TabIsACharacterAndTheBodyIsStoredWithoutHeader) {
    edit->clear();
    QTest::keyClicks(edit, "a");
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClicks(edit, "b");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("a\tb"));
    std::string body;
    ASSERT_TRUE(edit->GetRtfBody(body));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(body.rfind("\\deflang1033", 0), 0u);
    EXPECT_NE(body.find("a\\tab b"), std::string::npos);
    EXPECT_NE(body.back(), '}');
    std::string full;
    ASSERT_TRUE(edit->GetFullRtf(full));
    EXPECT_EQ(full.rfind(kRtfHeader, 0), 0u);
    EXPECT_EQ(full.back(), '}');
}

TEST_F(RichDescEditTest, TooManyFormatCodesKeepsTheOldBody) {
    edit->clear();
    QTextCursor c(edit->document());
    // Each plain and bold pair takes about nine characters, as in "x\b x\b0 ", so 450 pairs need
    // roughly 4050, above the limit of 3800.
    for (int i = 0; i < 900; ++i) {
        QTextCharFormat f;
        f.setFontWeight(i % 2 ? QFont::Bold : QFont::Normal);
        c.insertText(QStringLiteral("x"), f);
    }
    std::string body = "kept";
    EXPECT_FALSE(edit->GetRtfBody(body));
    EXPECT_EQ(body, "kept");
    EXPECT_EQ(reporter.Last(), kTooManyFormatCodes);
}

TEST_F(RichDescEditTest, ContextMenuGreysWhatCannotBeDone) {
    QApplication::clipboard()->clear();
    std::string text = "abc";
    edit->SetRtf(text);
    EXPECT_EQ(text.rfind(kRtfHeader, 0), 0u);  // the caller's text becomes what was read
    Caret(1);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5),
                        edit->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit->viewport(), &e);
    QMenu* menu = edit->ContextMenu();
    ASSERT_NE(menu, nullptr);
    // These pointers are reused after the second opening, so the menu must update its actions
    // rather than rebuild them.
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "Cut");
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled());
    menu->hide();
    Select(0, 2);
    edit->copy();
    // The enabled states are checked again only after reopening, now with a selection and a filled
    // clipboard.
    QApplication::sendEvent(edit->viewport(), &e);
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[2]->isEnabled());
    menu->hide();
    actions[3]->trigger();  // Paste Special: the copied text replaces the selection
    // "ab" replaces the selected "ab"; inserting without replacing would give "ababc".
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abc"));
}

}  // namespace tb::test
