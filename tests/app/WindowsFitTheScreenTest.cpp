// Windows of the started program on small screens: each opens within the screen's available
// area with its buttons on it, whatever size it asks for (the import wizard asks 720 x 560,
// the Open dialog is 928 wide with its preview panel).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "AppFixture.h"
#include "dialogs/FileOpenDlg.h"
#include "fileops/import/AsciiWizard.h"
#include "platform/qt/WindowPlacement.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/DlgControlIds.h"
#include "shell/StandardIds.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

// The window lies within `area` and each of its shown buttons within the window.
void ExpectOnScreen(QWidget& window, const QRect& area) {
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.metaObject()->className() << " at " << window.frameGeometry().x() << ","
        << window.frameGeometry().y() << " " << window.frameGeometry().width() << "x"
        << window.frameGeometry().height();
    int buttons = 0;
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        ++buttons;
        const QRect inWindow(b->mapTo(&window, QPoint(0, 0)), b->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << b->text().toStdString();
        EXPECT_GE(b->height(), b->fontMetrics().height()) << b->text().toStdString();
    }
    EXPECT_GT(buttons, 0);
}

struct Screen {
    const char* name;
    QRect available;
};

// The screens, in device-independent pixels: 200 % on a 1080p laptop leaves 960 x 540.
const Screen kScreens[] = {
    {"1080p laptop at 200 %", QRect(0, 0, 960, 540)},
    {"projector 800x600", QRect(0, 0, 800, 600)},
    {"projector 1024x768 below a panel", QRect(0, 28, 1024, 740)},
};

TEST_F(AppTest, TheImportWizardFitsEachScreenWithItsButtonsOnIt) {
    const fs::path csv = dir / "pupils.csv";
    fs::copy_file(fs::path(TABULOR_BINARY_DIR) / "resources/samples/states.csv", csv);
    int wizards = 0;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (!dynamic_cast<AsciiWizard*>(&d)) return QDialog::Rejected;
        ++wizards;
        d.show();
        for (const Screen& s : kScreens) {
            SCOPED_TRACE(s.name);
            d.resize(720, 560);  // as the wizard asks, whatever the screen
            FitWindowToScreen(d, s.available);
            // A window manager answers a resize and a move in its own time, in the order asked;
            // the check below says whether it did.
            (void)QTest::qWaitFor([&] { return s.available.contains(d.frameGeometry()); }, 3000);
            ExpectOnScreen(d, s.available);
            for (int id : {WizardSheet::kBackId, WizardSheet::kNextId, kIdCancel})
                EXPECT_TRUE(ControlAs<QPushButton>(&d, id)->isVisibleTo(&d)) << id;
        }
        return QDialog::Rejected;
    });
    ASSERT_TRUE(Start()) << reporter.Last();
    chosen.push_back(csv);
    ASSERT_TRUE(app->Frame()->ExecuteCommand(kCmdImportTextData));
    EXPECT_EQ(wizards, 1) << reporter.Last();
}

// The program fits every window it shows into the screen it stands on.
TEST_F(AppTest, TheOpenDialogOpensWithinTheScreen) {
    ASSERT_TRUE(Start()) << reporter.Last();
    const QRect area = app->Frame()->screen()->availableGeometry();
    tbFileOpen dialog(app->Frame(), "Open", QString::fromStdString(dir.Path().string()),
                      "Tabulor data sets (.tb4) (*.tb4);;Text data to import (.csv, .txt, .dat) "
                      "(*.csv *.txt *.dat)");
    dialog.show();
    QApplication::processEvents();
    ExpectOnScreen(dialog, area);
}

}  // namespace
}  // namespace tb::test
