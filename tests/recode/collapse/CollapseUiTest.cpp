// The collapse task driven offscreen as a user drives it: the variable dialog, the painting of
// TITANIC's CLASS in the distribution view, Finish with its dialog, and STATES' INCOME through
// the range wizard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "CollapseSampleFixture.h"
#include "support/KeysAtFocus.h"
#include "datastore/VarTexts.h"
#include "app/TaskFactory.h"
#include "datastore/CaseWriters.h"
#include "dialogs/CVSpell1.h"
#include "dialogs/VarSearchHook.h"
#include "grid/PdfText.h"
#include "platform/SpellChecker.h"
#include "platform/qt/DrawTestSupport.h"
#include "platform/qt/PrintSetup.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/DialogBarRegistry.h"
#include "shell/DlgControlIds.h"
#include "datastore/CaseReaders.h"
#include "datastore/FixedAreaOps.h"
#include "datastore/NameCache.h"
#include "platform/qt/RecordingContext.h"
#include "recode/RecodeEngine.h"
#include "recode/collapse/CollapseDistView.h"
#include "recode/collapse/CollapseRangeSheet.h"
#include "recode/collapse/CollapseTask.h"
#include "recode/collapse/CollapseVariablesDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/ModalRunner.h"
#include "shell/TaskTable.h"

namespace tb::test {
namespace {

class CollapseUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetTaskFactory(MakeTask);
        RegisterTaskDialogBars(DialogBarRegistry::Instance());
        doc.programFolder = std::filesystem::path(TABULOR_BINARY_DIR) / "resources";
        doc.dataFolder = dir.Path();
        frame = std::make_unique<CMainFrame>(doc);
        frame->resize(1280, 800);
        frame->show();
    }
    void TearDown() override {
        frame.reset();
        doc.DeleteTasks(1);
    }
    // Copies the sample; the named variables get a fixed range first (the samples leave every
    // range open, which sends a source to the range wizard).
    void Open(const char* sample, std::initializer_list<const char*> fixed = {},
              const std::function<void(DataSetFile&)>& prepare = {}) {
        const auto path = dir / sample;
        std::filesystem::copy_file(
            std::filesystem::path(TABULOR_BINARY_DIR) / "resources/samples" / sample, path);
        {
            DataSetFile f;
            ASSERT_TRUE(f.file.Open(path, BinFile::Mode::ReadWrite));
            ASSERT_EQ(f.ReadHeader(), 0);
            ASSERT_EQ(f.LoadNameCache(), 0);
            for (const char* name : fixed) {
                VarInfo info;
                VarRecord rec;
                ASSERT_EQ(GetVarRecord(f, info, rec, FindVarInNameCache(f, name, false)), 0);
                rec.rangeCheck = 1;
                std::array<std::uint8_t, VarRecord::kBytes> bytes{};
                rec.Encode(bytes.data());
                ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, bytes, rec.number), 1);
            }
            if (prepare) prepare(f);
        }
        ASSERT_TRUE(doc.OpenDocumentFile(path)) << reporter.Last();
        reporter.Clear();
    }
    // Chooses `name` in the variable dialog.
    static int Choose(QDialog& d, const char* name) {
        auto* dlg = dynamic_cast<CollapseVariablesDlg*>(&d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return QDialog::Rejected;
        auto* entry = static_cast<QLineEdit*>(dlg->Control(1016));
        entry->setText(QString::fromLatin1(name));
        dlg->accept();
        return dlg->result();
    }

    ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    CTabulorDoc doc;
    std::unique_ptr<CMainFrame> frame;
};

