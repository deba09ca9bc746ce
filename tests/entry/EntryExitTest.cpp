// The program's exit given up while Enter Data is shown, in the program's own frame offscreen:
// the run goes on as it was, its values shown and still to be saved, nothing written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "EntrySetupChoice.h"
#include "StoredCell.h"
#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "datastore/FileLayout.h"
#include "dialogs/VarListCombo.h"
#include "entry/CUGDataView.h"
#include "entry/EntryDialogs.h"
#include "entry/EntryEdit.h"
#include "entry/QuestionEntryView.h"
#include "grid/GridCell.h"
#include "platform/BinFile.h"
#include "recode/RecodeInfo.h"
#include "recode/wizards/RecodeCommit.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/ModalRunner.h"
#include "shell/ProgramFrameFixture.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr int kCmdEnterData = 32801;

// The two ways the exit is given up once the data set has changed here and on disk: Cancel
// at "Save changes?", or Yes there and No at "File Changed" (the boxes shown, by caption).
struct GivingUp {
    const char* name;
    std::vector<MsgAnswer> answers;
    std::vector<std::string> captions;
};
const GivingUp kGivingUp[] = {
    {"cancelled at Save changes", {MsgAnswer::Cancel}, {""}},
    {"No at File Changed", {MsgAnswer::Yes, MsgAnswer::No}, {"", "File Changed", ""}},
};

std::vector<char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The fields of case r + 1 of TITANIC's source table (resources/samples/titanic.csv).
std::vector<std::string> CsvRow(int r) {
    std::ifstream in(fs::path(TABULOR_BINARY_DIR) / "resources/samples/titanic.csv");
    std::string line;
    for (int k = 0; k <= r + 1; ++k) std::getline(in, line);
    std::vector<std::string> out;
    std::size_t a = 0;
    while (a <= line.size()) {
        const std::size_t b = std::min(line.find(',', a), line.size());
        out.push_back(line.substr(a, b - a));
        a = b + 1;
    }
    return out;
}

class EntryExitTest : public ProgramFrameTest {
protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        // The exit asks the document as the application's close query does.
        frame->SetCloseQuery([this] { return doc.SaveModified(); });
        OpenSample("TITANIC.tb4");
    }
    // Data > Enter Data, the case option `option`, in the form of `radio`; with `only`, the
    // variables chosen are that one alone, typed into Select Variables' list. The view shown.
    PanelView* StartEntry(int radio, const char* option, const char* only = nullptr) {
        ScopedModalRunner runner([radio, option, only](QDialog& d) {
            if (auto* vars = dynamic_cast<EntryVarsDlg*>(&d)) {
                vars->show();
                QLineEdit* typed = vars->Chosen()->lineEdit();
                typed->setFocus();
                QTest::keyClicks(typed, QString::fromLatin1(only));
                QTest::keyClick(typed, Qt::Key_Return);
                vars->Button(kIdOk)->click();
                vars->hide();
                return d.result();
            }
            auto* setup = dynamic_cast<EntrySetupDlg*>(&d);
            if (setup && only) {
                setup->VarCombo()->setCurrentIndex(1);
                emit setup->VarCombo()->activated(1);
            }
            return ChooseEntrySetup(d, option, radio, false);
        });
        frame->OnCommand(kCmdEnterData, 0);
        QApplication::processEvents();
        return frame->CurrentView();
    }
    // Data > Enter Data, All Cases, in the form of `radio`; the grid shown.
    DataGrid* StartGrid(int radio, const char* only = nullptr) {
        auto* view = dynamic_cast<CUGDataView*>(StartEntry(radio, "All Cases", only));
        EXPECT_NE(view, nullptr);
        return view ? view->Grid() : nullptr;
    }
    // The question form by case the frame shows, or null.
    QuestionEntry* Form() const { return dynamic_cast<QuestionEntry*>(frame->CurrentView()); }
    // The form's answer box: its text replaced by `typed`, then Return.
    void AnswerInBox(const char* typed) {
        QuestionEntry* form = Form();
        ASSERT_NE(form, nullptr);
        EntryEdit* edit = form->ShortEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The exit asked for and answered with `answers`: given up, the boxes it showed are
    // `captions`.
    void ExitGivenUp(const std::vector<MsgAnswer>& answers,
                     const std::vector<std::string>& captions) {
        reporter.Clear();
        for (MsgAnswer a : answers) reporter.Script({a});
        EXPECT_FALSE(frame->close());
        ASSERT_EQ(reporter.Entries().size(), captions.size()) << reporter.Last();
        for (std::size_t k = 0; k < captions.size(); ++k)
            EXPECT_EQ(reporter.Entries()[k].caption, captions[k]) << k;
        reporter.Clear();
    }
    // The data set closed unsaved and a fresh copy of TITANIC opened.
    void StartAgain() {
        reporter.Clear();
        doc.SetModifiedFlag(false);
        doc.ShowTask(1);
        doc.CloseDataSet();
        fs::remove(dir / "TITANIC.tb4");
        OpenSample("TITANIC.tb4");
    }
    static std::string Cell(DataGrid* g, int col, int row) {
        GridCell c;
        g->GetCell(col, row, c);
        return c.GetText();
    }
    static void Type(DataGrid* g, int col, int row, const char* text) {
        g->GotoCell(col, row);
        ASSERT_EQ(g->StartEditAt(col, row, 0), 0);
        ASSERT_NE(g->Editor(), nullptr);
        g->Editor()->setText(QString::fromLatin1(text));
        g->EndEdit(true);
        QApplication::processEvents();
    }
};

