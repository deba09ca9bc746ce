#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/DrawTestSupport.h"
#include "RtfReader.h"
#include "grid/OutputGrid.h"
#include "platform/RecordingReporter.h"
#include "platform/Text.h"
#include "platform/qt/PrintSetup.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"
#include "shell/CTabulorDoc.h"
#include "support/TestSupport.h"
#include "views/tbTableView.h"

namespace tb {
namespace {

constexpr int kKind = 30;

// A result view with a small cross-table, optionally a second table and notes.
class ResultView : public tbTableView {
public:
    ResultView(CTabulorDoc& doc, bool withNotes, bool withSecond, int rows = 2)
        : tbTableView(doc), rows_(rows) {
        hasNotes = withNotes;
        hasSecondGrid = withSecond;
        CreateWithGrids(kKind);
        taskTitle = "Cross-tabulation:  Table";
    }
    void OnUpdate() override {
        ClearText();
        AddTextLine("Row Variable: SEX -- Sex of respondent");
        AddTextLine("Column Variable: VOTE\tN: 120");
        Fill(*firstGrid, rows_);
        if (secondGrid) Fill(*secondGrid, 1);
    }
    void Fill(OutputGrid& grid, int rows) {
        grid.ClearCells();
        grid.SetSize(2, rows);
        grid.SetCellText(-1, -1, "SEX");
        grid.SetCellText(0, -1, "Yes");
        grid.SetCellText(1, -1, "No");
        for (int r = 0; r < rows; ++r) {
            grid.SetCellText(-1, r, r % 2 ? "Female" : "Male");
            grid.SetNumber(0, r, 10.5 + r, 1, 0);
            grid.SetNumber(1, r, 20.25 * (r + 1), 2, 0);
        }
        grid.SetFontSize(tableFontPoints);
        grid.ApplyFontAndAlignment();
        grid.FitColumns(-1, 1, 0, 0);
    }

private:
    int rows_;
};

class TableViewTest : public ::testing::Test {
protected:
    TableViewTest() {
        doc.screenTextSize = 10;
        doc.secondScreenTextSize = 9;
        doc.printingTextSize = 9;
        doc.copyingTextSize = 9;
    }
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    CTabulorDoc doc;
};

std::vector<const DrawOp*> Find(const RecordingContext& dc, DrawOpKind kind) {
    std::vector<const DrawOp*> out;
    for (const DrawOp& op : dc.Ops())
        if (op.kind == kind) out.push_back(&op);
    return out;
}

TEST_F(TableViewTest, CopyKeepsEveryLineBreakOfTheNotesAndReadsAsThePlainCopy) {
    ResultView view(doc, true, true);
    view.resize(600, 450);
    view.OnInitialUpdate();
    view.extraText = "Chi-square {df 1}: 3.84";
    view.AppendNotes("Sample of 1998\nweighted\n\nsee \\notes");
    const std::string rich = view.BuildExportText(true);
    const std::string plain = view.BuildExportText(false);
    const test::RtfReading read = test::ReadRtf(rich);
    ASSERT_TRUE(read.wellFormed) << read.problem;
    EXPECT_EQ(read.text, plain);
    EXPECT_NE(plain.find("Sample of 1998\r\nweighted\r\n\r\nsee \\notes\r\n"), std::string::npos);
    EXPECT_NE(plain.find("SEX\tYes\tNo\r\nMale\t10.5\t20.25\r\n"), std::string::npos) << plain;
    EXPECT_EQ(plain.rfind("Row Variable: SEX", 0), 0u) << "the text block comes first";

    ASSERT_TRUE(view.CopyToClipboard());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/rtf")).toStdString(), rich);
    EXPECT_TRUE(data->hasText());
}

TEST_F(TableViewTest, CopyOfTheFirstGridAloneAndWithCountLines) {
    ResultView view(doc, false, false);
    view.OnInitialUpdate();
    view.showText = 0;
    std::string table;
    view.firstGrid->AppendText(table, 1, doc.copyingTextSize);
    const std::string rich = view.BuildExportText(true);
    EXPECT_EQ(rich.substr(rich.size() - table.size() - 6), table + "\\par }");
    view.countLines = 1;
    view.BuildExportText(false);
    EXPECT_EQ(view.firstGrid->linesPerRow, 2);
}

TEST_F(TableViewTest, DrawsTextGridFramesAndTurnedAxisTitles) {
    ResultView view(doc, true, false);
    view.resize(600, 450);
    view.OnInitialUpdate();
    view.firstGrid->SetAxisTitles("VOTE", "SEX");
    view.firstGrid->hasAxisTitles = 1;
    auto dc = MakeClientContext(600, 450);
    view.OnDraw(*dc);

    const auto texts = Find(*dc, DrawOpKind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, view.text);
    EXPECT_EQ(texts[0]->rect.left, 120);
    EXPECT_EQ(texts[0]->rect.top, -90);
    const PixelRect g = view.firstGridPos;
    EXPECT_GT(g.width, 0);
    EXPECT_EQ(view.firstGrid->geometry(), QRect(g.left, g.top, g.width, g.height));
    EXPECT_GT(g.left, 120 / 15) << "moved right by the title band";
    EXPECT_LT(view.notes->geometry().top(), 450);
    EXPECT_GT(view.notes->geometry().top(), g.top + g.height);

    bool turned = false, level = false;
    for (const DrawOp* op : Find(*dc, DrawOpKind::TextOut)) {
        if (op->text == "SEX") turned = op->font.escapement == 900;
        if (op->text == "VOTE") level = op->font.escapement == 0;
    }
    EXPECT_TRUE(turned);
    EXPECT_TRUE(level);
    const auto frames = Find(*dc, DrawOpKind::Polyline);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->points.size(), 5u);

