// The program started by keys alone takes the next keys itself: with no file named, with the
// splash picture shown and closed, and with a data set whose File Settings opens and closes.
// Under a window system without a window manager nobody else gives the main window the keys;
// the run on a private X server (tests/app/run-on-x) is the one that shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <string>

#include "AppFixture.h"
#include "app/SplashWnd.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

struct StartCase {
    const char* name;
    bool splash;
    bool dataSet;
};

class KeysAtStartTest : public AppTest, public ::testing::WithParamInterface<StartCase> {
protected:
    // Ctrl+O as the keyboard sends it: through the main window, so that it counts only when
    // the window has the keys. True when it asked for a file.
    bool CtrlOAsksForAFile(CMainFrame* frame) {
        chosen.assign({dir / "no-such-file.tb4"});
        QTest::keyClick(frame->windowHandle(), Qt::Key_O, Qt::ControlModifier);
        QApplication::processEvents();
        const bool asked = chosen.empty();
        chosen.clear();
        return asked;
    }
};

TEST_P(KeysAtStartTest, TheMainWindowHasTheKeys) {
    const StartCase& c = GetParam();
    QStringList args;
    if (!c.splash) args << QStringLiteral("--no-splash");
    if (c.dataSet) {
        // In a folder named with accents, as a teacher's folder may be.
        const fs::path folder = dir / "Donn\xC3\xA9" "es \xC3\xA9l\xC3\xA8ves";
        fs::create_directory(folder);
        const fs::path copy = folder / "TITANIC.tb4";
        fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/TITANIC.tb4", copy);
        args << QString::fromStdString(copy.string());
    }
    ASSERT_TRUE(Start(args)) << reporter.Last();
    if (c.dataSet) {
        EXPECT_TRUE(app->Document()->dataSet.open) << reporter.Last();
    }
    CMainFrame* frame = app->Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    // The picture goes at its time, or at once when a dialog opened over it.
    if (SplashWnd* splash = SplashWnd::Current()) splash->Close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame; }, 2000))
        << "active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                         : "none");
    EXPECT_TRUE(CtrlOAsksForAFile(frame));
}

INSTANTIATE_TEST_SUITE_P(Starts, KeysAtStartTest,
                         ::testing::Values(StartCase{"NoFile", false, false},
                                           StartCase{"NoFileWithSplash", true, false},
                                           StartCase{"DataSet", false, true}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tb::test
