// The program's exit given up while Enter Data is shown, in the program's own frame offscreen:
// the run goes on as it was, its values shown and still to be saved, nothing written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EntrySetupChoice.h"
#include "entry/CUGDataView.h"
#include "entry/EntryDialogs.h"
#include "grid/GridCell.h"
#include "shell/CMainFrame.h"
#include "shell/ModalRunner.h"
#include "shell/ProgramFrameFixture.h"

namespace fs = std::filesystem;

namespace tb::test {
namespace {

constexpr int kCmdEnterData = 32801;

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
    // Data > Enter Data, All Cases, in the form of `radio`; the grid shown.
    DataGrid* StartGrid(int radio) {
        ScopedModalRunner runner([radio](QDialog& d) {
            auto* setup = dynamic_cast<EntrySetupDlg*>(&d);
            if (!setup || !ChooseCaseOption(*setup, "All Cases", false))
                return int(QDialog::Rejected);
            setup->Control<QRadioButton>(radio)->setChecked(true);
            setup->Control<QCheckBox>(kIdEntryRekey)->setChecked(false);
            setup->Button(kIdOk)->click();
            return d.result();
        });
        frame->OnCommand(kCmdEnterData, 0);
        QApplication::processEvents();
        auto* view = dynamic_cast<CUGDataView*>(frame->CurrentView());
        EXPECT_NE(view, nullptr);
        return view ? view->Grid() : nullptr;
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

}  // namespace
}  // namespace tb::test
