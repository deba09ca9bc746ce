// Files made through File > New File Wizard run the tasks they are made for: a yearly file
// given NILE from HISTORY.tb4 by Copy Variables draws the same Historical Trends as the
// sample, with its events; a map file given INCOME from STATES.tb4 draws the same map.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../../shell/DocumentFixture.h"
#include "analyses/common/TaskTestFixture.h"
#include "analyses/mapping/MapDlg.h"
#include "analyses/mapping/MapMapView.h"
#include "analyses/mapping/MapTask.h"
#include "analyses/mapping/MapTaskRules.h"
#include "analyses/trends/TimelineDlg.h"
#include "analyses/trends/TimelineTask.h"
#include "analyses/trends/TimelineView.h"
#include "datastore/Invariants.h"
#include "dialogs/SelectVariablesDlg.h"
#include "fileops/copy/MoveWizard.h"
#include "fileops/newfile/wizard/FileNewSheet.h"
#include "platform/Progress.h"
#include "platform/qt/DrawTestSupport.h"
#include "platform/qt/RecordingContext.h"
#include "settings/Folders.h"
#include "shell/CommandIds.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "shell/TaskTable.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

using namespace newfilewiz;
using Lines = std::vector<std::string>;

class WizardFileTaskTest : public TaskFrameTest {
protected:
    void SetUp() override {
        const fs::path resources = fs::path(TABULOR_BINARY_DIR) / "resources";
        SetProgramFolder(resources);
        SetUserFolder(dir / "user");
        doc.programFolder = resources;
        doc.SetUi(&ui);
        ShowFrame(
            [this](int index, CTabulorDoc& d) {
                auto t = MakeTask(index, d);
                if (index == kTimelineTaskIndex) {
                    timeline = static_cast<TimelineTask*>(t.get());
                    timeline->runDialog = [](TimelineDlg& dlg) {
                        dlg.List()->setCurrentRow(1);  // NILE, after the dates
                        dlg.Button(kIdChosenArrow)->click();
                        dlg.Button(kIdOk)->click();
                        return dlg.result();
                    };
                } else if (index == kMapTaskIndex) {
                    map = static_cast<MapTask*>(t.get());
                    map->runDialog = [](MapDlg& dlg) {
                        dlg.Control<QLineEdit>(MapDlg::kMap1Entry)->setText("INCOME");
                        dlg.Button(kIdOk)->click();
                        return dlg.result();
                    };
                }
                return t;
            },
            1000, 700);
        InstallNewFileWizard(*frame, doc);
    }
    void TearDown() override {
        TaskFrameTest::TearDown();
        SetUserFolder({});
        SetProgramFolder({});
    }

