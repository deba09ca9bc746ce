#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "FrameTestSupport.h"
#include "shell/KeysAfterClose.h"
#include "shell/ProgressDlg.h"

namespace tb::test {
namespace {

struct ProgressFixture : ::testing::Test {
    double now = 500;
    ProgressDlg dlg{nullptr, [this] { return now; }};

    void ExpectShown(const char* elapsed, const char* remaining, int bar) {
        EXPECT_EQ(dlg.ElapsedText(), QString::fromLatin1(elapsed));
        EXPECT_EQ(dlg.RemainingText(), QString::fromLatin1(remaining));
        EXPECT_EQ(dlg.BarValue(), bar);
    }
};

TEST_F(ProgressFixture, StartShowsTheDefaults) {
    EXPECT_FALSE(dlg.isVisible());
    dlg.Start();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.IsRunning());
    EXPECT_EQ(dlg.windowTitle(), "Dialog");
    EXPECT_EQ(dlg.MessageText(), "Calculating");
    EXPECT_EQ(dlg.ElapsedText(), "0:00");
    EXPECT_EQ(dlg.RemainingText(), "0:00");
    dlg.Finish();
    EXPECT_FALSE(dlg.isVisible());

    dlg.Start(QStringLiteral("Subset File"), QStringLiteral("Copying cases"));
    EXPECT_EQ(dlg.windowTitle(), "Subset File");
    EXPECT_EQ(dlg.MessageText(), "Copying cases");
    dlg.Finish();

    // The title bar shows the whole caption beside its icon and three buttons.
    const QString caption = QStringLiteral("Import ASCII Text File");
    dlg.Start(caption, {});
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_GT(dlg.width(), title.horizontalAdvance(caption) + 6 * title.height());
    dlg.Finish();
}

TEST_F(ProgressFixture, StepsShowTheClockAndTheEstimate) {
    dlg.Start();
    now += 10;
    EXPECT_EQ(dlg.Step(QStringLiteral("Reading"), 0.25), 0);
    ExpectShown("0:10", "0:30", 25);
    EXPECT_EQ(dlg.MessageText(), "Reading");

    now += 10;
    dlg.SetEstimateBase(0.5);
    now += 10;
    dlg.Step({}, 0.75);
    ExpectShown("0:30", "0:10", 75);
    EXPECT_EQ(dlg.MessageText(), "Reading");  // no message: the old one stays

    dlg.Step({}, 1.5);  // the bar stops at its end; the estimate uses 1
    ExpectShown("0:30", "0:00", 100);
    dlg.Step({}, 0);
    ExpectShown(" ", " ", 1);
    now += 3725;
    dlg.Step({}, 1);
    ExpectShown("1:02:05", "0:00", 100);
    dlg.Finish();
    EXPECT_EQ(dlg.Elapsed(), 3725);
}

TEST_F(ProgressFixture, CancelTaskMakesTheNextStepReturnOne) {
    dlg.Start();
    EXPECT_EQ(dlg.Step({}, 0.1), 0);
    QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());  // until the operation finishes
    EXPECT_TRUE(dlg.Cancelled());
    EXPECT_EQ(dlg.Step({}, 0.2), 1);
    dlg.Finish();

    dlg.Start();  // a new operation starts uncancelled
    EXPECT_EQ(dlg.Step({}, 0.1), 0);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.Step({}, 0.2), 1);
    dlg.Finish();

    dlg.Start();
    dlg.close();  // the dialog's own close button
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Step({}, 0.3), 1);
    dlg.Finish();
}

// Keys on the focused Cancel Task press it, as on any dialog button.
TEST_F(ProgressFixture, KeysOnTheFocusedCancelTaskCancel) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(static_cast<int>(key));
        dlg.Start();
        dlg.CancelButton()->setFocus();
        EXPECT_EQ(dlg.Step({}, 0.1), 0);
        QTest::keyClick(dlg.CancelButton(), key);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.Step({}, 0.2), 1);
        dlg.Finish();
    }
}

TEST_F(ProgressFixture, EngineCodeStepsThroughTheProgressSink) {
    ProgressSink& sink = dlg;
    sink.Start(200, "Merge Variables");
    EXPECT_EQ(dlg.windowTitle(), "Merge Variables");
    now += 4;
    EXPECT_EQ(sink.Step(50), 0);
    ExpectShown("0:04", "0:12", 25);
    dlg.RequestCancel();
    EXPECT_TRUE(sink.Cancelled());
    EXPECT_EQ(sink.Step(60), 1);
    sink.Finish();
    EXPECT_FALSE(dlg.isVisible());
}

