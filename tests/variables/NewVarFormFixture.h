// The Define & Edit Variables form shown over an open document, as the frame shows it.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "datastore/DataSetFile.h"
#include "shell/DlgControlIds.h"
#include "shell/DocumentFixture.h"
#include "shell/ModalRunner.h"
#include "support/SurveyMaster.h"
#include "survey/QuestionBank.h"
#include "survey/QuestionBankDlg.h"
#include "variables/QuestionBankMoves.h"
#include "variables/VarEditor.h"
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

    // The bank "maps" in the user's folder: question MAPQ with the picture map.bmp, added from a
    // second survey master made in `donor` (the folder of that picture).
    void MakeMapsBank(const std::filesystem::path& donor) {
        std::filesystem::create_directories(donor);
        const SurveyMasterFiles master = MakeSurveyMaster(donor, "DONOR");
        std::ofstream(donor / "map.bmp") << "map";
        DataSetFile f;
        ASSERT_TRUE(f.file.Open(master.tb4, BinFile::Mode::ReadWrite));
        ASSERT_EQ(f.ReadHeader(), 0);
        ASSERT_EQ(f.LoadNameCache(), 0);
        VarEditor e(f);
        ASSERT_EQ(e.MoveTo(2), 1);
        e.OnNameChange("MAPQ");
        e.item.graphic = "map.bmp";
        ASSERT_EQ(e.OnContinue(), 1);
        QuestionBank bank;
        ASSERT_EQ(bank.Create("maps", ""), 1);
        ASSERT_EQ(e.MoveTo(2), 1);
        BankMoveAsks asks;
        asks.surveyFolder = donor;
        ASSERT_EQ(AddQuestionToBank(e, bank, asks), 1) << reporter.Last();
    }

    static constexpr int kSelectFromBankId = 1253;
    // Select Question from Bank on the form shown, question 1 picked and OK: how many dialogs
    // came up.
    int PickFirstBankQuestion() {
        int shown = 0;
        ScopedModalRunner runner([&](QDialog& dlg) {
            ++shown;
            auto* picker = dynamic_cast<QuestionBankDlg*>(&dlg);
            EXPECT_NE(picker, nullptr);
            if (!picker) return static_cast<int>(QDialog::Rejected);
            dlg.show();
            QTest::keyClicks(picker->Control<QLineEdit>(kIdBankEntry), "1");
            QTest::mouseClick(picker->Control<QPushButton>(kIdOk), Qt::LeftButton);
            return dlg.result();
        });
        QTest::mouseClick(qobject_cast<QPushButton*>(view->Control(kSelectFromBankId)), Qt::LeftButton);
        return shown;
    }

    std::unique_ptr<NewVarTask> task;
    NewVarView* view = nullptr;
};

}  // namespace tb::test