// A value typed into TITANIC's grid, the data set changed on disk by another program, then
// the exit given up at "Save changes?" or at "File Changed": the grid still shows every case
// as its source table has it (titanic.csv) but for the typed value, the document is still
// changed, the other program's file is left as it is, and the run goes on: a value typed next
// is shown.
TEST_F(EntryExitTest, AnExitGivenUpLeavesTheGridShowingItsCases) {
    const struct Form {
        const char* name;
        int radio;
    } forms[] = {{"grid", kIdEntryGridRadio}, {"questions with grid", kIdEntryWithGridRadio}};
    const struct Way {
        const char* name;
        std::vector<MsgAnswer> answers;
        std::vector<std::string> captions;  // of the boxes the exit shows
    } ways[] = {
        {"cancelled at Save changes", {MsgAnswer::Cancel}, {""}},
        {"No at File Changed", {MsgAnswer::Yes, MsgAnswer::No}, {"", "File Changed", ""}},
    };
    const fs::path data = dir / "TITANIC.tb4";
    for (const Form& form : forms) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(form.name) + ", " + way.name);
            DataGrid* g = StartGrid(form.radio);
            ASSERT_NE(g, nullptr);
            ASSERT_EQ(g->GetNumberRows(), 2201);
            ASSERT_EQ(CsvRow(7)[0], "3");
            ASSERT_EQ(Cell(g, 0, 7), "3");
            Type(g, 0, 7, "2");
            ASSERT_EQ(Cell(g, 0, 7), "2");
            ASSERT_TRUE(doc.IsModified());
            // Another program rewrites the data set.
            { std::ofstream(data, std::ios::binary | std::ios::app) << "other"; }
            const std::vector<char> onDisk = Bytes(data);

            reporter.Clear();
            for (MsgAnswer a : way.answers) reporter.Script({a});
            EXPECT_FALSE(frame->close());
            ASSERT_EQ(reporter.Entries().size(), way.captions.size()) << reporter.Last();
            for (std::size_t k = 0; k < way.captions.size(); ++k)
                EXPECT_EQ(reporter.Entries()[k].caption, way.captions[k]) << k;
            if (way.answers.size() > 1) {
                EXPECT_EQ(reporter.Last(), "Save cancelled.");
            }

            EXPECT_EQ(frame->CurrentView(), dynamic_cast<PanelView*>(g->parentWidget()));
            EXPECT_EQ(g->GetNumberRows(), 2201);
            for (int row : {0, 7, 8, 2200}) {
                std::vector<std::string> expected = CsvRow(row);
                if (row == 7) expected[0] = "2";
                for (int col = 0; col < 4; ++col)
                    EXPECT_EQ(Cell(g, col, row), expected[static_cast<std::size_t>(col)])
                        << row << " " << col;
            }
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(Bytes(data), onDisk);

            // The run goes on; leaving it again, the grid still shows its cases behind the
            // question that follows.
            Type(g, 0, 8, "1");
            EXPECT_EQ(Cell(g, 0, 8), "1");
            EXPECT_TRUE(frame->LeaveCurrentView());
            EXPECT_EQ(g->GetNumberRows(), 2201);
            EXPECT_EQ(Cell(g, 0, 7), "2");
            EXPECT_EQ(Cell(g, 0, 8), "1");

            // The file closed unsaved for the next way.
            reporter.Clear();
            doc.SetModifiedFlag(false);
            doc.ShowTask(1);
            doc.CloseDataSet();
            fs::remove(data);
            OpenSample("TITANIC.tb4");
        }
    }
}

