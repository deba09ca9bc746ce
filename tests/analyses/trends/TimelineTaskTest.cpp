// Basic > Historical Trends on a copy of the shipped HISTORY.tb4, offscreen: three series over
// the years, the event list under the time axis, a click on a time step, printing; and the
// event-file dialogs on the same file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "grid/PdfText.h"
#include "platform/qt/DrawTestSupport.h"
#include "analyses/common/TaskTestFixture.h"
#include "TimelineFixture.h"
#include "analyses/trends/EventAddFileDlg.h"
#include "analyses/trends/EventEditFileDlg.h"
#include "analyses/trends/TimelineDlg.h"
#include "analyses/trends/TimelineTask.h"
#include "analyses/trends/TimelineView.h"
#include "settings/Folders.h"
#include "grid/LabelGrid.h"
#include "platform/qt/PrintSetup.h"
#include "platform/qt/RecordingContext.h"
#include "shell/ModalRunner.h"
#include "dialogs/SelectVariablesDlg.h"
#include "dialogs/VarListCombo.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class TimelineTaskTest : public ScriptedTaskTest<TimelineTask, TimelineDlg> {
protected:
    void SetUp() override {
        SetProgramFolder(fs::path(TABULOR_BINARY_DIR) / "resources");
        SetUserFolder(dir / "user");
        ShowFrame(Scripted(kTimelineTaskIndex), 1000, 700);
        OpenSample("HISTORY.tb4");
    }
    void TearDown() override {
        TaskFrameTest::TearDown();
        SetUserFolder({});
    }
    // Picks variables 2, 3 and 4 (NILE, HURON, NHTEMP) with the arrow, optionally a range.
    static int Choose(TimelineDlg& dlg, const char* first = nullptr, const char* last = nullptr) {
        for (int row : {1, 2, 3}) {
            dlg.List()->setCurrentRow(row);
            dlg.Button(kIdChosenArrow)->click();
        }
        if (first) dlg.First()->setText(first);
        if (last) dlg.Last()->setText(last);
        dlg.Button(kIdOk)->click();
        return dlg.result();
    }
    TimelineView* View() const { return dynamic_cast<TimelineView*>(task->OutputWindow(0)); }
    std::unique_ptr<RecordingContext> Draw() {
        auto dc = MakeClientContext(View()->viewport()->width(), View()->viewport()->height());
        dc->SetMapMode(MapMode::Twips);
        View()->OnDraw(*dc);
        return dc;
    }
    static Lines Texts(const RecordingContext& dc) {
        Lines out;
        for (const DrawOp& op : dc.Ops())
            if (!op.text.empty()) out.push_back(op.text);
        return out;
    }
    static bool Has(const Lines& l, const std::string& t) {
        return std::find(l.begin(), l.end(), t) != l.end();
    }
};