// The device point of the middle of source bar k.
QPoint BarPoint(CollapseDistView& view, int k) {
    const BarRect r = view.sourceChart.GetBarRect(k);
    auto dc = MakeClientContext(view.viewport()->width(), view.viewport()->height());
    dc->SetMapMode(MapMode::Twips);
    dc->SetViewportOrg(-view.horizontalScrollBar()->value(), -view.verticalScrollBar()->value());
    const DcPoint p = dc->LogicalToDevice(DcPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return {p.x, p.y};
}

// Paints TITANIC's CLASS as a user does: bars 1 to 3 dragged into category 2, the rest into 3.
void PaintClassIntoTwo(CollapseDistView& view) {
    QWidget* vp = view.viewport();
    QTest::keyClick(&view, Qt::Key_1);
    const QPoint b1 = BarPoint(view, 1), b3 = BarPoint(view, 3);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(b1), QPointF(vp->mapToGlobal(b1)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(b3), QPointF(vp->mapToGlobal(b3)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &move);
    EXPECT_TRUE(view.model.Dragging());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(b3), QPointF(vp->mapToGlobal(b3)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &release);
    QTest::keyClick(&view, Qt::Key_2);
    QTest::keyClick(&view, Qt::Key_End);
    QTest::keyClick(&view, Qt::Key_Space);
}

TEST_F(CollapseUiTest, TitanicClassPaintedIntoTwoCategoriesBecomesVariableFive) {
    Open("TITANIC.tb4", {"CLASS"});
    ASSERT_TRUE(TaskCanStart(kCollapseTaskIndex));
    std::string dialogName, minimum;
    std::vector<bool> enabled;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (auto* dist = dynamic_cast<CollapseDistDlg*>(&d)) {
            dialogName = dist->nameEdit->text().toStdString();
            for (QLineEdit* e : dist->labelEdits) enabled.push_back(e->isEnabled());
            EXPECT_EQ(dist->firstUsed, 1);
            EXPECT_EQ(dist->lastUsed, 2);
            EXPECT_EQ(dist->information->toPlainText().toStdString(),
                      "Category 1 ():   1 - 3\nCategory 2 ():   4");
            dist->labelEdits[1]->setText("Passenger");
            dist->labelEdits[2]->setText("Crew");
            dist->accept();
            return dist->result();
        }
        return Choose(d, "CLASS");
    });
    doc.ShowTask(kCollapseTaskIndex);
    auto* view = dynamic_cast<CollapseDistView*>(frame->CurrentView());
    ASSERT_NE(view, nullptr) << reporter.Last();
    view->viewport()->grab();  // lays the charts out
    ASSERT_EQ(view->model.BarCount(), 4);
    const float counts[] = {325, 285, 706, 885};
    for (int b = 1; b <= 4; ++b) EXPECT_EQ(view->model.BarCount(b), counts[b - 1]) << b;

    PaintClassIntoTwo(*view);
    EXPECT_EQ(view->model.NewCount(2), 1316);
    EXPECT_EQ(view->model.NewCount(3), 885);
    EXPECT_EQ(view->model.Unassigned(), 0);
    view->model.SelectCategory(2);
    EXPECT_EQ(view->model.BuildValueList(2), "1 - 3");

    view->OnCommand(kCmdCollapseFinish, 0);
    EXPECT_EQ(dialogName, "CLASS2");
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, true, false, false, false, false, false,
                                          false, false}));
    EXPECT_EQ(reporter.Last(), "New Variable Created.");
    QCoreApplication::processEvents();
    EXPECT_EQ(doc.CurrentTaskIndex(), kTaskMenu);
    DataSetFile& f = doc.dataSet;
    ASSERT_EQ(f.header.NumVars(), 5);
    EXPECT_TRUE(doc.IsModified());
    VarInfo info;
    VarRecord rec;
    ASSERT_EQ(GetVarRecord(f, info, rec, 5), 0);
    EXPECT_EQ(rec.kind, 0);
    EXPECT_EQ(rec.minimum, 1);
    EXPECT_EQ(rec.maximum, 2);
    ReferenceCsv expected("recode/collapse", "collapse_expected.csv");
    const std::vector<float> want = expected.CaseColumn("value", {"what", "titanic_collapsed"});
    std::vector<double> got(want.size());
    ASSERT_EQ(GetCase(f, info, 1, static_cast<std::int32_t>(got.size()), got), 1);
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << i;
    RecodeEngine engine;
    RecodeInfo kept;
    EXPECT_EQ(engine.GetRecode(f, kept, 5, false), 0);
}