// Question entry by case, Next Case, after a first case entered (a crew member): the exit
// given up at "Save changes?" or at "File Changed" while the form stands on the next new case,
// untouched or partly answered, the other program's file changed meanwhile. The form still
// stands on that case and question; answered through, the case is stored beside the first:
// saved over the other program's file and opened again, TITANIC holds both after its 2201.
TEST_F(EntryExitTest, AnExitGivenUpInTheFormByCaseKeepsTheCaseAnsweredAfterIt) {
    const struct Shown {
        const char* name;
        int answered;  // questions of the new case answered before the exit
    } shown[] = {{"new case untouched", 0}, {"new case partly answered", 2}};
    const char* first[] = {"4", "2", "1", "0"};
    const char* next[] = {"1", "1", "2", "1"};
    const fs::path data = dir / "TITANIC.tb4";
    doc.ShowTask(1);  // the menu, as start-up shows it; entry ends on it
    for (const Shown& at : shown) {
        for (const GivingUp& way : kGivingUp) {
            SCOPED_TRACE(std::string(at.name) + ", " + way.name);
            const std::int32_t cases = doc.dataSet.header.NumCases();
            ASSERT_EQ(cases, 2201);
            ASSERT_NE(dynamic_cast<QuestionEntry*>(StartEntry(kIdEntryByCaseRadio, "Next Case")),
                      nullptr);
            ASSERT_EQ(Form()->Run().CurrentCase(), cases);
            for (const char* a : first) AnswerInBox(a);
            ASSERT_EQ(Form(), nullptr);  // "Data entry for this case is complete": the menu
            ASSERT_TRUE(doc.IsModified());

            ASSERT_NE(dynamic_cast<QuestionEntry*>(StartEntry(kIdEntryByCaseRadio, "Next Case")),
                      nullptr);
            ASSERT_EQ(Form()->Run().CurrentCase(), cases + 1);
            for (int k = 0; k < at.answered; ++k) AnswerInBox(next[k]);
            { std::ofstream(data, std::ios::binary | std::ios::app) << "other"; }
            const std::vector<char> onDisk = Bytes(data);

            ExitGivenUp(way.answers, way.captions);
            QuestionEntry* form = Form();
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Run().CurrentCase(), cases + 1);
            EXPECT_EQ(form->Run().CurrentQuestion(), at.answered);
            EXPECT_EQ(Bytes(data), onDisk);
            EXPECT_TRUE(doc.IsModified());

            for (int k = at.answered; k < 4; ++k) AnswerInBox(next[k]);
            EXPECT_EQ(Form(), nullptr);
            reporter.Script({MsgAnswer::Yes});  // "File Changed": replace it
            frame->ExecuteCommand(kCmdFileSave);
            EXPECT_FALSE(doc.IsModified()) << reporter.Last();
            doc.ShowTask(1);
            doc.CloseDataSet();
            ASSERT_TRUE(doc.OpenDocumentFile(data)) << reporter.Last();
            EXPECT_EQ(doc.dataSet.header.NumCases(), cases + 2);
            if (doc.dataSet.header.NumCases() == cases + 2) {
                for (int v = 1; v <= 4; ++v) {
                    EXPECT_EQ(StoredCell(doc.dataSet, v, cases), first[v - 1]) << v;
                    EXPECT_EQ(StoredCell(doc.dataSet, v, cases + 1), next[v - 1]) << v;
                }
            }
            StartAgain();
        }
    }
}

