// The graphical main menu in a frame, driven with the mouse as a user does, offscreen; what
// it draws is checked as recorded operations.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>

#include "shell/FrameTestSupport.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"
#include "shell/CommandIds.h"
#include "menu/MenuTask.h"
#include "menu/MenuView.h"
#include "app/TaskFactory.h"

namespace tb::test {
namespace {

// Collects the areas the viewport paints.
class PaintSpy : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

QRect ToQRect(const MenuRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QPoint Middle(const MenuRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::vector<DrawOp> Record(MenuView& view) {
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    view.OnDraw(dc);
    return dc.Ops();
}

bool Drawn(const std::vector<DrawOp>& ops, const std::string& text) {
    for (const DrawOp& op : ops)
        if (op.text == text) return true;
    return false;
}

class MenuViewTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        doc.programFolder = std::filesystem::path(TABULOR_BINARY_DIR) / "resources";
        frame->resize(1280, 800);
        doc.ShowTask(kTaskMenu);
        view = dynamic_cast<MenuView*>(frame->CurrentView());
        ASSERT_NE(view, nullptr);
        Flush();
    }

    MenuTask& Menu() { return view->Task(); }
    MenuRect Button(int n) {
        return view->Geometry().buttons[std::size_t(Menu().currentGroup)][std::size_t(n)];
    }
    MenuRect Tab(int group) { return view->Geometry().tabs[std::size_t(group)]; }

    void Send(QEvent::Type type, QPoint p) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(pressed_);
        QMouseEvent e(type, QPointF(p), QPointF(view->viewport()->mapToGlobal(p)), button,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : held, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
    }
    void Press(QPoint p) {
        pressed_ = Qt::LeftButton;
        Send(QEvent::MouseButtonPress, p);
    }
    void Move(QPoint p) { Send(QEvent::MouseMove, p); }
    void Release(QPoint p) {
        Send(QEvent::MouseButtonRelease, p);
        pressed_ = Qt::NoButton;
    }
    void Click(QPoint p) {
        Press(p);
        Release(p);
        DeliverPosted();
    }
    // Paints what is due and returns the area painted since the last call.
    QRegion Flush() {
        QCoreApplication::processEvents();
        QRegion r = spy.painted;
        spy.painted = QRegion();
        return r;
    }
    int Count(const std::string& entry) const {
        return int(std::count(trace.begin(), trace.end(), entry));
    }

    ScopedScreenMetrics screen{{96, 96, 1280, 800}};
    MenuView* view = nullptr;
    PaintSpy spy;
    Qt::MouseButton pressed_ = Qt::NoButton;
};

TEST_F(MenuViewTest, ReleaseOverThePressedButtonPostsItsCommandOnce) {
    frame->SetDialogRunner(FrameDialog::FileSettings, [] { return 1; });
    view->viewport()->installEventFilter(&spy);
    const MenuRect settings = Button(3);
    ASSERT_TRUE(view->ButtonActive(0, 3));

    Press(Middle(settings));
    Move({settings.right + 40, Middle(settings).y()});
    Release({settings.right + 40, Middle(settings).y()});
    DeliverPosted();
    EXPECT_EQ(Count("doc 32821"), 0);
    EXPECT_TRUE(reporter.Empty());

    Click(Middle(settings));
    EXPECT_EQ(Count("doc 32821"), 1);
    // The frame's checks ran as for the menu bar: no file is open.
    EXPECT_EQ(reporter.Last(), "You must open a file first.");
    EXPECT_EQ(Menu().currentButton, 3);
    EXPECT_EQ(Menu().previousButton, 1);
}

TEST_F(MenuViewTest, HoverAndPressRepaintOnlyTheItemsConcerned) {
    frame->SetDialogRunner(FrameDialog::FileSettings, [] { return 1; });
    frame->SetDialogRunner(FrameDialog::FileNotes, [] { return 1; });
    Flush();
    view->viewport()->installEventFilter(&spy);
    Flush();
    const MenuRect settings = Button(3);
    const MenuRect open = Button(1);

    Move(Middle(settings));
    EXPECT_EQ(view->Mouse().hovered, 3);
    EXPECT_EQ(Flush(), QRegion(ToQRect(settings)));
    Move(Middle(settings) + QPoint(3, 0));
    EXPECT_TRUE(Flush().isEmpty());

    // Inactive buttons are not hovered: leaving the active one repaints it alone.
    ASSERT_FALSE(view->ButtonActive(0, 1));
    Move(Middle(open));
    EXPECT_EQ(view->Mouse().hovered, kNoMenuItem);
    EXPECT_EQ(Flush(), QRegion(ToQRect(settings)));

    Press(Middle(settings));
    EXPECT_EQ(view->Mouse().pressed, 3);
    EXPECT_EQ(Flush(), QRegion(ToQRect(settings)));
    const std::vector<DrawOp> ops = Record(*view);
    EXPECT_TRUE(Drawn(ops, "button-pressed.svg"));
    EXPECT_TRUE(Drawn(ops, "button-inactive.svg"));
    Move({2, 2});
    EXPECT_EQ(Flush(), QRegion(ToQRect(settings)));
    EXPECT_FALSE(Drawn(Record(*view), "button-pressed.svg"));
    Release({2, 2});
    DeliverPosted();
    EXPECT_EQ(Count("doc 32821"), 0);
    Flush();

    // A tab: the old and the new tab and the button area.
    Click(Middle(Tab(1)));
    EXPECT_EQ(Menu().currentGroup, 1);
    EXPECT_EQ(Menu().previousGroup, 0);
    const QRegion painted = Flush();
    const MenuGeometry& g = view->Geometry();
    QRegion expected = QRegion(ToQRect(g.tabs[0])) + ToQRect(g.tabs[1]) + ToQRect(g.buttonArea);
    EXPECT_EQ(painted, expected);
    EXPECT_FALSE(painted.contains(Middle(Tab(3))));
}

TEST_F(MenuViewTest, ExhibraTabAndGoToTabulor) {
    // The View menu's Exhibra Mode item comes alive with the menu's Exhibra group.
    EXPECT_TRUE(frame->CommandStateOf(kCmdExhibraMode).enabled);

    Click(Middle(Tab(kMenuExhibraGroup)));
    EXPECT_EQ(doc.presentationMode, 1);
    EXPECT_EQ(frame->MenuId(), 166);
    EXPECT_EQ(Menu().currentGroup, kMenuExhibraGroup);
    EXPECT_EQ(Menu().previousGroup, 0);
    std::vector<DrawOp> ops = Record(*view);
    EXPECT_TRUE(Drawn(ops, "exhibra-panel.svg"));
    EXPECT_TRUE(Drawn(ops, "exhibra-mark.svg"));
    EXPECT_TRUE(Drawn(ops, "Exhibra"));
    EXPECT_TRUE(Drawn(ops, "Presentational Software"));
    EXPECT_TRUE(Drawn(ops, "Go To Tabulor"));
    EXPECT_FALSE(Drawn(ops, "tab-other.svg"));  // no tabs in the Exhibra group
    EXPECT_FALSE(Drawn(ops, "Open an existing data file."));

    const MenuRect back = Button(11);
    Click(Middle(back));
    EXPECT_EQ(doc.presentationMode, 0);
    EXPECT_EQ(frame->MenuId(), 128);
    EXPECT_EQ(Menu().currentGroup, 0);
    EXPECT_EQ(Menu().previousGroup, kMenuExhibraGroup);
    EXPECT_EQ(Menu().currentButton, 11);
    ops = Record(*view);
    EXPECT_TRUE(Drawn(ops, "File Management"));
    EXPECT_FALSE(Drawn(ops, "exhibra-panel.svg"));

    // View > Exhibra Mode from another task: back to the menu, on its Exhibra group.
    doc.ShowTask(3);
    EXPECT_TRUE(frame->ExecuteCommand(kCmdExhibraMode));
    DeliverPosted();
    EXPECT_EQ(doc.CurrentTaskIndex(), kTaskMenu);
    EXPECT_EQ(frame->CurrentView(), view);
    EXPECT_EQ(doc.presentationMode, 1);
    EXPECT_EQ(Menu().currentGroup, kMenuExhibraGroup);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(MenuViewTest, ReturningFromATaskShowsTheGroupUsedLast) {
    Click(Middle(Tab(2)));
    ASSERT_EQ(Menu().currentGroup, 2);
    doc.ShowTask(3);
    ASSERT_NE(frame->CurrentView(), view);
    EXPECT_TRUE(frame->ExecuteCommand(kCmdReturnToMenu));
    EXPECT_EQ(frame->CurrentView(), view);
    EXPECT_EQ(Menu().currentGroup, 2);
    const std::vector<DrawOp> ops = Record(*view);
    EXPECT_TRUE(Drawn(ops, "Basic Statistics"));
    EXPECT_TRUE(Drawn(ops, "Univariate"));
    EXPECT_TRUE(Drawn(ops, "Shows the distribution for a single variable."));
}

// A button whose command is disabled stays, drawn inactive, and a click on it does nothing:
// Survey/Test File Options, whose dialog this frame has not installed. Every Data Management
// task is there.
TEST_F(MenuViewTest, ButtonsOfDisabledCommandsAreInactive) {
    Click(Middle(Tab(0)));
    ASSERT_EQ(Menu().currentGroup, 0);
    EXPECT_FALSE(view->ButtonActive(0, 7));
    trace.clear();
    Click(Middle(Button(7)));
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(Drawn(Record(*view), "Survey/Test File Options"));

    Click(Middle(Tab(1)));
    ASSERT_EQ(Menu().currentGroup, 1);
    for (int b = 1; b <= 5; ++b) EXPECT_TRUE(view->ButtonActive(1, b)) << "button " << b;
}

TEST(MenuViewScreen, SmallScreensUseTheNarrowLayout) {
    RecordingReporter reporter;
    ScopedReporter scope(reporter);
    ScopedScreenMetrics screen({96, 96, 640, 480});
    CTabulorDoc doc;
    MenuTask task(doc);
    MenuView view(doc, task);
    view.resize(640, 400);
    const MenuGeometry& g = view.Geometry();
    EXPECT_FALSE(g.table.wide);
    EXPECT_EQ(g.table.tabColumnWidth, 154);
    const std::vector<DrawOp> ops = Record(view);
    int tabs = 0;
    for (const DrawOp& op : ops) {
        if (op.kind != DrawOpKind::Picture || op.text.rfind("tab-", 0) != 0) continue;
        if (op.text == "tab-marker.svg") continue;
        EXPECT_EQ(op.rect.left, 0);
        EXPECT_EQ(op.rect.right, 154 * 15);
        ++tabs;
    }
    EXPECT_EQ(tabs, kMenuGroupCount);
    EXPECT_TRUE(reporter.Empty());
}

}  // namespace
}  // namespace tb::test