// Finish's dialog by keys alone: the name, Tab, the description typed over the proposed one,
// Tab, the labels of the two categories with Tab between them, and Return: each text lands in
// its box and is stored.
TEST_F(CollapseUiTest, FinishsDialogIsFilledByKeysAlone) {
    Open("TITANIC.tb4", {"CLASS"});
    std::string description;
    std::vector<std::string> labels;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        auto* dist = dynamic_cast<CollapseDistDlg*>(&d);
        if (!dist) return Choose(d, "CLASS");
        d.show();
        d.activateWindow();
        if (!QTest::qWaitForWindowActive(&d)) return QDialog::Rejected;
        dist->nameEdit->setFocus(Qt::TabFocusReason);
        dist->nameEdit->selectAll();
        TypeAtFocus(QStringLiteral("TRAVEL"));
        KeyAtFocus(Qt::Key_Tab);
        KeyAtFocus(Qt::Key_A, Qt::ControlModifier);  // the proposed description replaced
        TypeAtFocus(QStringLiteral("Class of travel"));
        KeyAtFocus(Qt::Key_Tab);
        TypeAtFocus(QStringLiteral("Passenger"));
        KeyAtFocus(Qt::Key_Tab);
        TypeAtFocus(QStringLiteral("Crew"));
        description = dist->descriptionEdit->toPlainText().toStdString();
        for (QLineEdit* e : dist->labelEdits) labels.push_back(e->text().toStdString());
        KeyAtFocus(Qt::Key_Return);
        return d.result();
    });
    doc.ShowTask(kCollapseTaskIndex);
    auto* view = dynamic_cast<CollapseDistView*>(frame->CurrentView());
    ASSERT_NE(view, nullptr) << reporter.Last();
    view->viewport()->grab();
    PaintClassIntoTwo(*view);
    view->OnCommand(kCmdCollapseFinish, 0);
    EXPECT_EQ(description, "Class of travel");
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_EQ(labels[1], "Passenger");
    EXPECT_EQ(labels[2], "Crew");
    EXPECT_EQ(reporter.Last(), "New Variable Created.");
    DataSetFile& f = doc.dataSet;
    ASSERT_EQ(f.header.NumVars(), 5);
    EXPECT_EQ(FindVarInNameCache(f, "TRAVEL", false), 5);
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, 5), 0);
    std::string stored;
    GetVarDescription(f, info, stored, 256);
    EXPECT_EQ(stored, "Class of travel");
}

// The sample's CLASS is a code with a fixed range: it goes to the distribution view as it
// stands, nothing fixed first. Counts from titanic.csv (python3 collections.Counter).
TEST_F(CollapseUiTest, TheSamplesClassShowsItsDistributionAsItStands) {
    Open("TITANIC.tb4");
    ScopedModalRunner runner([&](QDialog& d) -> int { return Choose(d, "CLASS"); });
    doc.ShowTask(kCollapseTaskIndex);
    auto* view = dynamic_cast<CollapseDistView*>(frame->CurrentView());
    ASSERT_NE(view, nullptr) << reporter.Last();
    view->viewport()->grab();
    ASSERT_EQ(view->model.BarCount(), 4);
    const float counts[] = {325, 285, 706, 885};
    for (int b = 1; b <= 4; ++b) EXPECT_EQ(view->model.BarCount(b), counts[b - 1]) << b;
}