// TITANIC's file, not open, given SC, the sum of CLASS and SEX, as the sum recode's wizard
// commits it. Returns SC's number.
int AddSumOfClassAndSex(const fs::path& data) {
    DataSetFile f;
    EXPECT_TRUE(f.file.Open(data, BinFile::Mode::ReadWrite));
    EXPECT_EQ(f.ReadHeader(), 0);
    EXPECT_EQ(f.LoadNameCache(), 0);
    CaseMatrix items;
    items.Clear();
    for (int v : {1, 2}) {
        ++items.listed;
        EXPECT_EQ(GetVarInfo(f, items.vars[static_cast<std::size_t>(items.listed)], v), 0);
    }
    items.firstCondition = static_cast<std::int16_t>(items.listed + 1);
    RecodeInfo r;
    r.SetKind(kRecodeSum);
    r.Payload<SumRecodeInfo>()->reverse = {0, 0};
    r.Payload<SumRecodeInfo>()->exclude = {0, 0};
    const int sc = f.header.NumVars() + 1;
    r.targetVar = sc;
    r.insertVariable = 1;
    r.saveRecode = 1;
    r.selection = &items;
    r.target.name = "SC";
    r.target.record.kind = 3;
    r.target.record.width = 0;
    r.target.record.minimum = r.target.record.maximum = kMissing;
    r.target.record.rangeCheck = -1;
    r.target.record.number = sc;
    EXPECT_EQ(CommitRecode(f, r, items), 1);
    f.file.Close();
    return sc;
}

