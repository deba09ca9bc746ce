// What the correlation and regression widget tests share: the frame and document on a copy of
// STATES.tb4, highlighting variables in a dialog's list, and reading grid cells.
#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <filesystem>
#include <set>

#include "CorreStatesFixture.h"
#include "grid/OutputGrid.h"
#include "platform/RecordingReporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBarRegistry.h"
#include "shell/TaskFactory.h"
#include "support/TestSupport.h"

namespace tb::test {

class StatesFrameTest : public ::testing::Test {
protected:
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    ScratchDir dir;
    CTabulorDoc doc;
    std::unique_ptr<CMainFrame> frame;

    // The document on a writable copy of the sample; `make` replaces the task factory.
    void OpenStates(std::function<std::unique_ptr<TaskBase>(int, CTabulorDoc&)> make) {
        doc.SetTaskFactory(std::move(make));
        RegisterTaskDialogBars(DialogBarRegistry::Instance());
        frame = std::make_unique<CMainFrame>(doc);
        frame->show();
        namespace fs = std::filesystem;
        const fs::path sample = fs::path(TABULOR_BINARY_DIR) / "resources/samples/STATES.tb4";
        fs::copy_file(sample, dir / "STATES.tb4");
        fs::permissions(dir / "STATES.tb4", fs::perms::owner_write, fs::perm_options::add);
        ASSERT_TRUE(doc.OpenDocumentFile(dir / "STATES.tb4")) << reporter.Last();
        reporter.Clear();
    }
    void TearDown() override {
        frame.reset();
        doc.DeleteTasks(1);
    }
    // With TABULOR_SHOT=<folder>, a picture of the widget for looking at it.
    static void Shot(QWidget* w, const char* name) {
        if (const char* folder = std::getenv("TABULOR_SHOT"))
            w->grab().save(QString::fromStdString((std::filesystem::path(folder) / name).string()));
    }
};

// Highlights exactly the variables with these numbers.
inline void Highlight(QListWidget* list, std::set<int> vars) {
    list->clearSelection();
    bool first = true;
    for (int row = 0; row < list->count(); ++row)
        if (vars.count(list->item(row)->data(Qt::UserRole).toInt())) {
            if (first) list->setCurrentRow(row, QItemSelectionModel::Select);
            list->item(row)->setSelected(true);
            first = false;
        }
}

inline std::string Cell(OutputGrid& grid, int col, int row) {
    GridCell cell;
    grid.GetCell(col, row, cell);
    return cell.GetText();
}

}  // namespace tb::test
