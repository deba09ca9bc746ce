// The define-variables form over a survey whose folder the teacher moved (the recorded folder
// is gone) or copied beside the old one (the recorded folder is still there): a picture is
// attached through the file dialog, and a bank question brings its picture, each in the folder
// the survey's files are in, without ever making the recorded folder again.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "NewVarFormFixture.h"
#include "datastore/NameCache.h"
#include "datastore/RecordAreaOps.h"
#include "platform/Text.h"
#include "settings/Folders.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "support/SurveyMaster.h"
#include "survey/QuestionBank.h"
#include "survey/QuestionBankDlg.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveyGraphic.h"
#include "survey/SurveySettings.h"
#include "variables/QuestionBankMoves.h"
#include "variables/VarEditor.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr int kGraphicLabel = 1442, kAttach = 1443;

enum class Road { Moved, Copied };

class MovedSurveyFormTest : public NewVarFormTest, public ::testing::WithParamInterface<Road> {
protected:
    MovedSurveyFormTest() {
        SetUserFolder(dir / "user");
        doc.SetSurveySettingsFactory(SurveySettingsMaker());
    }
    ~MovedSurveyFormTest() override { SetUserFolder({}); }

    void SetUp() override {
        fs::create_directories(made);
        MakeSurveyMaster(made);
        // The bank "maps": a question with the picture map.bmp, from another survey.
        ASSERT_NO_FATAL_FAILURE(MakeMapsBank(dir / "donor"));
        reporter.Clear();
        if (GetParam() == Road::Moved) {
            fs::rename(made, now);
            survey = now;
        } else {
            fs::copy(made, now, fs::copy_options::recursive);
            survey = made;  // the copy still shares the recorded folder
        }
        ASSERT_NO_FATAL_FAILURE(StartForm(now / "POLL.tb4"));
        ASSERT_EQ(task->bank.Open("maps"), 1);
        ShowForm();
    }
    // The messages about the recorded folder being gone.
    int Told() const {
        int n = 0;
        for (const auto& e : reporter.Entries()) n += e.caption == kSurveyFolderMovedCaption;
        return n;
    }
    // Once in the opening, either way: the folder is gone, or it is not the copy's own.
    int ToldExpected() const { return 1; }
    QString GraphicShown() { return qobject_cast<QLabel*>(view->Control(kGraphicLabel))->text(); }
    std::string Stored(int n) {
        AreaRecord rec;
        if (ReadAreaRecord(doc.dataSet, kDescriptionArea, n, rec) != 1) return {};
        std::string t(rec.bytes.begin(), rec.bytes.end());
        return t.substr(0, t.find('\0'));
    }

    const fs::path made = dir / "Enquête";          // the folder the wizard made and recorded
    const fs::path now = dir / "Enquête déplacée";  // where the teacher opens the survey
    fs::path survey;                                 // where its files are to be found
};