TEST_F(TimelineTaskTest, ThreeSeriesWithTheEventListAndAClickOnAYear) {
    script = [](TimelineDlg& dlg) {
        EXPECT_EQ(dlg.First()->text(), "1871");
        EXPECT_EQ(dlg.Last()->text(), "1970");
        return Choose(dlg);
    };
    ASSERT_EQ(doc.ShowTask(kTimelineTaskIndex), kTimelineTaskIndex) << reporter.Last();
    EXPECT_EQ(frame->CurrentPanel(), kTimelinePanel);
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(task->setup.listed, 4) << "three series and the years";
    EXPECT_EQ(task->data.seriesNames, (Lines{"NILE", "HURON", "NHTEMP"}));
    QApplication::processEvents();
    auto dc = Draw();
    const Lines texts = Texts(*dc);
    for (const char* t : {"NILE", "HURON", "NHTEMP", "1880", "1900", "1970"})
        EXPECT_TRUE(Has(texts, t)) << t;
    EXPECT_GT(std::count_if(dc->Ops().begin(), dc->Ops().end(),
                            [](const DrawOp& op) { return op.kind == DrawOpKind::Line; }),
              200);
    // The events, latest first, with the oldest one selected; the list under the time axis.
    QListWidget* list = View()->EventList();
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(0)->text(), "1960-70  Aswan High Dam built on the Nile");
    EXPECT_EQ(list->item(2)->text(), "1939-45  World War II");
    EXPECT_EQ(list->item(3)->text().left(11), "1929       ");
    EXPECT_EQ(list->currentRow(), 5);
    EXPECT_FALSE(list->isHidden());
    EXPECT_LT(View()->ListRect().top, View()->plot.band.bottom);
    EXPECT_GT(list->geometry().top(), dc->LogicalToDevice(DcPoint{0, View()->plot.band.top}).y);
    Shot(frame.get(), "h39-trends.png");
    // In both modes the list shows whole rows, the selected event whole at the top.
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        doc.presentationMode = mode;
        View()->OnUpdate();
        Draw();
        QApplication::processEvents();
        const int row = list->sizeHintForRow(0);
        ASSERT_GT(row, 0);
        EXPECT_EQ(list->viewport()->height() % row, 0) << list->viewport()->height();
        EXPECT_GE(list->viewport()->height(), row);
        const QRect current = list->visualItemRect(list->currentItem());
        EXPECT_TRUE(list->viewport()->rect().contains(current)) << current.top();
    }

    // A click on 1941 on the band selects World War II.
    const int y = (View()->plot.band.top + View()->plot.band.bottom) / 2;
    ASSERT_TRUE(View()->ClickAt(View()->plot.X(71), y));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(task->data.currentEvent, 2);
    EXPECT_EQ(View()->markerCase, 69);
    // Selecting in the list moves the marker.
    list->setCurrentRow(1);
    EXPECT_EQ(task->data.currentEvent, 1);
    EXPECT_EQ(View()->markerCase, 87);

    // Edit > Copy puts the graph on the clipboard, as for every graph.
    CommandState copy;
    ASSERT_TRUE(View()->OnUpdateCommand(kCmdCopy, copy));
    EXPECT_TRUE(copy.enabled);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(View()->OnCommand(kCmdCopy, 0));
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage() ||
                QApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));

    // Printing: one page holding the series' names.
    PdfPrintSetup setup(dir / "trends.pdf");
    ScopedPrintSetup use(setup);
    ASSERT_TRUE(View()->Print());
    QFile f(QString::fromStdString((dir / "trends.pdf").string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const auto pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].contains(Glyphs("NHTEMP"))) << pages[0].toStdString();
}

TEST_F(TimelineTaskTest, ARangeOutsideTheFileKeepsTheDialogAndCancelKeepsTheResults) {
    int opened = 0;
    script = [&](TimelineDlg& dlg) {
        ++opened;
        dlg.List()->setCurrentRow(1);
        dlg.Button(kIdChosenArrow)->click();
        dlg.First()->setText("1870");
        dlg.Button(kIdOk)->click();
        EXPECT_EQ(reporter.Last(), std::string(kTimelineStartOut));
        EXPECT_FALSE(dlg.result() == QDialog::Accepted);
        dlg.First()->setText("1900");
        dlg.Last()->setText("1971");
        dlg.Button(kIdOk)->click();
        EXPECT_EQ(reporter.Last(), std::string(kTimelineEndOut));
        dlg.Last()->setText("1950");
        dlg.Button(kIdOk)->click();
        return dlg.result();
    };
    ASSERT_EQ(doc.ShowTask(kTimelineTaskIndex), kTimelineTaskIndex);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(task->state.rangeFirst, 30);
    EXPECT_EQ(task->state.rangeLast, 80);
    const TimelineState before = task->state;
    const Lines names = task->data.seriesNames;

    // Change Variables: a choice without values reopens the dialog; Cancel then keeps all.
    opened = 0;
    reporter.Clear();
    script = [&](TimelineDlg& dlg) {
        if (++opened == 2) return int(QDialog::Rejected);
        dlg.Button(kIdClearAll)->click();
        dlg.List()->setCurrentRow(5);  // USPOP: the censuses of 1880 ... 1970 only
        dlg.Button(kIdChosenArrow)->click();
        dlg.First()->setText("1901");
        dlg.Last()->setText("1909");
        dlg.Button(kIdOk)->click();
        return dlg.result();
    };
    task->ChangeVariables();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(reporter.Last(), std::string(kTimelineNoPoints));
    EXPECT_EQ(task->data.seriesNames, names);
    EXPECT_EQ(task->state.shownFirst, before.shownFirst);
    EXPECT_EQ(task->state.shownLast, before.shownLast);
    EXPECT_EQ(task->setup.vars[1].number, 2) << "NILE is still the series";
}