// A phase's text replaces "Calculating"; Windows-1252 bytes are shown as their characters.
TEST_F(ProgressFixture, EngineCodeNamesItsPhase) {
    ProgressSink& sink = dlg;
    sink.Start(100, "Export dBase File");
    EXPECT_EQ(dlg.MessageText(), "Calculating");
    sink.ShowText("Writing Case Data \xE9");
    EXPECT_EQ(dlg.MessageText(), QString::fromUtf8("Writing Case Data \u00e9"));
    EXPECT_EQ(sink.Step(50), 0);
    EXPECT_EQ(dlg.MessageText(), QString::fromUtf8("Writing Case Data \u00e9"));
    sink.Finish();
}

// A new phase keeps the operation's caption, shows its text and counts its own steps from 0.
TEST_F(ProgressFixture, APhaseKeepsTheCaptionAndCountsItsOwnSteps) {
    ProgressSink& sink = dlg;
    sink.Start(1000, "Create Subset File");
    sink.ShowText("Creating Empty File");
    now += 20;
    EXPECT_EQ(sink.Step(500), 0);
    ExpectShown("0:20", "0:20", 50);
    sink.StartPhase(10, "Subsetting Case Data");
    EXPECT_EQ(dlg.windowTitle(), "Create Subset File");
    EXPECT_EQ(dlg.MessageText(), "Subsetting Case Data");
    EXPECT_LE(dlg.BarValue(), 1);  // the bar starts again
    now += 4;
    EXPECT_EQ(sink.Step(5), 0);
    ExpectShown("0:04", "0:04", 50);
    sink.Finish();
}

struct OperationInput : FrameFixture {
    bool ActivateFrame() {
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame.get());
    }
    // True once the main window is the active one, within half a second.
    bool FrameBecomesActive() {
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == frame.get(); }, 500);
    }
};

// While an operation runs, the frame's buttons and keys do nothing and a close request
// cancels the operation instead of closing; afterwards all works again.
TEST_F(OperationInput, MainWindowIgnoresInputWhileAnOperationRuns) {
    doc.ShowTask(1);
    doc.ShowTask(2);
    ProgressDlg& progress = frame->Progress();
    progress.Start(QStringLiteral("Save"), {});
    EXPECT_EQ(progress.parentWidget(), frame.get());

    QTest::mouseClick(frame->MenuButton(), Qt::LeftButton);
    QTest::keyClick(frame->MenuButton(), Qt::Key_Space);
    EXPECT_EQ(doc.CurrentTaskIndex(), 2);
    EXPECT_EQ(progress.Step({}, 0.5), 0);

    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(progress.Step({}, 0.6), 1);
    progress.Finish();

    QTest::mouseClick(frame->MenuButton(), Qt::LeftButton);
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
}

// A modal box the operation opens (a message, a question) must take its answer; the
// dialog that started the operation must not.
TEST_F(OperationInput, ModalBoxesOfTheOperationTakeInputItsLauncherDoesNot) {
    QDialog launcher(frame.get());
    launcher.setWindowModality(Qt::ApplicationModal);
    auto* finishButton = new QPushButton(QStringLiteral("Finish"), &launcher);
    int finishClicks = 0;
    QObject::connect(finishButton, &QPushButton::clicked, [&] { ++finishClicks; });
    launcher.show();

    ProgressDlg& progress = frame->Progress();
    progress.Start();
    EXPECT_TRUE(progress.isModal());  // above the launcher, or Qt would block it
    QTest::mouseClick(finishButton, Qt::LeftButton);
    EXPECT_EQ(finishClicks, 0);

    QDialog box(&progress);
    box.setWindowModality(Qt::ApplicationModal);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    box.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());

    QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(progress.Step({}, 0.5), 1);
    progress.Finish();
    EXPECT_FALSE(progress.isModal());
    QTest::mouseClick(finishButton, Qt::LeftButton);
    EXPECT_EQ(finishClicks, 1);
}

// The keys go back to the window that had them before the task: the hidden dialog keeps
// none, whether the task ran from the frame or from a dialog over it.
TEST_F(OperationInput, TheWindowActiveBeforeTheTaskIsActiveAfterIt) {
    QDialog launcher(frame.get());
    for (QWidget* before : {static_cast<QWidget*>(frame.get()), static_cast<QWidget*>(&launcher)}) {
        SCOPED_TRACE(before == frame.get() ? "from the frame" : "from a dialog");
        before->show();
        before->activateWindow();
        const auto beforeActive = [&] { return QApplication::activeWindow() == before; };
        ASSERT_TRUE(QTest::qWaitFor(beforeActive));
        ProgressDlg& progress = frame->Progress();
        progress.Start(QStringLiteral("Subset File"), {});
        ASSERT_TRUE(QTest::qWaitForWindowActive(&progress));
        EXPECT_EQ(progress.Step({}, 0.5), 0);
        progress.Finish();
        EXPECT_TRUE(QTest::qWaitFor(beforeActive, 500));
        EXPECT_EQ(QApplication::activeWindow(), before);
    }
}

