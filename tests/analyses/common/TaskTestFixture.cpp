#include "TaskTestFixture.h"

#include <QApplication>
#include <QScrollBar>
#include <cstdlib>

#include "grid/OutputGrid.h"
#include "shell/DialogBarRegistry.h"

namespace tb::test {

namespace fs = std::filesystem;

fs::path CopySample(const ScratchDir& dir, const std::string& name) {
    const fs::path sample = fs::path(TABULOR_BINARY_DIR) / "resources/samples" / name;
    fs::copy_file(sample, dir / name);
    fs::permissions(dir / name, fs::perms::owner_write, fs::perm_options::add);
    return dir / name;
}

bool ShotsWanted() {
    return std::getenv("TABULOR_SHOT") != nullptr;
}

void SaveShot(QWidget* w, const char* name) {
    if (const char* folder = std::getenv("TABULOR_SHOT")) {
        QApplication::processEvents();
        w->grab().save(QString::fromStdString((fs::path(folder) / name).string()));
    }
}

void TaskFrameTest::ShowFrame(TaskMaker make, int width, int height) {
    doc.SetTaskFactory(std::move(make));
    RegisterTaskDialogBars(DialogBarRegistry::Instance());
    frame = std::make_unique<CMainFrame>(doc);
    if (width > 0) frame->resize(width, height);
    frame->show();
}

void TaskFrameTest::OpenSample(const std::string& name) {
    ASSERT_TRUE(doc.OpenDocumentFile(CopySample(dir, name))) << reporter.Last();
    reporter.Clear();
}

void TaskFrameTest::TearDown() {
    frame.reset();
    doc.DeleteTasks(1);
}

std::vector<std::string> TaskFrameTest::BarTexts(int bar, int first, int last) const {
    std::vector<std::string> out;
    for (int id = first; id <= last; ++id) {
        auto* b = BarControl(bar, id);
        if (b && !b->isHidden()) out.push_back(b->text().toStdString());
    }
    return out;
}

void KeepForLooking(const std::filesystem::path& file) {
    const char* folder = std::getenv("TABULOR_SHOT");
    if (folder == nullptr || *folder == 0) return;
    std::error_code ec;
    fs::copy_file(file, fs::path(folder) / file.filename(), fs::copy_options::overwrite_existing,
                  ec);
}

::testing::AssertionResult LastColumnReachable(const QWidget& frame, OutputGrid& grid) {
    if (!grid.isVisible()) return ::testing::AssertionFailure() << "the grid is not shown";
    const QPoint right = grid.mapTo(&frame, QPoint(grid.width(), grid.height()));
    if (right.x() > frame.width() || right.y() > frame.height())
        return ::testing::AssertionFailure()
               << "the grid ends at " << right.x() << "," << right.y() << " past the window's "
               << frame.width() << "," << frame.height();
    if (QScrollBar* bar = grid.HBar(); bar && bar->isVisible())
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    int shown = 0;
    for (int c = grid.State().leftCol; c < grid.GetNumberCols(); ++c) {
        int w = 0;
        grid.GetColWidth(c, w);
        shown += w;
    }
    if (shown > grid.CellArea()->width())
        return ::testing::AssertionFailure()
               << "from column " << grid.State().leftCol << " the columns need " << shown
               << " pixels, the cell area has " << grid.CellArea()->width();
    return ::testing::AssertionSuccess();
}

}  // namespace tb::test
