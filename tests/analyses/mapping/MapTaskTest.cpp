// Basic > Mapping on a copy of the shipped STATES.tb4, offscreen: the dialog's checks, one
// map with its rank and alphabetical listings, two maps with their listings in the panes,
// Find Case across the views, printing with a listing shown, and Variable Info.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <algorithm>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/DrawTestSupport.h"
#include "grid/PrintedPaper.h"
#include "support/ReferenceCsv.h"
#include "analyses/common/TaskTestFixture.h"
#include "analyses/mapping/MapCompView.h"
#include "analyses/mapping/MapDlg.h"
#include "analyses/mapping/MapLayout.h"
#include "analyses/mapping/MapMapView.h"
#include "analyses/mapping/MapRankGrid.h"
#include "analyses/mapping/MapRankView.h"
#include "analyses/mapping/MapTask.h"
#include "analyses/mapping/MapTaskRules.h"
#include "analyses/mapping/MapViewIds.h"
#include "settings/Folders.h"
#include "grid/OutputGrid.h"
#include "platform/qt/PrintSetup.h"
#include "platform/qt/RecordingContext.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "dialogs/VariablesUsedDlg.h"

namespace tb::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr GridColor Rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

class MapTaskTest : public ScriptedTaskTest<MapTask, MapDlg> {
protected:
    int picked = 0;  // the case Find Case picks

    void SetUp() override {
        SetProgramFolder(fs::path(TABULOR_BINARY_DIR) / "resources");
        ShowFrame(Scripted(kMapTaskIndex,
                           [this](MapTask& t) {
                               t.pickCase = [this](const std::vector<std::string>&, int) {
                                   return picked;
                               };
                           }),
                  1100, 800);
        OpenSample("STATES.tb4");
    }
    void TearDown() override {
        TaskFrameTest::TearDown();
        SetProgramFolder({});
    }
    // A dialog script that types the two boxes and presses OK.
    static std::function<int(MapDlg&)> Choose(const char* map1, const char* map2 = "") {
        return [=](MapDlg& dlg) {
            dlg.Control<QLineEdit>(MapDlg::kMap1Entry)->setText(map1);
            dlg.Control<QLineEdit>(MapDlg::kMap2Entry)->setText(map2);
            Shot(&dlg, "map-dialog.png");
            dlg.Button(kIdOk)->click();
            return dlg.result();
        };
    }
    // The printed legend of REGION, line by line without blanks: its heading, each region's
    // label with its number of states (counted from the sample's CSV) and "Missing Data".
    static Lines RegionLegendLines() {
        const ReferenceCsv ref{"analyses/common", "states_region_division.csv"};
        Lines legend = {"CategoryN"};
        for (int row = ref.Rows() - 1; row >= 0; --row) {
            if (ref.Text(row, "what") != "region") continue;
            std::string label = ref.Text(row, "label");
            label.erase(std::remove(label.begin(), label.end(), ' '), label.end());
            legend.push_back(label + "(" + ref.Text(row, "count") + ")");
        }
        legend.push_back("MissingData");
        return legend;
    }
    // REGION's map from Basic > Mapping, its legend turned on when asked; null when it fails.
    MapMapView* ShowRegionMap(bool legend) {
        script = Choose("REGION");
        if (doc.ShowTask(kMapTaskIndex) != kMapTaskIndex) return nullptr;
        auto* map = dynamic_cast<MapMapView*>(task->OutputWindow(1));
        if (map != nullptr && legend) map->OnCommand(kCmdMapLegend, 0);
        return map;
    }
    bool Checked(int bar, int id) const {
        auto* b = BarControl<QAbstractButton>(bar, id);
        return b && b->isChecked();
    }
    std::int32_t CaseNamed(const std::string& name) const {
        const auto& names = task->Data()->names;
        for (std::size_t k = 1; k < names.size(); ++k)
            if (names[k] == name) return static_cast<std::int32_t>(k);
        return 0;
    }
    static std::string Cell(OutputGrid& g, int col, int row) {
        GridCell cell;
        g.GetCell(col, row, cell);
        return cell.text;
    }
    static GridColor Back(OutputGrid& g, int col, int row) {
        GridCell cell;
        g.GetCell(col, row, cell);
        return cell.backColor;
    }
    // The Variables Used text a view's Variable Info shows.
    static std::string VariablesUsedOf(CommandTarget& view) {
        std::string text;
        ScopedModalRunner runner([&](QDialog& d) {
            if (auto* used = dynamic_cast<VariablesUsedDlg*>(&d)) text = used->Text();
            return int(QDialog::Rejected);
        });
        view.OnCommand(kCmdVariableInfo, 0);
        return text;
    }
};