// The variable dialog offers Search outside a search and Full List only while a search has
// narrowed the list, each giving way to the other; with no search dialog, neither.
TEST_F(CollapseUiTest, FullListIsOfferedOnlyWhileASearchNarrowsTheList) {
    Open("TITANIC.tb4");
    struct NoSearchAfter {
        ~NoSearchAfter() { SetVarSearchDialog(nullptr); }
    } reset;
    const int all = doc.dataSet.header.NumVars();
    struct Step {
        const char* name;
        int click;  // 0 opening, else the button's id
        bool search, full;
        int rows;
    };
    const Step steps[] = {
        {"opened", 0, true, false, all},
        {"searched", 1013, false, true, 1},
        {"full list", 1014, true, false, all},
    };
    const VarSearchDialog secondOnly = [](VarSelection& b, TextControl* caption, QWidget*) {
        b.ApplySearch({1}, caption);
        return true;
    };
    for (bool registered : {false, true}) {
        SetVarSearchDialog(registered ? secondOnly : VarSearchDialog());
        VarSelection block;
        block.dataSet = &doc.dataSet;
        block.document = &doc;
        CollapseVariablesDlg dialog(block);
        ASSERT_TRUE(dialog.Prepare());
        dialog.show();
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(registered ? "with search: " : "no search: ") + step.name);
            if (step.click) static_cast<QPushButton*>(dialog.Control(step.click))->click();
            EXPECT_EQ(dialog.Control(1013)->isEnabled(), registered && step.search);
            EXPECT_EQ(dialog.Control(1014)->isEnabled(), registered && step.full);
            EXPECT_EQ(static_cast<QListWidget*>(dialog.Control(1012))->count(), step.rows);
            if (!registered) break;
        }
    }
}

TEST_F(CollapseUiTest, FinishThenCancelKeepsThePaintingAndWritesNothing) {
    Open("TITANIC.tb4", {"CLASS"});
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (dynamic_cast<CollapseDistDlg*>(&d)) return QDialog::Rejected;
        return Choose(d, "CLASS");
    });
    doc.ShowTask(kCollapseTaskIndex);
    auto* view = dynamic_cast<CollapseDistView*>(frame->CurrentView());
    ASSERT_NE(view, nullptr);
    view->OnCommand(kCmdCollapseFinish, 0);
    EXPECT_EQ(reporter.Last(), "Please select categories for the new variable first");
    QTest::keyClick(view, Qt::Key_Space);
    view->OnCommand(kCmdCollapseFinish, 0);
    EXPECT_EQ(view->model.AssignedColour(1), kFirstCategoryColour);
    EXPECT_EQ(doc.dataSet.header.NumVars(), 4);
}

TEST_F(CollapseUiTest, ChangeVariablesRefusalsKeepThePreviousSource) {
    // SEX is given an open range, which no distribution can be drawn for.
    Open("TITANIC.tb4", {"CLASS"}, [](DataSetFile& f) {
        VarInfo info;
        VarRecord rec;
        ASSERT_EQ(GetVarRecord(f, info, rec, FindVarInNameCache(f, "SEX", false)), 0);
        rec.rangeCheck = -1;
        std::array<std::uint8_t, VarRecord::kBytes> bytes{};
        rec.Encode(bytes.data());
        ASSERT_EQ(PutFixedRecord(f, kDescriptorArea, bytes, rec.number), 1);
    });
    std::vector<const char*> choices = {"CLASS", "SEX", nullptr};
    std::size_t next = 0;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        const char* name = next < choices.size() ? choices[next++] : nullptr;
        if (!name) return QDialog::Rejected;
        return Choose(d, name);
    });
    doc.ShowTask(kCollapseTaskIndex);
    auto* view = dynamic_cast<CollapseDistView*>(frame->CurrentView());
    ASSERT_NE(view, nullptr);
    auto* task = dynamic_cast<CollapseTask*>(doc.CurrentTask());
    ASSERT_NE(task, nullptr);
    QTest::keyClick(view, Qt::Key_Space);
    reporter.Clear();
    // SEX keeps its open range: refused, the dialog comes again, and Cancel there.
    task->ChangeVariables();
    EXPECT_EQ(reporter.Texts(), (std::vector<std::string>{
                                    "Source variable is not integer with range <= 101, unable "
                                    "to collapse by Distribution."}));
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(task->setup.vars[1].number, 1);
    EXPECT_EQ(task->state.freq.n, 4);
    EXPECT_EQ(task->state.newName, "CLASS2");
    EXPECT_EQ(view->model.AssignedColour(1), kFirstCategoryColour);  // the painting stays
}