// TITANIC's grid with CLASS alone, SC (CLASS + SEX) left out of the run: CLASS typed, the
// exit given up at "Save changes?" or at "File Changed" (SC follows the typed value), then
// CLASS typed in another case and the grid left again, by the Menu button or by another exit
// given up: SC follows that value too, the other cases' sums as they were. Expected sums by
// hand from titanic.csv (cases 8 to 10: CLASS 3, SEX 1).
TEST_F(EntryExitTest, AfterAnExitGivenUpARecodeLeftOutOfTheRunUpdatesAtTheNextLeaving) {
    const struct Leaving {
        const char* name;
        std::function<void()> leave;
    } leavings[] = {
        {"Menu", [this] { frame->ExecuteCommand(kCmdReturnToMenu); }},
        {"another exit given up", [this] { ExitGivenUp({MsgAnswer::Cancel}, {""}); }},
    };
    const fs::path data = dir / "TITANIC.tb4";
    for (const Leaving& next : leavings) {
        for (const GivingUp& way : kGivingUp) {
            SCOPED_TRACE(std::string(way.name) + ", then " + next.name);
            doc.CloseDataSet();
            const int sc = AddSumOfClassAndSex(data);
            ASSERT_TRUE(doc.OpenDocumentFile(data)) << reporter.Last();
            reporter.Clear();
            ASSERT_EQ(CsvRow(7)[0] + CsvRow(7)[1], "31");
            ASSERT_EQ(CsvRow(8)[0] + CsvRow(8)[1], "31");
            ASSERT_EQ(CsvRow(9)[0] + CsvRow(9)[1], "31");
            ASSERT_EQ(StoredCell(doc.dataSet, sc, 7), "4");
            ASSERT_EQ(StoredCell(doc.dataSet, sc, 8), "4");

            DataGrid* g = StartGrid(kIdEntryGridRadio, "CLASS");
            ASSERT_NE(g, nullptr);
            ASSERT_EQ(g->GetNumberCols(), 1);
            ASSERT_EQ(g->GetNumberRows(), 2201);
            Type(g, 0, 7, "1");
            { std::ofstream(data, std::ios::binary | std::ios::app) << "other"; }
            const std::vector<char> onDisk = Bytes(data);
            ExitGivenUp(way.answers, way.captions);
            EXPECT_EQ(frame->CurrentView(), dynamic_cast<PanelView*>(g->parentWidget()));
            EXPECT_EQ(StoredCell(doc.dataSet, sc, 7), "2");
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(Bytes(data), onDisk);

            Type(g, 0, 8, "2");
            next.leave();
            EXPECT_EQ(StoredCell(doc.dataSet, sc, 8), "3");
            EXPECT_EQ(StoredCell(doc.dataSet, sc, 7), "2");
            EXPECT_EQ(StoredCell(doc.dataSet, sc, 9), "4");
            StartAgain();
        }
    }
}

// A value typed into the grid and saved with Ctrl+S; then Define & Edit Variables, and back to
// the menu: nothing changed since the save, so Save is not offered, the exit asks nothing and
// the data set on disk is the file saved. A value typed after the save is asked about.
TEST_F(EntryExitTest, ASavedRunLeftForAnotherTaskAsksToSaveOnlyAfterAChange) {
    constexpr int kCmdDefineVariables = 32794;
    const fs::path data = dir / "TITANIC.tb4";
    for (const bool typedAfter : {false, true}) {
        SCOPED_TRACE(typedAfter ? "a value typed after the save" : "nothing typed after it");
        doc.ShowTask(1);  // the menu, as the program starts
        DataGrid* g = StartGrid(kIdEntryGridRadio);
        ASSERT_NE(g, nullptr);
        Type(g, 0, 7, "2");
        ASSERT_TRUE(doc.IsModified());
        reporter.Clear();
        g->setFocus();
        QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_FALSE(doc.IsModified()) << reporter.Last();
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"File Saved."});
        const std::vector<char> saved = Bytes(data);
        if (typedAfter) Type(g, 0, 8, "1");

        reporter.Clear();
        EXPECT_TRUE(frame->ExecuteCommand(kCmdDefineVariables));
        QApplication::processEvents();
        EXPECT_NE(frame->CurrentView(), dynamic_cast<PanelView*>(g->parentWidget()));
        EXPECT_TRUE(frame->ExecuteCommand(kCmdReturnToMenu));
        QApplication::processEvents();
        EXPECT_EQ(reporter.Texts(), std::vector<std::string>{});
        EXPECT_EQ(doc.IsModified(), typedAfter);
        EXPECT_EQ(frame->CommandStateOf(kCmdFileSave).enabled, typedAfter);
        EXPECT_EQ(Bytes(data), saved);

        reporter.Script({MsgAnswer::Cancel});
        EXPECT_EQ(frame->close(), !typedAfter);
        if (typedAfter) {
            ASSERT_EQ(reporter.Entries().size(), 1u);
            EXPECT_EQ(reporter.Last(), "Save changes to TITANIC.tb4?");
        } else {
            EXPECT_EQ(reporter.Texts(), std::vector<std::string>{});
        }
        EXPECT_EQ(Bytes(data), saved);
        if (!typedAfter) frame->show();
        StartAgain();
    }
}

}  // namespace
}  // namespace tb::test
