// Import Text Data by keys alone, started from the command line and from the File menu, three
// times in a row: each time the wizard has finished, the main window has the keys, the focus
// is in its current view, and Ctrl+S (through the window, as the keyboard sends it) saves the
// imported data set under the name the user gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "fileops/import/AsciiWizard.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/PanelView.h"
#include "support/KeysAtFocus.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

// The widget with the focus, which must be the main window's current view or inside it.
QWidget* FocusInView(CMainFrame& frame) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* view = frame.CurrentView() ? frame.CurrentView()->Widget() : nullptr;
    EXPECT_TRUE(view && focus && (focus == view || view->isAncestorOf(focus)))
        << (focus ? focus->metaObject()->className() : "no focus");
    return focus;
}

// The dialogs an import runs: the wizards counted, any other dialog's class kept and refused.
struct ImportDialogs {
    std::vector<std::string> others;
    int wizards = 0;
    bool IsWizard(QDialog& d) {
        if (!dynamic_cast<AsciiWizard*>(&d)) {
            others.push_back(d.metaObject()->className());
            return false;
        }
        ++wizards;
        return true;
    }
};

TEST_F(AppTest, TheKeysComeBackToTheMainWindowAfterEachImportByKeys) {
    const fs::path csv = dir / "pupils.csv";
    fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/states.csv", csv);
    ImportDialogs dialogs;
    std::vector<std::string>& others = dialogs.others;
    const int& wizards = dialogs.wizards;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (!dialogs.IsWizard(d)) return QDialog::Rejected;
        d.show();
        d.activateWindow();
        // The wizard itself: a window counts as active too while the window it belongs to
        // (the main window) still has the keys, and those keys would land there.
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }, 5000))
            return QDialog::Rejected;
        TypeAtFocus(QStringLiteral("1"));  // the names line is left out
        for (int i = 0; i < 8 && d.isVisible(); ++i) KeyAtFocus(Qt::Key_Return);
        return d.result();
    });
    ASSERT_TRUE(Start({QStringLiteral("--no-splash"), QString::fromStdString(csv.string())}))
        << reporter.Last();
    CMainFrame* frame = app->Frame();
    CTabulorDoc& doc = *app->Document();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        if (round > 1) {
            chosen.push_back(csv);
            ASSERT_TRUE(frame->ExecuteCommand(kCmdImportTextData));
        }
        ASSERT_EQ(wizards, round) << reporter.Last();
        ASSERT_TRUE(doc.IsModified()) << reporter.Last();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == frame; }, 1000));
        FocusInView(*frame);
        const fs::path saved = dir / ("pupils" + std::to_string(round) + ".tb4");
        chosen.push_back(saved);
        QTest::keyClick(frame->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(chosen.empty()) << "Ctrl+S asked for no name";
        chosen.clear();
        EXPECT_TRUE(fs::exists(saved));
        EXPECT_FALSE(doc.IsModified());
    }
    EXPECT_TRUE(others.empty()) << others.front();
}


// The same under a window manager, as the program runs the wizard (modal) and as often as a
// class imports: its progress window and the wizard close together, and the window manager
// may give the keys to no window. After each import the main window has them, the focus is
// in its view, and Ctrl+S there saves; with no data set open before and with one.
struct ImportStart {
    const char* name;
    const char* opened;  // the sample the program starts with; null: the text file itself
};

constexpr int kImports = 50;  // under openbox the keys went nowhere in one import of 10 to 30

// A key at the control that has the focus inside `window`.
void KeyInWindow(QWidget& window, Qt::Key key) {
    QWidget* focus = window.focusWidget();
    QTest::keyClick(focus ? focus : &window, key);
    QApplication::processEvents();
}

class KeysAfterImportTest : public AppTest, public ::testing::WithParamInterface<ImportStart> {};

TEST_P(KeysAfterImportTest, TheMainWindowTakesTheKeysAfterEachModalImport) {
    const ImportStart& start = GetParam();
    const fs::path csv = dir / "pupils.csv";
    {
        // A small file, as a class's: the progress window shows for a moment only.
        std::ifstream in(fs::path(TABULOR_BINARY_DIR) / "resources/samples/states.csv");
        std::ofstream out(csv);
        std::string line;
        for (int i = 0; i < 12 && std::getline(in, line); ++i) out << line << '\n';
    }
    ImportDialogs dialogs;
    std::vector<std::string>& others = dialogs.others;
    const int& wizards = dialogs.wizards;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (!dialogs.IsWizard(d)) return QDialog::Rejected;
        d.setWindowModality(Qt::ApplicationModal);
        d.show();
        d.activateWindow();
        if (!QTest::qWaitForWindowExposed(&d)) return QDialog::Rejected;
        // The keys go to the wizard's focused control: how soon the window system gives the
        // wizard the keys is not what is tried here.
        KeyInWindow(d, Qt::Key_1);  // the names line is left out
        for (int i = 0; i < 8 && d.isVisible(); ++i) KeyInWindow(d, Qt::Key_Return);
        return d.result();
    });
    QString opened = QString::fromStdString(csv.string());
    if (start.opened) {
        const fs::path copy = dir / start.opened;
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples" / start.opened, copy);
        opened = QString::fromStdString(copy.string());
    }
    ASSERT_TRUE(Start({QStringLiteral("--no-splash"), opened})) << reporter.Last();
    others.clear();  // what the opening of the data set showed
    CMainFrame* frame = app->Frame();
    CTabulorDoc& doc = *app->Document();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    const int first = start.opened ? 0 : 1;  // the import the start made
    for (int round = 1; round <= kImports; ++round) {
        SCOPED_TRACE(round);
        if (round > first) {
            chosen.push_back(csv);
            ASSERT_TRUE(frame->ExecuteCommand(kCmdImportTextData));
        }
        ASSERT_EQ(wizards, round) << reporter.Last();
        ASSERT_TRUE(doc.IsModified()) << reporter.Last();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == frame; }, 3000))
            << "active: "
            << (QApplication::activeWindow()
                    ? QApplication::activeWindow()->metaObject()->className()
                    : "none");
        // The toolkit sends the window system's keys to its focus window: a hidden one drops
        // them, whatever the main window shows.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == frame->windowHandle(); }, 3000))
            << "focus window: "
            << (QGuiApplication::focusWindow()
                    ? QGuiApplication::focusWindow()->title().toStdString()
                    : std::string("none"));
        QWidget* focus = FocusInView(*frame);
        const fs::path saved = dir / ("pupils" + std::to_string(round) + ".tb4");
        chosen.push_back(saved);
        if (focus) QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(chosen.empty()) << "Ctrl+S asked for no name";
        chosen.clear();
        EXPECT_TRUE(fs::exists(saved));
        EXPECT_FALSE(doc.IsModified());
        if (HasFailure()) break;  // one lost round says it; the others would wait in vain
    }
    EXPECT_TRUE(others.empty()) << others.front();
}

INSTANTIATE_TEST_SUITE_P(Starts, KeysAfterImportTest,
                         ::testing::Values(ImportStart{"TextFileNamed", nullptr},
                                           ImportStart{"DataSetOpen", "STATES.tb4"}),
                         [](const ::testing::TestParamInfo<ImportStart>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tb::test
