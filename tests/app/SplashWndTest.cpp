// The splash window: shown for its time, closed early by a key or a click that goes no
// further, and nothing at all when its picture is missing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/SplashWnd.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace tb::test {

namespace {

const fs::path kPicture = fs::path(TABULOR_BINARY_DIR) / "resources" / "program" / "splash.svg";

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        button.setText(QStringLiteral("Behind"));
        button.resize(200, 100);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    }
    void TearDown() override {
        if (SplashWnd::Current()) SplashWnd::Current()->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPushButton button;
};

TEST_F(SplashTest, ShowsThePictureForItsTime) {
    auto* splash = new SplashWnd(kPicture, 6000);
    ASSERT_TRUE(splash->Show(&button));
    EXPECT_EQ(SplashWnd::Current(), splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->size().isEmpty());
    EXPECT_EQ(splash->DisplayMs(), 6000);

    auto* brief = new SplashWnd(kPicture, 20);  // a second one replaces the first
    ASSERT_TRUE(brief->Show());
    EXPECT_EQ(SplashWnd::Current(), brief);
    QTRY_VERIFY(SplashWnd::Current() == nullptr);
}

TEST_F(SplashTest, ClickClosesItAndIsNotPassedOn) {
    QSignalSpy clicks(&button, &QPushButton::clicked);
    auto* splash = new SplashWnd(kPicture, 6000);
    ASSERT_TRUE(splash->Show(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(SplashWnd::Current(), nullptr);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

// File Settings of a file named on the command line opens during the picture's time: the
// picture goes instead of covering the dialog; other windows leave it alone.
TEST_F(SplashTest, ADialogThatOpensClosesIt) {
    auto* splash = new SplashWnd(kPicture, 6000);
    ASSERT_TRUE(splash->Show(&button));
    QWidget other;
    other.show();
    EXPECT_EQ(SplashWnd::Current(), splash);
    QDialog dialog;
    dialog.show();
    EXPECT_EQ(SplashWnd::Current(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SplashTest, ClickOnThePictureClosesIt) {
    auto* splash = new SplashWnd(kPicture, 6000);
    ASSERT_TRUE(splash->Show());
    QTest::mouseClick(splash, Qt::RightButton);
    EXPECT_EQ(SplashWnd::Current(), nullptr);
}

TEST_F(SplashTest, KeyClosesItAndIsNotPassedOn) {
    QSignalSpy clicks(&button, &QPushButton::clicked);
    button.setFocus();
    auto* splash = new SplashWnd(kPicture, 6000);
    ASSERT_TRUE(splash->Show());
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(SplashWnd::Current(), nullptr);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(SplashTest, MissingPictureShowsNothing) {
    ScratchDir dir;
    auto* splash = new SplashWnd(dir / "missing.svg", 6000);
    EXPECT_FALSE(splash->Show());
    EXPECT_EQ(SplashWnd::Current(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tb::test
