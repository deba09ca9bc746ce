// Basic > Vova-Zozorazo on a copy of the shipped TITANIC.tb4, offscreen: the dialog refuses a
// variable without phrases and takes SURVIVED; the bar names a view per demographic; the
// views and "Summary" show their sentences.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "grid/PdfText.h"
#include "platform/qt/DrawTestSupport.h"
#include "analyses/common/TaskTestFixture.h"
#include "analyses/vova/AnalyzerDlg.h"
#include "analyses/vova/AnalyzerPrintDlg.h"
#include "analyses/vova/AnalyzerTask.h"
#include "analyses/vova/AnalyzerView.h"
#include "analyses/vova/AnalyzerViews.h"
#include "grid/OutputGrid.h"
#include "platform/qt/PrintSetup.h"
#include "shell/CommandIds.h"
#include "shell/ModalRunner.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class AnalyzerTaskTest : public ScriptedTaskTest<AnalyzerTask, AnalyzerDlg> {
protected:
    void SetUp() override {
        ShowFrame(Scripted(8));
        OpenSample("TITANIC.tb4");
    }
    AnalyzerView* View() const { return dynamic_cast<AnalyzerView*>(task->OutputWindow(0)); }
    std::string Shown() const { return View()->BuildExportText(false); }
    // Runs the task on SURVIVED.
    void StartOnSurvived() {
        script = [](AnalyzerDlg& dlg) {
            EXPECT_TRUE(dlg.Prepare());
            qobject_cast<QLineEdit*>(dlg.Control(1016))->setText("SURVIVED");
            dlg.accept();
            return dlg.result();
        };
        ASSERT_EQ(doc.ShowTask(8), 8);
        ASSERT_NE(View(), nullptr);
    }
    Lines BarTexts() const {
        return TaskFrameTest::BarTexts(kAnalyzerBar, kSummaryButton, kLastViewButton);
    }
};

TEST_F(AnalyzerTaskTest, FromTheDialogToEveryView) {
    script = [&](AnalyzerDlg& dlg) {
        EXPECT_TRUE(dlg.Prepare());
        auto* list = qobject_cast<QListWidget*>(dlg.Control(1012));
        EXPECT_EQ(list->count(), 1);  // only SURVIVED carries phrases
        auto* entry = qobject_cast<QLineEdit*>(dlg.Control(1016));
        entry->setText("CLASS");
        dlg.accept();
        EXPECT_EQ(reporter.Texts(), Lines{kNotEnabled});
        list->setCurrentRow(0);
        qobject_cast<QPushButton*>(dlg.Control(1028))->click();
        EXPECT_EQ(entry->text(), "SURVIVED");
        dlg.show();
        Shot(&dlg, "h40-dialog.png");
        dlg.accept();
        return dlg.result();
    };
    ASSERT_EQ(doc.ShowTask(8), 8);
    EXPECT_EQ(frame->CurrentPanel(), kAnalyzerPanel);
    EXPECT_EQ(BarTexts(), (Lines{"Summary", "Univariate", "class", "sex", "age"}));
    ASSERT_NE(View(), nullptr);
    View()->OnUpdate();
    EXPECT_NE(Shown().find("Among all respondents, 67.7% of the sample had lost their lives."),
              std::string::npos);
    // One view per demographic, each with its own table.
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(View()->OnCommand(kFirstViewButton + k, 0));
        View()->OnUpdate();
        EXPECT_EQ(task->Data()->currentSelection, k);
    }
    EXPECT_NE(Shown().find("\tChild\tAdult\r\n"), std::string::npos);
    ASSERT_TRUE(View()->OnCommand(kSummaryButton, 0));
    View()->OnUpdate();
    frame->resize(900, 600);
    QApplication::processEvents();
    Shot(frame.get(), "h40-summary.png");
    for (const char* name : {"(Univariate)", "(class)", "(sex)", "(age)"})
        EXPECT_NE(Shown().find(name), std::string::npos) << name;
    const std::size_t lines = task->Data()->lines.size();
    ASSERT_TRUE(View()->OnCommand(kSummaryButton, 0));
    EXPECT_EQ(task->Data()->lines.size(), lines);
    EXPECT_EQ(reporter.Texts(), Lines{kNotEnabled});
}