TEST_P(MovedSurveyFormTest, AttachGraphicTakesAPictureFromTheSurveysFolder) {
    std::ofstream(survey / "drapeau.bmp") << "bmp";
    ASSERT_EQ(view->Editor()->MoveTo(2), 1);
    view->OnReset();
    int shown = 0;
    auto attach = [&](bool choose) {
        ScopedModalRunner runner([&](QDialog& dlg) {
            ++shown;
            auto* files = qobject_cast<QFileDialog*>(&dlg);
            EXPECT_NE(files, nullptr);
            if (!files) return static_cast<int>(QDialog::Rejected);
            dlg.show();
            // It opens in the survey's folder, accented name and all.
            const fs::path at(files->directory().absolutePath().toStdString());
            EXPECT_EQ(at, survey);
            if (!choose || at != survey) return static_cast<int>(QDialog::Rejected);
            files->selectFile(QString::fromStdString((survey / "drapeau.bmp").string()));
            dlg.accept();  // Open, as the button does
            return dlg.result();
        });
        QTest::mouseClick(qobject_cast<QPushButton*>(view->Control(kAttach)), Qt::LeftButton);
    };
    attach(false);  // looked, chose nothing
    attach(true);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(GraphicShown(), "Graphic: drapeau.bmp") << reporter.Last();
    EXPECT_EQ(Told(), ToldExpected());
    EXPECT_EQ(static_cast<int>(reporter.Entries().size()), ToldExpected()) << reporter.Last();
    view->OnContinue();
    EXPECT_EQ(Stored(2).rfind("\\{11}drapeau.bmp", 0), 0u) << Stored(2);
    // Detached and attached again: said no more.
    ASSERT_EQ(view->Editor()->MoveTo(2), 1);
    view->OnReset();
    QTest::mouseClick(qobject_cast<QPushButton*>(view->Control(kAttach)), Qt::LeftButton);
    EXPECT_EQ(GraphicShown(), "Graphic: NONE");
    attach(true);
    EXPECT_EQ(GraphicShown(), "Graphic: drapeau.bmp");
    EXPECT_EQ(Told(), ToldExpected());
    EXPECT_EQ(fs::exists(made), GetParam() == Road::Copied);
}

// A picture beside the data set opened: the survey's folder once the survey moved there; in a
// copy, outside the recorded folder it still uses, so it is refused, and the refusal names
// that folder.
TEST_P(MovedSurveyFormTest, APictureBesideTheDataSetIsTakenOrRefusedNamingTheFolder) {
    std::ofstream(now / "copie.bmp") << "bmp";
    ASSERT_EQ(view->Editor()->MoveTo(2), 1);
    view->OnReset();
    NewVarView::pickGraphicHook = [&](const QString&) {
        return QString::fromStdString((now / "copie.bmp").string());
    };
    QTest::mouseClick(qobject_cast<QPushButton*>(view->Control(kAttach)), Qt::LeftButton);
    NewVarView::pickGraphicHook = nullptr;
    if (GetParam() == Road::Moved) {
        EXPECT_EQ(GraphicShown(), "Graphic: copie.bmp") << reporter.Last();
    } else {
        EXPECT_EQ(GraphicShown(), "Graphic: NONE");
        EXPECT_EQ(reporter.Last(), GraphicOutsideText(NormalizeSurveyFolder(made.string())));
        EXPECT_NE(reporter.Last().find(Utf8ToMessageText(made.string())), std::string::npos);
    }
    EXPECT_EQ(Told(), 1);
}

TEST_P(MovedSurveyFormTest, ABankQuestionsPictureLandsInTheSurveysFolder) {
    const int count = doc.dataSet.header.NumVars();
    ASSERT_TRUE(view->Editor()->AtNewVariable());
    PickFirstBankQuestion();
    ASSERT_EQ(doc.dataSet.header.NumVars(), count + 1) << reporter.Last();
    ASSERT_TRUE(view->Editor()->MoveTo(count + 1));
    EXPECT_EQ(view->Editor()->item.graphic, "map.bmp");
    EXPECT_EQ(ReadBytes(survey / "map.bmp"), ReadBytes(dir / "donor" / "map.bmp"));
    EXPECT_EQ(Told(), ToldExpected());
    EXPECT_EQ(static_cast<int>(reporter.Entries().size()), ToldExpected()) << reporter.Last();
    if (GetParam() == Road::Moved)
        EXPECT_FALSE(fs::exists(made));  // never made again
    else
        EXPECT_FALSE(fs::exists(now / "map.bmp"));  // the recorded folder serves, as before
}

INSTANTIATE_TEST_SUITE_P(Roads, MovedSurveyFormTest, ::testing::Values(Road::Moved, Road::Copied),
                         [](const auto& info) {
                             return info.param == Road::Moved ? std::string("Moved")
                                                              : std::string("Copied");
                         });

}  // namespace
}  // namespace tb::test