TEST_F(CollapseUiTest, NoValidValuesAskForTheRangeWizardAndNoReopensTheDialog) {
    Open("TITANIC.tb4", {"CLASS"});
    doc.dataSet.header.SetNumCases(0);  // as a file without cases
    reporter.Script({MsgAnswer::No, MsgAnswer::Yes});
    int dialogs = 0, sheets = 0;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (dynamic_cast<CollapseRangeSheet*>(&d)) {
            ++sheets;
            return QDialog::Rejected;
        }
        ++dialogs;
        return Choose(d, "CLASS");
    });
    doc.ShowTask(kCollapseTaskIndex);
    EXPECT_EQ(dialogs, 2);  // No opened it again
    EXPECT_EQ(sheets, 1);   // Yes went to the range wizard
    EXPECT_EQ(reporter.Texts(),
              (std::vector<std::string>{kCollapseNoCasesAsk, kCollapseNoCasesAsk}));
    EXPECT_EQ(doc.dataSet.header.NumVars(), 4);
    EXPECT_EQ(doc.CurrentTaskIndex(), kTaskMenu);
}

// Every CLASS value made missing, the cases kept.
void BlankClass(DataSetFile& f) {
    VarInfo info;
    ASSERT_EQ(GetVarInfo(f, info, FindVarInNameCache(f, "CLASS", false)), 0);
    const std::vector<float> missing(static_cast<std::size_t>(f.header.NumCases()), kMissing);
    ASSERT_EQ(PutCaseFloats(f, info, missing, 1, f.header.NumCases()), 0);
}

TEST_F(CollapseUiTest, AnAllMissingSourceWithCasesAsksForTheRangeWizard) {
    Open("TITANIC.tb4", {"CLASS"}, BlankClass);
    ASSERT_GT(doc.dataSet.header.NumCases(), 0);
    reporter.Script({MsgAnswer::No, MsgAnswer::Yes});
    int dialogs = 0, sheets = 0;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (dynamic_cast<CollapseRangeSheet*>(&d)) {
            ++sheets;
            return QDialog::Rejected;
        }
        ++dialogs;
        return Choose(d, "CLASS");
    });
    doc.ShowTask(kCollapseTaskIndex);
    EXPECT_EQ(dialogs, 2);  // No opened it again
    EXPECT_EQ(sheets, 1);   // Yes went to the range wizard
    EXPECT_EQ(reporter.Texts(),
              (std::vector<std::string>{kCollapseAllMissingAsk, kCollapseAllMissingAsk}));
    EXPECT_EQ(doc.dataSet.header.NumVars(), 4);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.CurrentTaskIndex(), kTaskMenu);
}