    doc.presentationMode = 1;
    view.OnInitialUpdate();
    dc->Clear();
    view.OnDraw(*dc);
    EXPECT_TRUE(Find(*dc, DrawOpKind::Polyline).empty()) << "no frames on black";
    EXPECT_TRUE(Find(*dc, DrawOpKind::Line).empty());
}

TEST_F(TableViewTest, PageHeaderWithAndWithoutTitle) {
    ResultView view(doc, false, false);
    DeviceCaps caps = RecordingCaps();
    caps.printing = true;
    RecordingContext dc(caps);
    view.BeginPrintLayout(dc, {0, 0, 9000, 12000});
    const int line = view.printLineHeight;
    struct Case {
        const char* name;
        std::string title;
        std::string path;
        std::vector<std::string> texts;
        std::vector<int> ys;
        int bodyY;
    };
    const Case cases[] = {
        {"titled, named file",
         "Cross-tabulation:  Table",
         "/data/gss.tb4",
         {"Page 1", "date", "Cross-tabulation:  Table", "Data File:  /data/gss.tb4"},
         {0, 0, 2 * line, 3 * line},
         5 * line},
        {"untitled, new file",
         "",
         "",
         {"Page 1", "date", "Data File:  (new file)"},
         {0, 0, line},
         3 * line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.taskTitle = c.title;
        doc.filePath = c.path;
        view.BuildPrintHeader();
        view.header.date = "date";
        dc.Clear();
        view.PrintPageHeader(dc);
        std::vector<std::string> texts;
        std::vector<int> ys;
        for (const DrawOp& op : dc.Ops()) {
            texts.push_back(op.text);
            ys.push_back(op.points[0].y);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(ys, c.ys);
        EXPECT_EQ(view.print.y, c.bodyY);
        EXPECT_EQ(dc.Ops()[0].flags & align::kHorizontalMask, align::kRight);
    }
}

int PrintToPdf(tbTableView& view, const std::filesystem::path& pdf) {
    PdfPrintSetup setup(pdf);
    ScopedPrintSetup use(setup);
    EXPECT_TRUE(view.Print());
    QFile f(QString::fromStdString(pdf.string()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return test::PdfPageCount(f.readAll());
}

// The paper of a PDF's first page, in points, as /MediaBox says.
std::pair<double, double> PdfPaper(const std::filesystem::path& pdf) {
    QFile f(QString::fromStdString(pdf.string()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string bytes = f.readAll().toStdString();
    const std::size_t at = bytes.find("/MediaBox [");
    if (at == std::string::npos) return {0, 0};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::sscanf(bytes.c_str() + at + 11, "%lf %lf %lf %lf", &x0, &y0, &x1, &y1);
    return {x1 - x0, y1 - y0};
}

// Print Setup chooses a PDF printer with A5 landscape paper: every print of the session uses
// it, the print dialog may change it for one print, and the next print has it again.
TEST_F(TableViewTest, PrintSetupPaperServesEveryPrintOfTheSession) {
    struct A5Landscape final : PageSetupProvider {
        std::filesystem::path file;
        bool Choose(QPrinter& printer) override {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(file.string()));
            printer.setPageSize(QPageSize(QPageSize::A5));
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        }
    } chosen;
    test::ScratchDir dir;
    chosen.file = dir / "setup.pdf";
    ClearSessionPrintSetup();
    {
        ScopedPageSetup use(chosen);
        ASSERT_TRUE(RunPrintSetup());
    }
    ResultView view(doc, false, false);
    view.OnInitialUpdate();
    // A5 is 148 x 210 mm: 419.5 x 595.3 points, here on its side.
    const auto expectA5Landscape = [](std::pair<double, double> paper) {
        EXPECT_NEAR(paper.first, 595.3, 1);
        EXPECT_NEAR(paper.second, 419.5, 1);
    };
    PrintToPdf(view, dir / "first.pdf");
    expectA5Landscape(PdfPaper(dir / "first.pdf"));
    {
        PdfPrintSetup letter(dir / "letter.pdf");
        letter.Letter();
        ScopedPrintSetup use(letter);
        EXPECT_TRUE(view.Print());
    }
    const auto paper = PdfPaper(dir / "letter.pdf");
    // US letter for that print only, on its side as the session's paper is.
    EXPECT_NEAR(paper.first, 792, 1);
    EXPECT_NEAR(paper.second, 612, 1);
    PrintToPdf(view, dir / "again.pdf");
    expectA5Landscape(PdfPaper(dir / "again.pdf"));
    ClearSessionPrintSetup();
    EXPECT_TRUE(reporter.Empty()) << reporter.Last();
}

TEST_F(TableViewTest, ALongTextBreaksPages) {
    test::ScratchDir dir;
    ResultView view(doc, false, false);
    view.OnInitialUpdate();
    view.firstGridShown = 0;
    // Blank lines are one print line each, so the pages can be counted here.
    view.ClearText();
    view.AddTextLine("Listing");
    for (int i = 0; i < 400; ++i) view.AddTextLine("");
    const int pages = PrintToPdf(view, dir / "text.pdf");
    const int line = view.printLineHeight;
    ASSERT_GT(line, 0);
    const int body = PlacePageHeader(view.print.top, line, true, true).bodyY;
    const int perPage = (view.print.bottom - body) / line;
    EXPECT_EQ(pages, (401 + perPage - 1) / perPage);
    EXPECT_EQ(pages, view.print.page);
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(TableViewTest, ALongTablePrintsOnAsManyPagesAsItsPaging) {
    test::ScratchDir dir;
    ResultView view(doc, false, false, 300);
    view.OnInitialUpdate();
    const int pages = PrintToPdf(view, dir / "table.pdf");
    const OutputPaging& paging = view.firstGrid->printer.Layout();
    EXPECT_GT(paging.PageCount(), 2);
    EXPECT_EQ(pages, paging.PageCount() + (paging.startsOnNewPage ? 1 : 0));
    EXPECT_EQ(pages, view.print.page);
    EXPECT_TRUE(reporter.Empty());
}

// Notes are the user's own text, copied and printed with the table: a letter Windows-1252 lacks
// is refused where it is typed or pasted, named once, and never comes out as "?".
TEST_F(TableViewTest, NotesRefuseLettersTheCopyCannotHoldAndNameThem) {
    ResultView view(doc, true, false);
    view.resize(600, 450);
    view.OnInitialUpdate();
    view.notes->setFocus();
    QTest::keyClicks(view.notes, QStringLiteral("Zo"));
    view.notes->insertPlainText(QStringLiteral("\u00eb "));
    view.notes->insertPlainText(QStringLiteral("Dvo\u0159\u00e1k, \u039d\u03af\u03ba\u03bf\u03c2!"));
    EXPECT_EQ(view.notes->toPlainText(), QStringLiteral("Zo\u00eb Dvo\u00e1k, !"));
    EXPECT_EQ(view.notes->textCursor().position(), view.notes->toPlainText().size())
        << "the cursor stays after the text it followed";
    ASSERT_EQ(reporter.Entries().size(), 1u) << "one paste, one message";
    const std::string told = MessageTextToUtf8(reporter.Last());
    for (const char* letter : {"\u0159", "\u039d", "\u03af", "\u03ba"}) {
        EXPECT_NE(told.find(letter), std::string::npos) << letter << " in " << told;
    }
    const std::string plain = view.BuildExportText(false);
    EXPECT_NE(plain.find("Zo\xEB Dvo\xE1k, !"), std::string::npos) << plain;
    EXPECT_EQ(plain.find('?'), std::string::npos) << plain;
    // Typing on after the refusal works as before.
    reporter.Clear();
    QTest::keyClicks(view.notes, QStringLiteral("ok"));
    EXPECT_TRUE(view.notes->toPlainText().endsWith(QStringLiteral("!ok")));
    EXPECT_TRUE(reporter.Empty());
}

// Set TABULOR_SHOT to a PNG path to keep a picture of the view (for a look under a display).
TEST_F(TableViewTest, ShowsOnScreen) {
    ResultView view(doc, true, true, 6);
    view.resize(640, 480);
    view.OnInitialUpdate();
    view.firstGrid->SetAxisTitles("VOTE", "SEX");
    view.firstGrid->hasAxisTitles = 1;
    view.AppendNotes("Notes typed by the user\nsecond line");
    view.show();
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    EXPECT_TRUE(test::Inked(image, view.firstGridPos.left - 1, view.firstGridPos.top + 5))
        << "the frame left of the grid";
    if (const char* shot = std::getenv("TABULOR_SHOT")) image.save(QString::fromLocal8Bit(shot));
}

}  // namespace
}  // namespace tb
