// The codebook from the program's own windows, offscreen: the task on STATES with its spin and
// Settings, a one-variable list, the settings and print dialogs' checks, saving through the
// print dialog, and all variables printed to PDF and read back page by page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "CodebookFixture.h"
#include "app/TaskFactory.h"
#include "shell/ProgramFrameFixture.h"
#include "codebook/CodebookDlg.h"
#include "codebook/CodebookEntry.h"
#include "codebook/CodebookPrintDlg.h"
#include "codebook/CodebookSettingsDlg.h"
#include "codebook/CodebookTask.h"
#include "codebook/CodebookView.h"
#include "datastore/NameCache.h"
#include "dialogs/SelectVariablesDlg.h"
#include "grid/OutputGrid.h"
#include "platform/qt/PrintSetup.h"
#include "settings/ConfigRecord.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/DialogBarRegistry.h"
#include "shell/ModalRunner.h"
#include "shell/TaskTable.h"
#include "support/SurveyMaster.h"
#include "survey/SurveySettings.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

// Drives the codebook through the main frame as a user would: a menu command opens a dialog, a
// ScopedModalRunner callback operates that dialog and returns its result, and the test then looks
// at the view, the dialog bar, the task and the reporter's messages. A test that uses the bar or
// the task first opens a document and calls StartAll, which starts the task they belong to. A
// runner has to be in scope when the command is sent, because the dialog opens during that call.
class CodebookUiTest : public ProgramFrameTest {
protected:
    void Open(const char* sample) { OpenSample(sample); }
    // The menu bar's item of a command.
    QAction* MenuItem(int id) {
        std::vector<QMenu*> menus;
        for (QAction* top : frame->menuBar()->actions()) menus.push_back(top->menu());
        // The list grows while it is walked, so the loop goes by index; an iterator would be
        // invalidated by push_back. Submenus are appended at the end, which makes the search go
        // level by level, and the first item with the id wins.
        for (std::size_t i = 0; i < menus.size(); ++i)
            for (QAction* a : menus[i]->actions()) {
                // An action that opens a submenu is queued and its own id is not compared, so only
                // items that carry out a command can be returned.
                if (a->menu())
                    menus.push_back(a->menu());
                else if (a->data().toInt() == id)
                    return a;
            }
        return nullptr;
    }
    // Data > Codebook with OK in its dialog (all variables); the view, or null.
    CodebookView* StartAll() {
        // Calls accept() directly instead of clicking OK, so the dialog keeps the choices it
        // opened with.
        ScopedModalRunner runner([](QDialog& d) {
            d.accept();
            return d.result();
        });
        QAction* item = MenuItem(32834);
        EXPECT_NE(item, nullptr);
        if (!item) return nullptr;
        // Brings the menu items up to date with the open document, so that the check below sees
        // the present enabled state.
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        // The cast gives null when another kind of view is current, so callers assert on the
        // result before using it.
        return dynamic_cast<CodebookView*>(frame->CurrentView());
    }
    DialogBar* Bar() { return frame->DialogBarByTemplate(kCodebookBar); }
    // The spin holds a position among the codebook's entries, not a variable number: over the list
    // 7, 9 it shows 2 for variable 9. Number() gives the variable number as the box displays it.
    QSpinBox* Spin() { return qobject_cast<QSpinBox*>(Bar()->Control(kIdCodebookSpin)); }
    QString Number() { return qobject_cast<QLineEdit*>(Bar()->Control(kIdCodebookNumber))->text(); }
    // Data > Codebook again, its dialog choosing a list of `numbers`, then OK.
    void RunOnList(CodebookTask& task, const std::vector<int>& numbers) {
        // Two dialogs are involved: the runner handles the Codebook dialog, and runSelectList
        // takes the place of the variable list that opens from it. The numbers are appended to the
        // task's selection while the count is set to the size of `numbers`, so the selection must
        // be empty beforehand.
        ScopedModalRunner runner([&](QDialog& d) {
            auto* dlg = dynamic_cast<CodebookDlg*>(&d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return 0;
            // Has to be set before the radio button is clicked, because the click is what asks for
            // the list.
            dlg->runSelectList = [&](SelectVariablesDlg&) {
                for (int n : numbers) task.selection.numbers->push_back(n);
                task.selection.numbersCount = static_cast<int>(numbers.size());
                return static_cast<int>(QDialog::Accepted);
            };
            // click() acts like the user and emits clicked(); setChecked() would change the button
            // without that signal.
            dlg->Control<QRadioButton>(kIdCodebookSelectList)->click();
            dlg->Button(1)->click();
            return dlg->result();
        });
        frame->OnCommand(32778, 0);
    }

    // File > Print on the codebook, its dialog choosing all variables to the file `target`,
    // then OK; the text saved, empty when there is none. *askedFile tells whether the dialog
    // asked for the file.
    std::string PrintAllToFile(CodebookView* view, const fs::path& target,
                               bool* askedFile = nullptr) {
        view->runPrintDialog = [&](CodebookPrintDlg& dlg) {
            // Set before any button is touched, so the answer is ready whenever the dialog asks
            // for a file name.
            dlg.chooseFile = [&] {
                if (askedFile) *askedFile = true;
                return target.string();
            };
            dlg.Control<QRadioButton>(kIdCbPrintDisk)->setChecked(true);
            dlg.Control<QRadioButton>(kIdCbPrintAll)->setChecked(true);
            dlg.Button(1)->click();
            return dlg.result();
        };
        QAction* print = MenuItem(kCmdPrint);
        EXPECT_NE(print, nullptr);
        if (!print) return {};
        frame->UpdateCommandUI();
        EXPECT_TRUE(print->isEnabled());
        print->trigger();
        // Binary mode keeps CR LF as it was written, which the line-ending checks of the callers
        // depend on.
        std::ifstream in(target, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

};

TEST_F(CodebookUiTest, StatesStepsThroughItsVariablesWithTheSpinAndTheSettings) {
    Open("STATES.tb4");
    // Starts from 1 so that the 0 seen after StartAll proves a reset and not just a default.
    config.codebook.saveSwitch = 1;
    CodebookView* view = StartAll();
    ASSERT_NE(view, nullptr) << reporter.Last();
    EXPECT_EQ(config.codebook.saveSwitch, 0) << "changes last only until the program ends";
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_TRUE(Spin()->isEnabled());
    EXPECT_EQ(Spin()->minimum(), 1);
    EXPECT_EQ(Spin()->maximum(), 18);
    EXPECT_EQ(Number(), "1");
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this string. The other tests check headings the same way.
    EXPECT_EQ(view->text.rfind("1) NAME\r\nState name\r\n", 0), 0u) << view->text;

    Spin()->stepBy(2);
    EXPECT_EQ(Number(), "3");
    EXPECT_EQ(view->text.rfind("3) REGION\r\n", 0), 0u);
    ASSERT_EQ(view->firstGrid->GetNumberRows(), 5);
    GridCell cell;
    // Index -1 reads the label beside the first row, not a count.
    view->firstGrid->GetCell(-1, 0, cell);
    EXPECT_EQ(cell.text, " 1) Northeast");
    // From 3 this would be 103; the spin box stops at its maximum, 18.
    Spin()->stepBy(100);
    EXPECT_EQ(Number(), "18");
    EXPECT_EQ(view->text.rfind("18) LAT\r\n", 0), 0u);
    // Back to REGION, because the label check after the settings change reads its first category.
    Spin()->setValue(3);

    // Settings on the bar: letters from now on.
    int shown = 0;
    {
        ScopedModalRunner runner([&](QDialog& d) {
            auto* dlg = dynamic_cast<CodebookSettingsDlg*>(&d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return 0;
            ++shown;
            // The combo box counts from 0 and the stored style from 1, so index 1 is saved as
            // labelStyle 2.
            dlg->Control<QComboBox>(kIdCbLabelStyle)->setCurrentIndex(1);
            dlg->Button(1)->click();
            return dlg->result();
        });
        Bar()->Control(kCmdCodebookSettings)->setFocus();
        qobject_cast<QPushButton*>(Bar()->Control(kCmdCodebookSettings))->click();
    }
    // Shows that the dialog really opened, and only once; without the count, a button that did
    // nothing would be noticed only through the later checks.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(config.codebook.labelStyle, 2);
    // Goes through view->firstGrid again and does not rely on the cell read earlier, so it sees
    // the grid as it is after the new settings.
    view->firstGrid->GetCell(-1, 0, cell);
    EXPECT_EQ(cell.text, "a) Northeast");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(CodebookUiTest, AOneVariableListDisablesTheSpin) {
    Open("STATES.tb4");
    ASSERT_NE(StartAll(), nullptr);
    // The task exists only once StartAll has run. The reference cast throws if the current task is
    // of another kind.
    auto& task = dynamic_cast<CodebookTask&>(*doc.CurrentTask());
    RunOnList(task, {7});
    EXPECT_EQ(task.listInUse, 1);
    EXPECT_EQ(task.entryCount, 1);
    EXPECT_EQ(Number(), "7");
    EXPECT_FALSE(Spin()->isEnabled());
    // Asks the frame for the view again, since the codebook command has been run a second time.
    auto* view = dynamic_cast<CodebookView*>(frame->CurrentView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text.rfind("7) ILLITERACY\r\n", 0), 0u) << view->text;
}

TEST_F(CodebookUiTest, ACancelledEmptyListGoesBackToAllVariables) {
    Open("STATES.tb4");
    ASSERT_NE(StartAll(), nullptr);
    auto& task = dynamic_cast<CodebookTask&>(*doc.CurrentTask());
    bool allChecked = false;
    ScopedModalRunner runner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CodebookDlg*>(&d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return 0;
        dlg->runSelectList = [](SelectVariablesDlg&) {
            return static_cast<int>(QDialog::Rejected);
        };
        dlg->Control<QRadioButton>(kIdCodebookSelectList)->click();
        // Read right after the click and before OK, so it records what the cancelled list itself
        // did to the radio buttons. The checks after the command then show that the task agrees:
        // no list in use and all 18 entries.
        allChecked = dlg->Control<QRadioButton>(kIdCodebookAll)->isChecked();
        dlg->Button(1)->click();
        return dlg->result();
    });
    frame->OnCommand(32778, 0);
    EXPECT_TRUE(allChecked);
    EXPECT_EQ(task.listInUse, 0);
    EXPECT_EQ(task.entryCount, 18);
    EXPECT_TRUE(Spin()->isEnabled());
}

TEST_F(CodebookUiTest, SettingsDialogChecksItsDecimalsAndRowChoice) {
    CodebookSettings record;
    record.maxRowsChoice = 3;  // only through the configuration file
    {
        CodebookSettingsDlg dlg(record, 4);
        // The dialog has no button of its own for the choice 3 and shows it as 25 rows; pressing
        // OK then stores 0 in the record, as checked below, although the user changed only the
        // decimals.
        EXPECT_TRUE(dlg.Control<QRadioButton>(kIdCbRows25)->isChecked());
        struct Case {
            const char* text;
            bool ok;
        };
        // One dialog serves all the cases, and the accepted one must come last: a refused OK
        // leaves result() as it was, so after an acceptance a refusal could no longer be told
        // apart.
        for (const Case c :
             {Case{"5", false}, Case{"", false}, Case{"12", false}, Case{"4", true}}) {
            SCOPED_TRACE(c.text);
            // Messages add up in the reporter, so each case starts with none and can be compared
            // with exactly what it caused.
            reporter.Clear();
            dlg.Control<QLineEdit>(kIdCbPercentDecimals)->setText(c.text);
            dlg.Button(1)->click();
            EXPECT_EQ(dlg.result() == QDialog::Accepted, c.ok);
            EXPECT_EQ(reporter.Texts(),
                      c.ok ? std::vector<std::string>{}
                           : std::vector<std::string>{"Please enter a number between 0 and 4."});
        }
        EXPECT_EQ(dlg.changed, 1);
    }
    EXPECT_EQ(record.maxRowsChoice, 0);
    EXPECT_EQ(record.percentDecimals, 4);

    // OK without an edit must leave both the flag and the record alone. This holds only while the
    // dialog can show each default setting and read it back unchanged.
    CodebookSettings same;
    const CodebookSettings before = same;
    CodebookSettingsDlg again(same, 4);
    again.Button(1)->click();
    EXPECT_EQ(again.changed, 0);
    EXPECT_TRUE(same == before);
}

TEST_F(CodebookUiTest, PrintDialogRangesAreCheckedAndPutInOrder) {
    CodebookPrintDlg dlg(18, false, "");
    // The second constructor argument is false here, and the list choice is disabled with it.
    EXPECT_FALSE(dlg.Control(kIdCbPrintList)->isEnabled());
    EXPECT_EQ(dlg.Control<QRadioButton>(kIdCbPrintAll)->text(), "All Variables (1 - 18)");
    dlg.Control<QRadioButton>(kIdCbPrintRange)->setChecked(true);
    // 19 is one above the last variable. The check comes before the ends are put in order: had 19
    // and 4 been swapped first, 'to' would be the end out of range, not 'from'.
    dlg.Control<QLineEdit>(kIdCbPrintFrom)->setText("19");
    dlg.Control<QLineEdit>(kIdCbPrintTo)->setText("4");
    dlg.Button(1)->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"Range 'from' must be between 1 and 18"});
    // Now 9 to 4, both within 1 to 18: it is accepted and comes out as first 4, last 9.
    dlg.Control<QLineEdit>(kIdCbPrintFrom)->setText("9");
    dlg.Button(1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.choice, 3);
    EXPECT_EQ(dlg.first, 4);
    EXPECT_EQ(dlg.last, 9);
    EXPECT_EQ(dlg.toDisk, 0);
}

TEST_F(CodebookUiTest, SavingThroughThePrintDialog) {
    Open("STATES.tb4");
    CodebookView* view = StartAll();
    ASSERT_NE(view, nullptr);
    const fs::path target = dir / "states codebook.txt";
    bool askedFile = false;
    const std::string text = PrintAllToFile(view, target, &askedFile);
    EXPECT_TRUE(askedFile);
    ASSERT_TRUE(fs::exists(target));
    // The saved text opens with the data file's path and an empty line, which the screen text does
    // not have; the first entry follows.
    EXPECT_EQ(text.rfind("Data File:  " + doc.filePath.string() + "\r\n\r\n1) NAME\r\n", 0), 0u);
    // Entries are separated by three lines that hold a single space each, so the search string
    // begins with the CR LF that ends the entry before.
    EXPECT_NE(text.find("\r\n \r\n \r\n \r\n18) LAT\r\n"), std::string::npos);
    // With CR LF throughout, a CR stands between two line ends, so two LFs in a row would mean
    // that one was written bare.
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "every line ends in CR LF";
    EXPECT_EQ(reporter.Texts(),
              std::vector<std::string>{"Codebook Saved to File\r\n" + target.string()});
}

// A number typed into the bar's box and confirmed goes to that variable (its place in a list
// when one is in use); a number the codebook does not run over is refused with a message and
// the box shows the variable on screen again.
TEST_F(CodebookUiTest, ATypedVariableNumberGoesToThatVariable) {
    Open("STATES.tb4");
    CodebookView* view = StartAll();
    ASSERT_NE(view, nullptr);
    auto* box = qobject_cast<QLineEdit*>(Bar()->Control(kIdCodebookNumber));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isReadOnly());
    auto& task = dynamic_cast<CodebookTask&>(*doc.CurrentTask());
    // Selecting the old text first makes the typed number replace it instead of being added to it.
    // The keys go through the box one by one, as from a keyboard, and Return confirms them.
    auto type = [&](const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Return);
    };
    struct Case {
        const char* typed;
        int variable;         // shown after it
        const char* message;  // or empty
        const char* head;     // the entry's first line
    };
    // The rows build on each other: a refused number must leave the variable of the row before. So
    // 0 and 19 stay at 12, and x3 stays at 18. Spaces around a number are accepted, as in the last
    // row.
    const std::vector<Case> all = {
        {"12", 12, "", "12) AREA"},
        {"0", 12, "Please enter a variable number between 1 and 18.", "12) AREA"},
        {"19", 12, "Please enter a variable number between 1 and 18.", "12) AREA"},
        {"18", 18, "", "18) LAT"},  // the last variable
        {"x3", 18, "Please enter a variable number between 1 and 18.", "18) LAT"},
        {" 3 ", 3, "", "3) REGION"},
    };
    for (const Case& c : all) {
        SCOPED_TRACE(c.typed);
        reporter.Clear();
        type(c.typed);
        EXPECT_EQ(task.currentVariable, c.variable);
        EXPECT_EQ(Number(), QString::number(c.variable));
        EXPECT_EQ(Spin()->value(), c.variable);
        EXPECT_EQ(view->text.rfind(std::string(c.head) + "\r\n", 0), 0u) << view->text;
        // An empty message means that nothing may be reported, so an accepted number must also be
        // a silent one.
        EXPECT_EQ(reporter.Texts(), *c.message ? std::vector<std::string>{c.message}
                                               : std::vector<std::string>{});
    }
    // The spin goes on from the typed variable.
    Spin()->stepBy(1);
    EXPECT_EQ(Number(), "4");

