// The Define & Edit Variables form shown over an open document, as the frame shows it.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <memory>

#include "shell/DocumentFixture.h"
#include "variables/NewVarTask.h"
#include "variables/NewVarView.h"

namespace tb::test {

class NewVarFormTest : public DocumentTest {
protected:
    // Opens `file` and starts the task.
    void StartForm(const std::filesystem::path& file) {
        Open(file);
        reporter.Clear();
        task = std::make_unique<NewVarTask>(doc);
        ASSERT_EQ(task->Start(), 1) << reporter.Last();
    }
    // Shows the form over the started task.
    void ShowForm() {
        view = new NewVarView(*task);
        view->resize(1000, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    void OpenForm(const std::filesystem::path& file) {
        ASSERT_NO_FATAL_FAILURE(StartForm(file));
        ShowForm();
    }
    void TearDown() override {
        delete view;
        view = nullptr;
        DocumentTest::TearDown();
    }

    std::unique_ptr<NewVarTask> task;
    NewVarView* view = nullptr;
};

}  // namespace tb::test