// The bar's radios switch the source chart between the counts and the cumulative percentages
// of data/collapse_expected.py, keeping what was painted; Edit > Copy and Print.
TEST_F(CollapseUiTest, FrequencyAndCumulativeKeepThePaintingAndTheViewPrintsAndCopies) {
    Open("TITANIC.tb4", {"CLASS"});
    ScopedModalRunner runner([&](QDialog& d) -> int { return Choose(d, "CLASS"); });
    doc.ShowTask(kCollapseTaskIndex);
    auto* view = dynamic_cast<CollapseDistView*>(frame->CurrentView());
    ASSERT_NE(view, nullptr) << reporter.Last();
    QTest::keyClick(view, Qt::Key_Space);  // bar 1 into category 0
    ASSERT_EQ(view->model.NewCount(1), 325);
    DialogBar* bar = frame->DialogBarByTemplate(kCollapseBar);
    ASSERT_NE(bar, nullptr);
    auto* frequency = qobject_cast<QRadioButton*>(bar->Control(kCmdCollapseFrequency));
    auto* cumulative = qobject_cast<QRadioButton*>(bar->Control(kCmdCollapseCumulative));
    ASSERT_TRUE(frequency && cumulative);
    EXPECT_TRUE(frequency->isChecked());
    ReferenceCsv expected("recode/collapse", "collapse_expected.csv");
    cumulative->click();
    EXPECT_EQ(view->frequencyMode, 0);
    for (int b = 1; b <= 4; ++b)
        EXPECT_NEAR(view->sourceChart.values[0][static_cast<std::size_t>(b)],
                    expected.Lookup({{"what", "titanic_class_cumpct"}, {"key", std::to_string(b)}}),
                    1e-3)
            << b;
    EXPECT_EQ(view->sourceChart.axisMaximum, 100);
    EXPECT_EQ(view->model.AssignedColour(1), kFirstCategoryColour);
    EXPECT_EQ(view->model.NewCount(1), 325);
    frequency->click();
    EXPECT_EQ(view->frequencyMode, 1);
    for (int b = 1; b <= 4; ++b)
        EXPECT_EQ(view->sourceChart.values[0][static_cast<std::size_t>(b)],
                  expected.Lookup({{"what", "titanic_class_count"}, {"key", std::to_string(b)}}))
            << b;
    EXPECT_EQ(view->model.AssignedColour(1), kFirstCategoryColour);

    CommandState copy;
    ASSERT_TRUE(view->OnUpdateCommand(kCmdCopy, copy));
    EXPECT_TRUE(copy.enabled);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(frame->ExecuteCommand(kCmdCopy));
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasImage() || copied->hasFormat("image/svg+xml"));

    const auto pdf = dir / "collapse.pdf";
    PdfPrintSetup setup(pdf);
    ScopedPrintSetup use(setup);
    ASSERT_TRUE(frame->ExecuteCommand(kCmdPrint));
    QFile file(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(PdfPageCount(bytes), 1);
    const std::vector<QString> pages = PdfPageTexts(bytes);
    ASSERT_FALSE(pages.empty());
    for (const char* text : {"1) CLASS", "New Categories", "Distribution of New Variable"})
        EXPECT_TRUE(pages[0].contains(Glyphs(QString::fromLatin1(text)))) << text;
    EXPECT_EQ(view->model.AssignedColour(1), kFirstCategoryColour);
}

// The last bar painted red: the category rows and the new chart are still outlined in grey,
// not in the pen the source chart ends with.
TEST_F(CollapseUiTest, TheRowsKeepTheirOutlineWhateverTheLastBarsColour) {
    Open("TITANIC.tb4", {"CLASS"});
    ScopedModalRunner runner([&](QDialog& d) -> int { return Choose(d, "CLASS"); });
    doc.ShowTask(kCollapseTaskIndex);
    auto* view = dynamic_cast<CollapseDistView*>(frame->CurrentView());
    ASSERT_NE(view, nullptr) << reporter.Last();
    QTest::keyClick(view, Qt::Key_2);
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_EQ(view->model.NewCount(3), 885);
    for (int frequency : {1, 0}) {
        SCOPED_TRACE(frequency);
        view->SetFrequencyMode(frequency);
        view->viewport()->grab();
        RecordingContext dc;
        dc.SetMapMode(MapMode::Twips);
        view->OnDraw(dc);
        bool rows = false;
        int outlines = 0;
        for (const DrawOp& op : dc.Ops()) {
            if (op.kind == DrawOpKind::TextOut && op.text == "New Categories") rows = true;
            if (!rows || op.kind != DrawOpKind::Polyline) continue;
            ++outlines;
            EXPECT_EQ(op.pen.color, kCollapseOutline) << Describe(op);
        }
        EXPECT_GE(outlines, 10);
    }
}