    // Over a list of 7 and 9: 9 is its second place, 5 is not in it.
    RunOnList(task, {7, 9});
    ASSERT_EQ(task.listInUse, 1);
    // Drops the message of an earlier step, so that the emptiness check after typing 9 speaks for
    // that step alone.
    reporter.Clear();
    type("9");
    EXPECT_EQ(task.currentVariable, 9);
    EXPECT_EQ(Spin()->value(), 2);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    type("5");
    EXPECT_EQ(task.currentVariable, 9);
    EXPECT_EQ(Number(), "9");
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"Variable 5 is not in the selected list."});
}

// A name chosen without an extension is saved with ".txt"; one with its own keeps it.
TEST_F(CodebookUiTest, ASavedCodebookGetsTxtWhenNoExtensionIsGiven) {
    struct Case {
        const char* chosen;
        const char* written;
    };
    // In the last row the only dot is in the folder name. It must not count as an extension, so
    // ".txt" is still added to "book".
    for (const Case c : {Case{"plain", "plain.txt"}, Case{"notes.text", "notes.text"},
                         Case{"dotted.dir/book", "dotted.dir/book.txt"}}) {
        SCOPED_TRACE(c.chosen);
        // Does nothing when the folder is already there, so it can run on each pass.
        fs::create_directories(dir / "dotted.dir");
        CodebookPrintDlg dlg(18, false, dir.Path().string());
        dlg.chooseFile = [&] { return (dir / c.chosen).string(); };
        dlg.Control<QRadioButton>(kIdCbPrintDisk)->setChecked(true);
        dlg.Button(1)->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.fileName, (dir / c.written).string());
    }
}