TEST_F(MapTaskTest, DialogStaysOpenUntilTheBoxesNameNumericVariables) {
    struct Case {
        const char* name;
        const char* map1;
        const char* map2;
        int field;  // the role active afterwards
    };
    const Case cases[] = {
        {"map 1 empty", "", "", 1},
        {"map 2 names no variable", "INCOME", "NOSUCH", 2},
        {"map 2 not numeric", "INCOME", "NAME", 1},
        {"map 1 not numeric", "NAME", "", 1},
    };
    int runs = 0;
    script = [&](MapDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            reporter.Clear();
            Choose(c.map1, c.map2)(dlg);
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
            EXPECT_FALSE(reporter.Empty());
            EXPECT_EQ(dlg.Block().focusField, c.field);
        }
        ++runs;
        return QDialog::Rejected;
    };
    EXPECT_EQ(doc.ShowTask(kMapTaskIndex), kMapTaskIndex);
    EXPECT_EQ(runs, 1);
    // Cancel: back to the menu, the map released.
    EXPECT_EQ(doc.CurrentTaskIndex(), 1);
    EXPECT_EQ(task->Data(), nullptr);
}

TEST_F(MapTaskTest, OneMapWithItsRankAndAlphabeticalListings) {
    script = Choose("INCOME");
    ASSERT_EQ(doc.ShowTask(kMapTaskIndex), kMapTaskIndex);
    EXPECT_EQ(frame->CurrentPanel(), kMapPanel);
    EXPECT_TRUE(frame->DialogBarByTemplate(kMapBar)->isVisible());
    auto* map = dynamic_cast<MapMapView*>(task->OutputWindow(1));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->map, task->Data());
    EXPECT_TRUE(Checked(kMapBar, kCmdMap1Map));
    map->OnCommand(kCmdMapLegend, 0);
    EXPECT_TRUE(Checked(kMapBar, kCmdMapLegend));
    Shot(frame.get(), "map-one.png");

    // "List: Rank" moves to the listing panel, which takes the command.
    map->OnCommand(kCmdMap1Rank, 0);
    QApplication::processEvents();
    EXPECT_EQ(frame->CurrentPanel(), kMapRankPanel);
    auto* rank = dynamic_cast<MapRankView*>(task->OutputWindow(2));
    ASSERT_NE(rank, nullptr);
    OutputGrid& grid = *rank->firstGrid;
    EXPECT_EQ((Lines{Cell(grid, 0, -1), Cell(grid, 1, -1), Cell(grid, 2, -1), Cell(grid, 3, -1)}),
              (Lines{"  ", "Rank", "Case Name", "Value"}));
    EXPECT_EQ((Lines{Cell(grid, 1, 0), Cell(grid, 2, 0), Cell(grid, 3, 0)}),
              (Lines{"1", "Alaska", "6315"}));
    EXPECT_EQ(Cell(grid, 2, 49), "Mississippi");
    // The swatch hides the class number in the class colour.
    EXPECT_EQ(Back(grid, 0, 0), Rgb(168, 0, 0));
    EXPECT_EQ(Back(grid, 0, 49), Rgb(240, 204, 88));
    EXPECT_TRUE(Checked(kMapBar, kCmdMap1Rank));
    EXPECT_FALSE(Checked(kMapBar, kCmdMap1Map));
    EXPECT_NE(rank->text.find("INCOME -- Per capita income"), std::string::npos);

    rank->OnCommand(kCmdMap1Alpha, 0);
    EXPECT_EQ(Cell(grid, 2, 0), "Alabama");
    EXPECT_TRUE(Checked(kMapBar, kCmdMap1Alpha));

    // Find Case selects Texas; its row is tinted in the listing refilled.
    picked = CaseNamed("Texas");
    rank->OnCommand(kCmdMapFindCase, 0);
    const int row = MapRankRowOf(*task->Data(), 0, false, picked);
    EXPECT_EQ(Cell(grid, 2, row), "Texas");
    EXPECT_EQ(Back(grid, 2, row), Rgb(200, 245, 200));
    EXPECT_EQ(Back(grid, 2, row + 1), Rgb(255, 255, 255));
    EXPECT_TRUE(Checked(kMapBar, kCmdMapFindCase));
    EXPECT_EQ(task->LastFound(), picked);
    Shot(frame.get(), "map-listing.png");

    // Printed under the caption of its order; the screen tint comes back after.
    {
        PdfPrintSetup setup(dir / "listing.pdf");
        ScopedPrintSetup use(setup);
        rank->OnCommand(kCmdPrint, 0);
        EXPECT_EQ(setup.Calls(), 1);
        EXPECT_EQ(rank->taskTitle, kMapAlphaCaption);
        QFile pdf(QString::fromStdString((dir / "listing.pdf").string()));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_GE(PdfPageCount(pdf.readAll()), 1);
        EXPECT_EQ(Back(grid, 2, row), Rgb(200, 245, 200));
    }

    // Edit > Copy writes the text and the listing.
    const std::string copied = rank->BuildExportText(false);
    EXPECT_NE(copied.find("Case Name"), std::string::npos);
    EXPECT_NE(copied.find("Wyoming"), std::string::npos);
    EXPECT_NE(VariablesUsedOf(*rank).find("Map 1 Variable: "), std::string::npos);

    rank->OnCommand(kCmdMap1Map, 0);
    EXPECT_EQ(frame->CurrentPanel(), kMapPanel);
    EXPECT_TRUE(Checked(kMapBar, kCmdMap1Map));

    // Change Variables brings the choice back; the switches go off.
    std::string restored;
    script = [&](MapDlg& dlg) {
        restored = dlg.Control<QLineEdit>(MapDlg::kMap1Entry)->text().toStdString();
        return Choose("INCOME", "ILLITERACY")(dlg);
    };
    task->ChangeVariables();
    EXPECT_EQ(restored, "INCOME");
    EXPECT_EQ(task->Data()->legend, 0);
    EXPECT_EQ(frame->CurrentPanel(), kMapComparePanel);
    // Started again on the same data set, the last found case stays.
    script = Choose("INCOME");
    ASSERT_EQ(doc.ShowTask(kMapTaskIndex), kMapTaskIndex);
    EXPECT_EQ(task->LastFound(), picked);
    EXPECT_EQ(frame->CurrentPanel(), kMapPanel);
}