TEST_F(TimelineTaskTest, EditingTheEventsStoresThemLatestFirstInTheUsersCopy) {
    int runs = 0;
    ScopedModalRunner runner([&](QDialog& d) {
        ++runs;
        auto& dlg = dynamic_cast<EditEventFileDlg&>(d);
        LabelGrid& g = dlg.Grid();
        EXPECT_EQ(g.GetNumberRows(), 100);
        // A partial row is refused; completed, it is stored in its place.
        g.SetCellText(0, 6, "1969");
        dlg.Button(kIdOk)->click();
        EXPECT_EQ(reporter.Last(), std::string(kPartialEvent));
        EXPECT_EQ(dlg.result(), 0);
        g.SetCellText(1, 6, "1969");
        g.SetCellText(2, 6, "Moon landing");
        dlg.Description()->setText("Edited");
        dlg.Button(kIdOk)->click();
        return dlg.result();
    });
    ASSERT_EQ(RunEditEventFileDlg(doc, frame.get()), 1);
    EXPECT_EQ(runs, 1);
    DataSetFile events;
    ASSERT_TRUE(OpenRead(UserEventFolder() / "HISTORY.evt", events));
    EXPECT_EQ(events.header.NumCases(), 7);
    std::vector<EventRow> rows;
    ASSERT_TRUE(ReadEventRows(events, rows));
    EXPECT_EQ(rows[0].start + " " + rows[0].description, "1969 Moon landing");
    EXPECT_EQ(rows[6].start, "1898");
    // The shipped file is untouched.
    DataSetFile shipped;
    ASSERT_TRUE(OpenRead(ProgramEventFolder() / "HISTORY.evt", shipped));
    EXPECT_EQ(shipped.header.NumCases(), 6);
}

TEST_F(TimelineTaskTest, AddEventFileListsTheYearlyFilesAndAttachesTheChoice) {
    fs::create_directories(UserEventFolder());
    MakeEventFile(UserEventFolder() / "WARS.evt", 3, {{"1914", "1918", "World War I"}});
    MakeEventFile(UserEventFolder() / "DAYS.evt", 1, {{"01/01/1900", "01/02/1900", "x"}});
    DetachEventFile(doc.dataSet);
    ScopedModalRunner runner([&](QDialog& d) {
        auto& dlg = dynamic_cast<AddEventFileDlg&>(d);
        auto* list = dlg.Control<QListWidget>(kIdEventFileList);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "HISTORY");
        list->setCurrentRow(1);
        EXPECT_EQ(dlg.Control<QLabel>(kIdEventFileDescription)->text(), "Test events");
        dlg.Button(kIdOk)->click();
        return dlg.result();
    });
    ASSERT_EQ(RunEventFilesButton(doc, frame.get()), 1);
    EXPECT_EQ(doc.dataSet.header.EventAttached(), 1);
    EXPECT_EQ(doc.dataSet.header.EventName(), "WARS");
}

}  // namespace
}  // namespace tb::test