// Return in the Codebook dialog is its OK, wherever the focus is but on another button.
TEST_F(CodebookUiTest, ReturnAcceptsTheCodebookDialog) {
    Open("STATES.tb4");
    std::vector<int> results;
    // -1 leaves the focus where the dialog itself puts it; the other values move it to a control
    // first.
    for (const int focus : {-1, kIdCodebookAll, kIdCodebookStratify, kIdCodebookSubset}) {
        SCOPED_TRACE(focus);
        ScopedModalRunner runner([&](QDialog& d) {
            d.show();
            // Qt reports a focus widget only within the active window, so the dialog is shown and
            // activated before the key is sent. If no widget has the focus, the key goes to the
            // dialog itself.
            QApplication::setActiveWindow(&d);
            if (focus > 0) dynamic_cast<CodebookDlg&>(d).Control(focus)->setFocus();
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
            QTest::keyClick(target, Qt::Key_Return);
            results.push_back(d.result());
            return d.result();
        });
        QAction* item = MenuItem(32834);
        ASSERT_NE(item, nullptr);
        frame->UpdateCommandUI();
        item->trigger();
    }
    // Comparing the whole list also catches a dialog that never opened, since there would then be
    // fewer than four results.
    EXPECT_EQ(results, std::vector<int>(4, QDialog::Accepted));
}