// Step 1's spell switch: off with the reason when there is no dictionary; with one, Next asks
// about each unknown word of the description and takes the corrected text.
TEST_F(CollapseUiTest, TheRangeWizardChecksTheDescriptionsSpelling) {
    std::string problem;
    const std::filesystem::path dictionary = FindSpellingDictionary({}, problem);
    Open("STATES.tb4");
    struct Run {
        std::filesystem::path spelling;
        bool switchEnabled = false;
        std::string tip, description;
        std::vector<std::string> asked;
    };
    auto run = [&](const std::filesystem::path& spelling) {
        Run out;
        out.spelling = spelling;
        doc.spellingPath = spelling;
        ScopedModalRunner runner([&](QDialog& d) -> int {
            if (d.objectName() == "SpellCheckDlg") {
                const QString word = ControlById(&d, CVSpell1::kWordText)->property("text").toString();
                out.asked.push_back(word.section('"', 1, 1).toStdString());
                qobject_cast<QLineEdit*>(ControlById(&d, CVSpell1::kReplacementEdit))->setText("the");
                qobject_cast<QAbstractButton*>(ControlById(&d, CVSpell1::kChangeButton))->click();
                return d.result();
            }
            auto* sheet = dynamic_cast<CollapseRangeSheet*>(&d);
            if (!sheet) return Choose(d, "INCOME");
            CollapseRangeP1* page = sheet->page1;
            out.switchEnabled = page->spellCheck->isEnabled();
            out.tip = page->spellCheck->toolTip().toStdString();
            page->description->setPlainText("teh income of each state");
            page->grid->setItem(0, 0, new QTableWidgetItem("1"));
            page->grid->setItem(0, 2, new QTableWidgetItem("3000"));
            sheet->Next();
            EXPECT_EQ(sheet->ActivePage(), sheet->page2);
            out.description = sheet->description;
            return QDialog::Rejected;
        });
        doc.ShowTask(kCollapseTaskIndex);
        return out;
    };
    const Run off = run({});
    EXPECT_FALSE(off.switchEnabled);
    EXPECT_EQ(off.tip.rfind("Spell checking is off: ", 0), 0u) << off.tip;
    EXPECT_TRUE(off.asked.empty());
    EXPECT_EQ(off.description, "teh income of each state");
    if (dictionary.empty()) GTEST_SKIP() << "no English dictionary installed";
    const Run on = run(dictionary);
    EXPECT_TRUE(on.switchEnabled);
    EXPECT_EQ(on.asked, std::vector<std::string>{"teh"});
    EXPECT_EQ(on.description, "the income of each state");
    EXPECT_EQ(doc.dataSet.header.NumVars(), 18);
}

TEST_F(CollapseUiTest, StatesIncomeGoesStraightToTheRangeWizard) {
    Open("STATES.tb4");
    std::vector<std::string> counts, headings;
    std::string n;
    ScopedModalRunner runner([&](QDialog& d) -> int {
        auto* sheet = dynamic_cast<CollapseRangeSheet*>(&d);
        if (!sheet) return Choose(d, "INCOME");
        EXPECT_EQ(sheet->page1->name->text(), "INCOME2");
        QTableWidget* grid = sheet->page1->grid;
        const char* rows[3][4] = {{"1", "Low", "3000", "3999"},
                                  {"2", "Middle", "4000", "4999"},
                                  {"3", "High", "5000", "6999"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        sheet->Next();
        EXPECT_EQ(sheet->ActivePage(), sheet->page2);
        QTableWidget* preview = sheet->page2->grid;
        EXPECT_EQ(preview->horizontalHeaderItem(0)->text(), "New Category");
        EXPECT_EQ(preview->horizontalHeaderItem(4)->text(), "Frequency");
        for (int r = 0; r < preview->rowCount(); ++r) {
            headings.push_back(preview->item(r, 0)->text().toStdString());
            counts.push_back(preview->item(r, 4)->text().toStdString());
        }
        n = sheet->page2->n->text().toStdString();
        sheet->Next();
        sheet->Finish();
        return sheet->result();
    });
    doc.ShowTask(kCollapseTaskIndex);
    EXPECT_EQ(counts, (std::vector<std::string>{"13", "29", "8"}));
    EXPECT_EQ(headings, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(n, "50");
    ASSERT_EQ(doc.dataSet.header.NumVars(), 19);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.CurrentTaskIndex(), kTaskMenu);
}

}  // namespace
}  // namespace tb::test