TEST_F(MapTaskTest, TwoMapsWithListingsInTheirPanes) {
    script = Choose("INCOME", "ILLITERACY");
    ASSERT_EQ(doc.ShowTask(kMapTaskIndex), kMapTaskIndex);
    EXPECT_EQ(frame->CurrentPanel(), kMapComparePanel);
    EXPECT_TRUE(frame->DialogBarByTemplate(kMapCompareBar)->isVisible());
    auto* view = dynamic_cast<MapCompView*>(task->OutputWindow(3));
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    ASSERT_GT(view->viewport()->width(), 400);
    MapData& data = *task->Data();
    EXPECT_EQ(data.rText, "r = -0.437**");
    EXPECT_FALSE(data.labels[1].Shown());  // decimals: values, never labels

    view->OnCommand(kCmdMap1Rank, 0);
    view->OnCommand(kCmdMap2Alpha, 0);
    EXPECT_TRUE(Checked(kMapCompareBar, kCmdMap1Rank));
    EXPECT_TRUE(Checked(kMapCompareBar, kCmdMap2Alpha));
    auto dc = MakeClientContext(view->viewport()->width(), view->viewport()->height());
    dc->SetMapMode(MapMode::Twips);
    view->OnDraw(*dc);
    for (OutputGrid* g : view->grids) {
        EXPECT_TRUE(g->isVisibleTo(view));
        EXPECT_GT(g->width(), 100);
    }
    EXPECT_EQ(Cell(*view->grids[0], 2, 0), "Alaska");
    EXPECT_EQ(Cell(*view->grids[1], 2, 0), "Alabama");
    EXPECT_EQ(Cell(*view->grids[1], 3, 0), "2.1");

    // Find Case highlights the case in both listings.
    picked = CaseNamed("Texas");
    view->OnCommand(kCmdMapFindCase, 0);
    const int row1 = MapRankRowOf(data, 0, true, picked);
    const int row2 = MapRankRowOf(data, 1, false, picked);
    EXPECT_EQ(Cell(*view->grids[0], 2, row1), "Texas");
    EXPECT_EQ(Back(*view->grids[0], 1, row1), Rgb(128, 255, 255));
    EXPECT_EQ(Back(*view->grids[1], 3, row2), Rgb(128, 255, 255));
    view->OnCommand(kCmdMapLegend, 0);
    Shot(frame.get(), "map-compare.png");
    view->OnCommand(kCmdMapFindCase, 0);  // cleared: the tint goes
    EXPECT_EQ(Back(*view->grids[0], 1, row1), Rgb(255, 255, 255));

    // Printing with a listing shown asks first, then prints the maps only.
    PdfPrintSetup setup(dir / "maps.pdf");
    ScopedPrintSetup use(setup);
    reporter.Script({MsgAnswer::Cancel});
    view->OnCommand(kCmdPrint, 0);
    EXPECT_EQ(reporter.Last(), kListingNotInPrintout);
    EXPECT_EQ(setup.Calls(), 0);
    reporter.Script({MsgAnswer::Ok});
    view->OnCommand(kCmdPrint, 0);
    EXPECT_EQ(setup.Calls(), 1);
    QFile pdf(QString::fromStdString((dir / "maps.pdf").string()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfPageCount(pdf.readAll()), 1);
    EXPECT_TRUE(view->grids[0]->isVisibleTo(view));  // still there on the screen

    // Copying the graphic with a listing shown tells first what it leaves out.
    reporter.Script({MsgAnswer::Cancel});
    view->OnCommand(kCmdCopy, 0);
    EXPECT_EQ(reporter.Last(), kListingNotInGraphic);

    // Variable Info counts map 2 while it is open.
    const std::string used = VariablesUsedOf(*view);
    EXPECT_NE(used.find("Map 2 Variable: "), std::string::npos);
    EXPECT_EQ(task->setup.listed, 1);

    view->OnCommand(kCmdMap1Map, 0);
    EXPECT_FALSE(view->grids[0]->isVisibleTo(view));
    EXPECT_TRUE(Checked(kMapCompareBar, kCmdMap1Map));
}

// REGION mapped with its legend and printed to PDF on every paper of the table: every word of
// the page lies between the margins, and every legend row is read back: its heading, each
// region's label with its number of states (counted from the sample's CSV) and "Missing
// Data".
TEST_F(MapTaskTest, PrintedLegendKeepsEveryRowOnEveryPaper) {
    MapMapView* map = ShowRegionMap(true);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Checked(kMapBar, kCmdMapLegend));
    const Lines legend = RegionLegendLines();
    ASSERT_EQ(legend.size(), 6u);
    if (!HasPdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    for (const PaperRow& row : PaperRows()) {
        SCOPED_TRACE(row.name);
        PaperSetup paper(row.size, row.orientation, row.marginMm);
        const fs::path pdf = dir / FileNameOf(row, "region-map");
        ASSERT_TRUE(PrintOnPaper(paper, pdf, [&] { map->OnCommand(kCmdPrint, 0); }));
        KeepForLooking(pdf);
        const std::vector<PdfPage> pages = PdfWords(pdf);
        ASSERT_EQ(pages.size(), 1u) << pdf;
        EXPECT_EQ(WordsOutsideMargins(pages[0], paper.MarginMm()), Lines{});
        Lines printed;
        for (const auto& line : PageLines(pages[0])) printed.push_back(Joined(line));
        for (const std::string& want : legend)
            EXPECT_NE(std::find(printed.begin(), printed.end(), want), printed.end()) << want;
    }
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

// REGION mapped with its legend on paper too short for both: the map keeps its least size and
// the legend goes to a page of its own, under the map's title; on paper too short for the map
// itself nothing prints and the user is told. No word is ever drawn over the page header, and
// every word lies between the margins.
TEST_F(MapTaskTest, ShortPaperKeepsTheMapAndLeavesTheHeaderClear) {
    MapMapView* map = ShowRegionMap(true);
    ASSERT_NE(map, nullptr);
    const Lines legend = RegionLegendLines();
    Lines sortedLegend = legend;
    std::sort(sortedLegend.begin(), sortedLegend.end());
    if (!HasPdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    struct Case {
        PaperRow paper;
        int pages;  // 0: too small, nothing printed
    };
    const Case cases[] = {
        {{"A4 landscape 25 mm", QPageSize::A4, QPageLayout::Landscape, 25}, 1},
        {{"A4 landscape 70 mm", QPageSize::A4, QPageLayout::Landscape, 70}, 2},
        {{"A6 landscape 15 mm", QPageSize::A6, QPageLayout::Landscape, 15}, 2},
        {{"A6 landscape 30 mm", QPageSize::A6, QPageLayout::Landscape, 30}, 0},
        {{"A4 landscape 85 mm", QPageSize::A4, QPageLayout::Landscape, 85}, 0},
        {{"A6 portrait 40 mm", QPageSize::A6, QPageLayout::Portrait, 40}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper.name);
        reporter.Clear();
        PaperSetup paper(c.paper.size, c.paper.orientation, c.paper.marginMm);
        const fs::path pdf = dir / FileNameOf(c.paper, "short-map");
        map->mapRect = {};
        ASSERT_TRUE(PrintOnPaper(paper, pdf, [&] { map->OnCommand(kCmdPrint, 0); }));
        KeepForLooking(pdf);
        if (c.pages == 0) {
            EXPECT_EQ(reporter.Last(), kMapPageTooSmall);
            EXPECT_FALSE(fs::exists(pdf)) << "nothing half-printed";
            // Had anything printed, it would keep clear of the header.
            for (const PdfPage& page : PdfWords(pdf))
                EXPECT_EQ(WordsOverTheHeader(page, "Mapping:  Map"), Lines{});
            continue;
        }
        EXPECT_TRUE(reporter.Empty()) << reporter.Last();
        const std::vector<PdfPage> pages = PdfWords(pdf);
        EXPECT_EQ(pages.size(), static_cast<std::size_t>(c.pages)) << pdf;
        Lines printed;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            EXPECT_EQ(WordsOutsideMargins(pages[i], paper.MarginMm()), Lines{});
            EXPECT_EQ(WordsOverTheHeader(pages[i], "Mapping:  Map"), Lines{});
            const auto lines = PageLines(pages[i]);
            ASSERT_GT(lines.size(), 3u);
            EXPECT_EQ(Joined(lines[3]).rfind("REGION--", 0), 0u) << "the map's title first";
            for (const auto& line : lines) {
                const std::string text = Joined(line);
                if (std::find(legend.begin(), legend.end(), text) == legend.end()) continue;
                EXPECT_EQ(i + 1, pages.size()) << text << ": the legend on the last page";
                printed.push_back(text);
            }
        }
        std::sort(printed.begin(), printed.end());
        EXPECT_EQ(printed, sortedLegend);
        // The map was drawn on the first page at an inch high at least (twips).
        EXPECT_GE(map->mapRect.top - map->mapRect.bottom, kLeastPrintedMapHeight);
    }
}

// The map's data set kept under a path of 120 characters with accented letters (longer where
// the test's folder is long): the graphic view's page header shortens the path in its middle,
// and every word lies between the margins.
TEST_F(MapTaskTest, LongDataFilePathStaysWithinTheMargins) {
    const fs::path path = LongPathIn(dir.Path(), 120, "STATES.tb4");
    fs::copy_file(dir / "STATES.tb4", path);
    ASSERT_TRUE(doc.OpenDocumentFile(path)) << reporter.Last();
    reporter.Clear();
    MapMapView* map = ShowRegionMap(false);
    ASSERT_NE(map, nullptr);
    if (!HasPdfToText()) GTEST_SKIP() << "pdftotext is not installed";
    PaperSetup paper(QPageSize::A4, QPageLayout::Portrait, 45);
    const fs::path pdf = dir / "long-path-map.pdf";
    ASSERT_TRUE(PrintOnPaper(paper, pdf, [&] { map->OnCommand(kCmdPrint, 0); }));
    KeepForLooking(pdf);
    const std::vector<PdfPage> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u) << pdf;
    EXPECT_EQ(WordsOutsideMargins(pages[0], paper.MarginMm()), Lines{});
    EXPECT_EQ(WordsOverTheHeader(pages[0], "Mapping:  Map"), Lines{});
    const std::string file = Joined(PageLines(pages[0])[2]);
    EXPECT_NE(file.find("\u2026"), std::string::npos) << file;
    EXPECT_EQ(file.substr(file.size() - std::min<std::size_t>(file.size(), 11)), "/STATES.tb4");
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

}  // namespace
}  // namespace tb::test