// Returns the text of a PDF as pdftotext prints it to standard output. The quotes keep a path with
// spaces in one piece. When the program is not installed the shell still starts but prints nothing
// there, so the result is empty and callers skip their text checks.
std::string PdfText(const fs::path& pdf) {
    const std::string command = "pdftotext -layout '" + pdf.string() + "' -";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

TEST_F(CodebookUiTest, AllVariablesPrintedToPdfBreakPagesByTheRule) {
    Open("STATES.tb4");
    CodebookView* view = StartAll();
    ASSERT_NE(view, nullptr);
    const fs::path pdf = dir / "codebook.pdf";
    PdfPrintSetup setup(pdf);
    // The PDF setup is in force only while this object lives, so it has to outlast PrintCodebook.
    // It is declared after `setup` and is therefore destroyed before it.
    ScopedPrintSetup scoped(setup);
    std::vector<int> all;
    for (int v = 1; v <= 18; ++v) all.push_back(v);
    ASSERT_TRUE(view->PrintCodebook(all));
    ASSERT_EQ(view->printSteps.size(), 18u);
    int pages = 1;
    // Starts at the second step, because each break is compared with the page of the step before.
    for (std::size_t i = 1; i < view->printSteps.size(); ++i) {
        const auto& step = view->printSteps[i];
        SCOPED_TRACE(step.variable);
        // An entry moves to a new page when fewer lines are left than it needs, but 20 free lines
        // are enough for an entry of any length. With 25 needed, 22 left is not below min(25, 20)
        // = 20 and it stays; 19 left is below and it moves. With 10 needed, 12 left is enough.
        EXPECT_EQ(step.newPage, step.linesLeft < std::min(step.linesNeeded, 20));
        if (step.newPage) {
            EXPECT_EQ(step.page, view->printSteps[i - 1].page + 1);
        }
        pages = std::max(pages, step.page);
    }
    EXPECT_GT(pages, 1);
    // An entry of 25 lines with 22 left stays on its page; with 19 left it starts one.
    EXPECT_FALSE(CodebookStartsNewPage(22, 25));
    EXPECT_TRUE(CodebookStartsNewPage(19, 25));

    const std::string text = PdfText(pdf);
    // Leaves the test here; the checks of the page rule above have already run and still count.
    if (text.empty()) GTEST_SKIP() << "pdftotext is not installed";
    std::vector<std::string> pageTexts;
    std::size_t start = 0;
    // pdftotext ends each page with a form feed, so each one closes a page, and page p lands at
    // index p - 1.
    for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pageTexts.push_back(text.substr(start, ff - start));
    // `pages` is the highest page on which an entry begins. The last entry may run on to further
    // pages, so the PDF can have more.
    EXPECT_GE(static_cast<int>(pageTexts.size()), pages);
    for (const auto& step : view->printSteps) {
        std::string name;
        GetVarName(doc.dataSet, step.variable, name);
        const std::string heading = std::to_string(step.variable) + ") " + name;
        // Must stop the test on failure, because the page number is used as an index right after.
        ASSERT_LE(step.page, static_cast<int>(pageTexts.size()));
        EXPECT_NE(pageTexts[static_cast<std::size_t>(step.page - 1)].find(heading),
                  std::string::npos)
            << heading << " on page " << step.page;
        EXPECT_NE(pageTexts[static_cast<std::size_t>(step.page - 1)].find(
                      "Page " + std::to_string(step.page)),
                  std::string::npos);
    }
    // The screen shows the current variable again.
    EXPECT_EQ(view->text.rfind("1) NAME\r\n", 0), 0u);
}

// The codebook of a survey/test master printed to a file and saved through the print dialog:
// the skips and filters its screen shows are on the paper copy and in the saved text too.
// Written out from the master's settings (tests/support/SurveyMaster.cpp).
TEST_F(CodebookUiTest, AMastersPrintedAndSavedCodebookCarriesItsSkipsAndFilters) {
    // The factory is installed before the document is opened, so that it is there when the
    // master's survey settings are needed.
    doc.SetSurveySettingsFactory(SurveySettingsMaker());
    const SurveyMasterFiles master = MakeSurveyMaster(dir.Path());
    ASSERT_TRUE(doc.OpenDocumentFile(master.tb4)) << reporter.Last();
    reporter.Clear();
    CodebookView* view = StartAll();
    ASSERT_NE(view, nullptr);
    // On the screen, as before.
    EXPECT_NE(view->text.find("Category = 4, skip to 3) POP75"), std::string::npos) << view->text;
    // Each line is looked for twice below, in the saved file as it stands and in the PDF word by
    // word.
    const std::vector<std::string> lines = {
        "Category = 4, skip to 3) POP75",
        "If response = 1, omit",
        "5)ILLITERACY  6)LIFE_EXP  8)FROST",
        "NO response (Missing Data), skip to 4) INCOME",
        "Range = [1.5,  2.5], skip to 7) HS_GRAD",
        "If response in [60.00, 70.50], omit",
        "7)HS_GRAD  8)FROST",
    };

    const fs::path target = dir / "poll codebook.txt";
    const std::string saved = PrintAllToFile(view, target);
    ASSERT_FALSE(saved.empty());
    for (const std::string& line : lines) EXPECT_NE(saved.find(line), std::string::npos) << line;
    // A line end written as a bare LF would make the LFs outnumber the CRs.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'),
              std::count(saved.begin(), saved.end(), '\r'))
        << "every line ends in CR LF";

    const fs::path pdf = dir / "poll codebook.pdf";
    PdfPrintSetup setup(pdf);
    ScopedPrintSetup scoped(setup);
    ASSERT_TRUE(view->PrintCodebook({1, 2, 3, 4, 5, 6, 7, 8}));
    const std::string printed = PdfText(pdf);
    if (printed.empty()) GTEST_SKIP() << "pdftotext is not installed";
    // pdftotext gives the spaces of a line as it measures them: compare words.
    const auto words = [](const std::string& t) {
        // Reads word by word, so runs of spaces and line breaks become one space: "7)HS_GRAD
        // 8)FROST" turns into "7)HS_GRAD 8)FROST ". The space at the end makes the last word match
        // only as a whole.
        std::istringstream in(t);
        std::string w, out;
        while (in >> w) out += w + " ";
        return out;
    };
    for (const std::string& line : lines)
        EXPECT_NE(words(printed).find(words(line)), std::string::npos) << line;
}

}  // namespace
}  // namespace tb::test