    // File > New File Wizard, its pages driven by `pages` on the sheet; then Finish.
    void RunWizard(const std::function<void(FileNewSheet&)>& pages) {
        int shown = 0;
        ScopedModalRunner runner([&](QDialog& d) {
            auto* sheet = dynamic_cast<FileNewSheet*>(&d);
            if (!sheet) return int(QDialog::Rejected);
            ++shown;
            pages(*sheet);
            EXPECT_EQ(sheet->ActivePage()->TemplateId(), kFinishPage) << reporter.Last();
            sheet->Finish();
            return sheet->result();
        });
        frame->UpdateCommandUI();
        ASSERT_TRUE(frame->OnCommand(kCmdFileNewWizard, 0));
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(doc.CurrentTaskIndex(), kTaskMenu);
        EXPECT_EQ(doc.title, "Untitled");
        EXPECT_TRUE(doc.IsModified());
    }
    static void Click(FileNewSheet& s, int id) {
        ControlAs<QAbstractButton>(s.ActivePage(), id)->click();
    }
    static void Type(FileNewSheet& s, int id, const char* text) {
        ControlAs<QLineEdit>(s.ActivePage(), id)->setText(text);
    }
    // Saved under a name, reopened: the store's structure check passes.
    void SaveAndReopen(const fs::path& path) {
        ui.answers.push_back(path);
        doc.OnFileSave();
        ASSERT_FALSE(doc.IsModified()) << reporter.Last();
        doc.CloseDataSet();
        ASSERT_TRUE(doc.OpenDocumentFile(path)) << reporter.Last();
        const auto faults = CheckInvariants(doc.dataSet);
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
    // Copy Variables: variable `number` of `source`, its cases matched by variable 1 of both.
    void CopyVariable(const fs::path& source, const char* number) {
        ASSERT_EQ(doc.MakeWorkingCopy(), 1);
        MoveWizard wizard(doc, NoProgress());
        wizard.chooseFile = [&] { return source; };
        wizard.chooseVariable = [](DataSetFile&, const std::string&) { return 1; };
        static_cast<MovePage0*>(wizard.ActivePage())->ChooseSource();
        wizard.Next();
        auto* page1 = static_cast<MovePage1*>(wizard.ActivePage());
        page1->ChooseSourceMatch();
        page1->ChooseDestinationMatch();
        wizard.Next();
        ASSERT_EQ(wizard.ActiveIndex(), 2) << reporter.Last();
        QTest::keyClicks(ControlAs<QLineEdit>(wizard.ActivePage(), MovePage2::kNumbersId), number);
        wizard.Next();
        ASSERT_EQ(wizard.ActiveIndex(), 3) << reporter.Last();
        wizard.Finish();
        ASSERT_EQ(wizard.result(), QDialog::Accepted);
        doc.SetModifiedFlag();
    }
    template <class View>
    static Lines Drawn(View& view, bool (*keep)(const DrawOp&)) {
        auto dc = MakeClientContext(view.viewport()->width(), view.viewport()->height());
        dc->SetMapMode(MapMode::Twips);
        view.OnDraw(*dc);
        Lines out;
        for (const DrawOp& op : dc->Ops())
            if (keep(op)) out.push_back(Describe(op));
        return out;
    }

    FakeUi ui;
    TimelineTask* timeline = nullptr;
    MapTask* map = nullptr;
};

Lines EventLines(TimelineView& view) {
    Lines out;
    for (int k = 0; k < view.EventList()->count(); ++k)
        out.push_back(view.EventList()->item(k)->text().toStdString());
    return out;
}

TEST_F(WizardFileTaskTest, YearlyFileGivenNileDrawsTheSamplesHistoricalTrends) {
    auto everything = [](const DrawOp&) { return true; };
    OpenSample("HISTORY.tb4");
    ASSERT_EQ(doc.ShowTask(kTimelineTaskIndex), kTimelineTaskIndex) << reporter.Last();
    auto* view = dynamic_cast<TimelineView*>(timeline->OutputWindow(0));
    ASSERT_NE(view, nullptr);
    const Lines expected = Drawn(*view, everything);
    const Lines events = EventLines(*view);
    ASSERT_EQ(events.size(), 6u);
    ASSERT_GT(expected.size(), 200u);

    RunWizard([](FileNewSheet& s) {
        Click(s, kTimeHistory);
        Type(s, kDescription, "The Nile, 1871-1970");
        s.Next();
        Click(s, kYears);
        Type(s, kStartDate, "1871");
        Type(s, kEndDate, "1970");
        auto* list = ControlAs<QListWidget>(s.ActivePage(), kEventList);
        list->setCurrentItem(list->findItems("HISTORY", Qt::MatchExactly).value(0));
        Click(s, kAttachEvent);
        s.Next();
    });
    EXPECT_EQ(doc.dataSet.header.NumCases(), 100);
    SaveAndReopen(dir / "NILE.tb4");
    CopyVariable(dir / "HISTORY.tb4", "2");
    ASSERT_EQ(doc.dataSet.header.NumVars(), 2);

    reporter.Clear();
    ASSERT_EQ(doc.ShowTask(kTimelineTaskIndex), kTimelineTaskIndex) << reporter.Last();
    view = dynamic_cast<TimelineView*>(timeline->OutputWindow(0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(timeline->data.seriesNames, Lines{"NILE"});
    EXPECT_EQ(EventLines(*view), events);
    EXPECT_EQ(Drawn(*view, everything), expected);
    Shot(frame.get(), "wizard-nile-trends.png");
}

TEST_F(WizardFileTaskTest, MapFileGivenIncomeDrawsTheStatesMap) {
    auto shapes = [](const DrawOp& op) {
        return op.kind == DrawOpKind::Polygon || op.kind == DrawOpKind::Ellipse;
    };
    OpenSample("STATES.tb4");
    ASSERT_EQ(doc.ShowTask(kMapTaskIndex), kMapTaskIndex) << reporter.Last();
    auto* view = dynamic_cast<MapMapView*>(map->OutputWindow(1));
    ASSERT_NE(view, nullptr);
    const Lines expected = Drawn(*view, shapes);
    ASSERT_GE(expected.size(), 50u);

    RunWizard([](FileNewSheet& s) {
        Click(s, kStandardMap);
        Type(s, kDescription, "Income by state");
        s.Next();
        auto* list = ControlAs<QListWidget>(s.ActivePage(), kMapList);
        list->setCurrentItem(list->findItems("STATES", Qt::MatchExactly).value(0));
        s.Next();
    });
    EXPECT_EQ(doc.dataSet.header.NumCases(), 50);
    SaveAndReopen(dir / "INCOME.tb4");
    CopyVariable(dir / "STATES.tb4", "6");  // INCOME
    ASSERT_EQ(doc.dataSet.header.NumVars(), 2);

    reporter.Clear();
    ASSERT_EQ(doc.ShowTask(kMapTaskIndex), kMapTaskIndex) << reporter.Last();
    view = dynamic_cast<MapMapView*>(map->OutputWindow(1));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Drawn(*view, shapes), expected);
    Shot(frame.get(), "wizard-income-map.png");
}

}  // namespace
}  // namespace tb::test