// The window active before the task closes while it runs (a box of the task answered, the
// window that started it gone): after the task the keys go to the main window, never to the
// hidden progress dialog.
TEST_F(OperationInput, WhenTheWindowActiveBeforeHasClosedTheMainWindowIsActive) {
    auto launcher = std::make_unique<QDialog>(frame.get());
    launcher->setWindowModality(Qt::ApplicationModal);
    launcher->show();
    launcher->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(launcher.get()));
    ProgressDlg& progress = frame->Progress();
    progress.Start(QStringLiteral("Import ASCII Text File"), {});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&progress));
    {
        QDialog box(&progress);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        box.accept();
    }
    launcher.reset();
    EXPECT_EQ(progress.Step({}, 0.5), 0);
    progress.Finish();
    EXPECT_EQ(progress.WindowAfterTask(), frame.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame.get(); }, 500));
}

// The window active before the task is hidden while it runs, not destroyed (a wizard that
// hides itself before its task ends): after the task the keys go to the main window, never to
// the hidden window.
TEST_F(OperationInput, WhenTheWindowActiveBeforeIsHiddenTheMainWindowIsActive) {
    QDialog launcher(frame.get());
    launcher.setWindowModality(Qt::ApplicationModal);
    launcher.show();
    launcher.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&launcher));
    ProgressDlg& progress = frame->Progress();
    progress.Start(QStringLiteral("Import ASCII Text File"), {});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&progress));
    launcher.hide();
    EXPECT_EQ(progress.Step({}, 0.5), 0);
    progress.Finish();
    EXPECT_EQ(progress.WindowAfterTask(), frame.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame.get(); }, 500));
    EXPECT_FALSE(launcher.isVisible());
}

// A dialog or a box made without a parent (a task's set-up dialog, a message with no window
// active) closes with Return or Escape, alone or twice in a row: the main window has the keys
// again, with no click.
TEST_F(OperationInput, TheMainWindowHasTheKeysAfterAWindowWithoutParentCloses) {
    KeysAfterClose keys;
    ASSERT_TRUE(ActivateFrame());
    // Shows a parentless modal dialog, gives it the keys and closes it with `key`.
    const auto closeWith = [](QDialog& dialog, Qt::Key key) {
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog)) return false;
        QTest::keyClick(&dialog, key);
        return !dialog.isVisible();
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        {
            QDialog setup;
            ASSERT_TRUE(closeWith(setup, key));
        }
        EXPECT_TRUE(FrameBecomesActive());
        {
            QDialog first;
            ASSERT_TRUE(closeWith(first, key));
            QDialog second;
            ASSERT_TRUE(closeWith(second, key));
        }
        EXPECT_TRUE(FrameBecomesActive());
    }
    QDialog orphan;
    EXPECT_EQ(KeysAfterClose::WindowAfter(&orphan), frame.get());
    // Another window shown without a parent does not take them from the main window; a modal
    // dialog still open does.
    QWidget beside;
    beside.show();
    EXPECT_EQ(KeysAfterClose::WindowAfter(&orphan), frame.get());
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    EXPECT_EQ(KeysAfterClose::WindowAfter(&orphan), &modal);
}

// A wizard closes after its task, as Import Text Data and Subset File do, three times in a
// row; a box of the main window is answered: each time the main window has the keys again,
// with no click.
TEST_F(OperationInput, TheMainWindowHasTheKeysAfterAWizardOrABoxCloses) {
    KeysAfterClose keys;
    ASSERT_TRUE(ActivateFrame());
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        {
            QDialog wizard(frame.get());
            wizard.setWindowModality(Qt::ApplicationModal);
            wizard.show();
            wizard.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
            wizard.accept();
        }
        EXPECT_TRUE(FrameBecomesActive());
    }
    QDialog box(frame.get());
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.accept();
    EXPECT_TRUE(FrameBecomesActive());
    EXPECT_EQ(KeysAfterClose::WindowAfter(&box), frame.get());
}

}  // namespace
}  // namespace tb::test