TEST_F(AnalyzerTaskTest, CancelReturnsToTheMenu) {
    script = [](AnalyzerDlg& dlg) { return dlg.Prepare() ? QDialog::Rejected : -1; };
    EXPECT_EQ(doc.ShowTask(8), 8);
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
    EXPECT_EQ(task->Data(), nullptr);
}

TEST_F(AnalyzerTaskTest, PrintDialogChoosesAFile) {
    AnalyzerPrintDlg dlg(doc);
    qobject_cast<QRadioButton*>(dlg.Control(1162))->setChecked(true);
    qobject_cast<QRadioButton*>(dlg.Control(1329))->setChecked(true);
    int asked = 0;
    dlg.askFileName = [&](const fs::path&) {
        return ++asked == 1 ? fs::path() : dir / "results.txt";
    };
    dlg.accept();  // the name was not given: the dialog stays
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.toFile);
    EXPECT_TRUE(dlg.allTables);
    EXPECT_EQ(dlg.fileName, dir / "results.txt");
}

TEST_F(AnalyzerTaskTest, TheViewShowsTheTableInItsGridAndTheSentencesInItsNotes) {
    StartOnSurvived();
    ASSERT_TRUE(View()->OnCommand(kFirstViewButton + 2, 0));  // sex
    OutputGrid& grid = *View()->firstGrid;
    EXPECT_EQ(View()->firstGridShown, 1);
    EXPECT_EQ(grid.lastCol, 1);
    EXPECT_EQ(grid.lastRow, 2);  // lost, survived, Number of cases
    EXPECT_EQ(View()->text.rfind("SURVIVED -- ", 0), 0u) << View()->text;
    EXPECT_NE(View()->NotesText().find("women"), std::string::npos);
    // The copy is the same text block, table and notes as the saved text of this view.
    const std::string plain = Shown();
    std::string table;
    grid.AppendText(table, 0, 9);
    EXPECT_NE(plain.find(table), std::string::npos);
    ASSERT_TRUE(View()->OnCommand(kCmdCopy, 0));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/rtf")).toStdString(), View()->BuildExportText(true));

    ASSERT_TRUE(View()->OnCommand(kSummaryButton, 0));
    EXPECT_EQ(View()->firstGridShown, 0);
    EXPECT_EQ(Shown().find(table), std::string::npos);
}

TEST_F(AnalyzerTaskTest, PrintAllTablesPutsEveryViewOnPaperAndKeepsTheCurrentOne) {
    StartOnSurvived();
    ASSERT_TRUE(View()->OnCommand(kFirstViewButton + 1, 0));  // class
    const std::string before = Shown();
    PdfPrintSetup setup(dir / "all.pdf");
    ScopedPrintSetup use(setup);
    // File > Print with "All Tables" and "Printer".
    ScopedModalRunner runner([](QDialog& d) {
        auto& dlg = static_cast<AnalyzerPrintDlg&>(d);
        qobject_cast<QRadioButton*>(dlg.Control(1329))->setChecked(true);
        EXPECT_TRUE(qobject_cast<QRadioButton*>(dlg.Control(1161))->isChecked());
        dlg.accept();
        return dlg.result();
    });
    ASSERT_TRUE(View()->OnCommand(kCmdPrint, 0));
    EXPECT_EQ(Shown(), before) << "the current view comes back after printing";
    QFile f(QString::fromStdString((dir / "all.pdf").string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    KeepForLooking(dir / "all.pdf");
    const std::vector<QString> pages = PdfPageTexts(f.readAll());
    QString glyphs;
    for (const QString& page : pages) glyphs += page;
    // Page by page: every table whole on one page, from its heading to its last row.
    for (const char* heading : {"(class)", "(sex)", "(age)"}) {
        SCOPED_TRACE(heading);
        int on = 0;
        for (const QString& page : pages) {
            const qsizetype at = page.indexOf(Glyphs(heading));
            if (at < 0) continue;
            ++on;
            EXPECT_GE(page.indexOf(Glyphs("Number of cases"), at), 0) << "its last row apart";
        }
        EXPECT_EQ(on, 1);
    }
    for (const char* heading : {"(class)", "(sex)", "(age)", "Numberofcases", "Crew"})
        EXPECT_TRUE(glyphs.contains(Glyphs(heading))) << heading;
    // Each table once: "Number of cases" closes the four tables.
    EXPECT_EQ(glyphs.count(Glyphs("Number of cases")), 4);
    EXPECT_TRUE(reporter.Texts().empty());
}

}  // namespace
}  // namespace tb::test
