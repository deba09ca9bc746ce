// Return in the variable dialogs, by keys alone in the program's frame: on a focused push
// button ("Clear All") Return presses that button, never the role's arrow left as the
// default, so no chosen variable is replaced or joined by the list's highlighted one; in a
// role's entry box Return takes the typed name and moves on to the next role, then to OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cctype>
#include <string>
#include <vector>

#include "dialogs/VarListDialog.h"
#include "shell/ModalRunner.h"
#include "shell/ProgramFrameFixture.h"
#include "shell/TaskTable.h"
#include "support/TestSupport.h"

namespace tb::test {
namespace {

struct DialogCase {
    const char* name;
    const char* sample;
    int task;
    // What is typed into each role box, each followed by Return, from the first role on.
    std::vector<std::pair<int, const char*>> typed;
};

const DialogCase kDialogs[] = {
    {"Univariate", "STATES.tb4", 2, {{1016, "POP75"}}},
    {"t Test", "STATES.tb4", 10, {{1016, "INCOME"}, {1018, "REGION"}}},
    {"Cross-tabulation with a control", "TITANIC.tb4", 3,
     {{1016, "SURVIVED"}, {1018, "CLASS"}, {1023, "SEX"}}},
};

constexpr int kClearAll = 1042;

class ReturnKeyTest : public ProgramFrameTest, public ::testing::WithParamInterface<DialogCase> {};

// The text of a role box: an entry box's, or the names a role list holds.
std::string RoleText(IdDialog& dlg, int id) {
    if (auto* edit = dlg.Control<QLineEdit>(id)) return edit->text().toStdString();
    auto* combo = dlg.Control<QComboBox>(id);
    if (!combo) return "?";
    std::string names = combo->currentText().toStdString();
    for (int i = 0; i < combo->count(); ++i) names += "|" + combo->itemText(i).toStdString();
    return names;
}

TEST_P(ReturnKeyTest, ReturnOnClearAllClearsAndChangesNoChoice) {
    const DialogCase& c = GetParam();
    OpenSample(c.sample);
    ASSERT_TRUE(ActivateFrame());
    std::vector<std::string> filled, afterReturn, others;
    bool openAfterReturn = false;
    int focusAfterReturn = 0;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        auto* dlg = dynamic_cast<VarListDialog*>(&d);
        if (!dlg) {  // a question the arrow would have asked (a subset's categories)
            others.push_back(d.windowTitle().toStdString());
            return QDialog::Rejected;
        }
        d.show();
        d.activateWindow();
        if (!QTest::qWaitForWindowActive(&d)) return QDialog::Rejected;
        for (const auto& [id, text] : c.typed) {
            dlg->Control(id)->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            TypeAtFocus(QString::fromLatin1(text));
            KeyAtFocus(Qt::Key_Return);
        }
        for (const auto& [id, text] : c.typed) filled.push_back(RoleText(*dlg, id));
        // From the last role, Tab on to Clear All; Return there.
        dlg->Control(c.typed.back().first)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (int i = 0; i < 20 && QApplication::focusWidget() != dlg->Control(kClearAll); ++i)
            KeyAtFocus(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dlg->Control(kClearAll));
        KeyAtFocus(Qt::Key_Return);
        openAfterReturn = d.isVisible();
        for (const auto& [id, text] : c.typed) afterReturn.push_back(RoleText(*dlg, id));
        for (const auto& [id, text] : c.typed)
            if (QApplication::focusWidget() == dlg->Control(id) ||
                dlg->Control(id)->isAncestorOf(QApplication::focusWidget()))
                focusAfterReturn = id;
        KeyAtFocus(Qt::Key_Escape);
        return d.result();
    });
    frame->OnCommand(TaskInfoOf(c.task).command, 0);
    ASSERT_EQ(filled.size(), c.typed.size()) << reporter.Last();
    for (std::size_t i = 0; i < c.typed.size(); ++i)
        EXPECT_NE(filled[i].find(c.typed[i].second), std::string::npos) << filled[i];
    EXPECT_TRUE(openAfterReturn);
    EXPECT_EQ(afterReturn, std::vector<std::string>(c.typed.size(), ""));
    EXPECT_EQ(focusAfterReturn, c.typed.front().first);  // role 1 is current again
    EXPECT_TRUE(others.empty()) << others.front();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

INSTANTIATE_TEST_SUITE_P(VariableDialogs, ReturnKeyTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return AlnumName(info.param.name); });

// Dialogs whose roles are single entry boxes, filled by keys alone from the dialog's opening:
// a name, Return, the next name, Return, ... and a last Return on OK runs the task.
const DialogCase kEntryBoxDialogs[] = {
    {"ANOVA", "STATES.tb4", 9, {{1016, "INCOME"}, {1018, "REGION"}}},
    {"Scatterplot", "STATES.tb4", 5, {{1016, "INCOME"}, {1018, "ILLITERACY"}}},
    {"Covariance", "STATES.tb4", 25, {{1016, "INCOME"}, {1018, "ILLITERACY"}, {1020, "REGION"}}},
};

class EntryBoxReturnTest : public ProgramFrameTest,
                           public ::testing::WithParamInterface<DialogCase> {};

TEST_P(EntryBoxReturnTest, EachNameTypedWithReturnFillsItsRoleAndMovesOn) {
    const DialogCase& c = GetParam();
    OpenSample(c.sample);
    ASSERT_TRUE(ActivateFrame());
    std::vector<std::string> filled, others;
    std::vector<int> focusAfter;
    int dialogs = 0;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        auto* dlg = dynamic_cast<VarListDialog*>(&d);
        if (!dlg) {
            others.push_back(d.windowTitle().toStdString());
            return QDialog::Rejected;
        }
        if (++dialogs > 1) return QDialog::Rejected;  // opened again after a refusal
        d.show();
        d.activateWindow();
        if (!QTest::qWaitForWindowActive(&d)) return QDialog::Rejected;
        dlg->Control(c.typed.front().first)->setFocus(Qt::TabFocusReason);  // as it opens
        QApplication::processEvents();
        for (const auto& [id, text] : c.typed) {
            TypeAtFocus(QString::fromLatin1(text));
            KeyAtFocus(Qt::Key_Return);
            int at = 0;
            for (const auto& role : c.typed)
                if (QApplication::focusWidget() == dlg->Control(role.first)) at = role.first;
            if (QApplication::focusWidget() == dlg->Control(1)) at = 1;
            focusAfter.push_back(at);
        }
        for (const auto& [id, text] : c.typed) filled.push_back(RoleText(*dlg, id));
        if (d.isVisible()) KeyAtFocus(Qt::Key_Return);  // on OK
        return d.result();
    });
    frame->OnCommand(TaskInfoOf(c.task).command, 0);
    std::vector<std::string> names;
    std::vector<int> expectedFocus;
    for (const auto& [id, text] : c.typed) {
        names.emplace_back(text);
        if (!expectedFocus.empty()) expectedFocus.back() = id;
        expectedFocus.push_back(1);  // OK after the last role
    }
    EXPECT_EQ(filled, names);
    EXPECT_EQ(focusAfter, expectedFocus);
    EXPECT_EQ(dialogs, 1) << "the dialog came back";
    EXPECT_TRUE(others.empty()) << others.front();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

INSTANTIATE_TEST_SUITE_P(VariableDialogs, EntryBoxReturnTest,
                         ::testing::ValuesIn(kEntryBoxDialogs),
                         [](const auto& info) { return AlnumName(info.param.name); });

}  // namespace
}  // namespace tb::test
