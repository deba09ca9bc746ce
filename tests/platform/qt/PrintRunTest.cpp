#include "DrawTestSupport.h"
#include "platform/qt/DrawContext.h"
#include "platform/qt/PrintRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <filesystem>

namespace tb {
namespace {

namespace fs = std::filesystem;

QByteArray ReadAll(const fs::path& p) {
    QFile f(QString::fromStdString(p.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three pages in the twips mapping, each with its number and a one-inch diagonal.
bool ThreePages(PrintRun& run) {
    for (int page = 1; page <= 3; ++page) {
        if (page > 1 && !run.NewPage()) return false;
        DrawContext& dc = run.Context();
        dc.SetMapMode(MapMode::Twips);
        dc.SelectFont(dc.PointFont(110));
        dc.TextOut(0, 0, "Page " + std::to_string(page));
        dc.Line(0, 0, 1440, -1440);
    }
    return true;
}

class PrintRunTest : public ::testing::Test {
protected:
    test::ScratchDir dir;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    fs::path pdf = dir / "out.pdf";
};

TEST_F(PrintRunTest, PrintsThreePagesToPdfAtHighResolution) {
    PdfPrintSetup setup(pdf);
    ScopedPrintSetup use(setup);
    PrintOptions options;
    options.maxPage = 3;
    int lastPage = 0;
    DeviceCaps caps;
    ASSERT_TRUE(PrintDocument("PrtWnd", options, [&](PrintRun& run) {
        caps = run.Context().Caps();
        const bool ok = ThreePages(run);
        lastPage = run.PageNumber();
        return ok;
    }));
    EXPECT_EQ(setup.Calls(), 1);
    EXPECT_EQ(setup.LastOptions().maxPage, 3);
    EXPECT_EQ(lastPage, 3);
    EXPECT_TRUE(reporter.Empty());

    const QByteArray bytes = ReadAll(pdf);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(test::PdfPageCount(bytes), 3);
    EXPECT_TRUE(bytes.contains("/Count 3"));
    // The inch of twips is 1200 printer pixels: Qt writes device pixels into the page.
    int diagonals = 0;
    for (const QByteArray& s : test::PdfStreams(bytes))
        if (s.contains("0 0 m\n1200 1200 l")) ++diagonals;
    EXPECT_EQ(diagonals, 3);

    // A4 less 25 mm all round (Qt keeps page sizes in points: a quarter millimetre off).
    EXPECT_TRUE(caps.printing);
    EXPECT_EQ(caps.dpiX, 1200);
    EXPECT_EQ(caps.widthMm, 160);
    EXPECT_EQ(caps.heightMm, 247);
    EXPECT_NEAR(caps.widthPx, 160 / 25.4 * 1200, 12);
    EXPECT_NEAR(caps.heightPx, 247 / 25.4 * 1200, 12);
}

TEST_F(PrintRunTest, CancelledSetupPrintsNothing) {
    PdfPrintSetup setup(pdf);
    setup.Cancel();
    ScopedPrintSetup use(setup);
    int bodies = 0;
    EXPECT_FALSE(PrintDocument("PrtWnd", {}, [&](PrintRun&) { return ++bodies > 0; }));
    EXPECT_EQ(bodies, 0);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(reporter.Empty());
}

TEST_F(PrintRunTest, StartFailureShowsTheCallersMessage) {
    struct Case {
        const char* name;
        PrintMessages messages;
        const char* text;
        const char* caption;
    };
    const std::vector<Case> cases = {
        {"framework", PrintMessages{}, "Could not start print job.", ""},
        {"grid", PrintMessages::Grid(), "Print Error", "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.Clear();
        PdfPrintSetup setup(dir / "missing" / "out.pdf");
        ScopedPrintSetup use(setup);
        int bodies = 0;
        EXPECT_FALSE(PrintDocument(
            "PrtWnd", {}, [&](PrintRun&) { return ++bodies > 0; }, c.messages));
        EXPECT_EQ(bodies, 0);
        ASSERT_EQ(reporter.Entries().size(), 1u);
        EXPECT_EQ(reporter.Entries()[0].text, c.text);
        EXPECT_EQ(reporter.Entries()[0].caption, c.caption);
    }
}

TEST_F(PrintRunTest, FailedEndIsReportedNotPassedOffAsPrinted) {
    // Writes to /dev/full fail: the document cannot be completed.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    PdfPrintSetup setup("/dev/full");
    ScopedPrintSetup use(setup);
    EXPECT_FALSE(PrintDocument("PrtWnd", {}, ThreePages, PrintMessages::Grid()));
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text, "Print Error2");
    EXPECT_EQ(reporter.Entries()[0].caption, "Error");
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(PrintRunTest, AbortedRunLeavesNoHalfWrittenFile) {
    PdfPrintSetup setup(pdf);
    ScopedPrintSetup use(setup);
    EXPECT_FALSE(PrintDocument("PrtWnd", {}, [](PrintRun& run) {
        run.Context().Rectangle(0, 0, 100, 100);
        return false;
    }));
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(reporter.Empty());

    // A run dropped while going is aborted the same way.
    QPrinter printer(QPrinter::HighResolution);
    ASSERT_TRUE(setup.Choose(printer, {}));
    {
        PrintRun run(printer);
        ASSERT_TRUE(run.Begin("PrtWnd"));
        ASSERT_TRUE(run.NewPage());
    }
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(PrintRunTest, PageRangeAndCopiesComeFromTheSettings) {
    PdfPrintSetup setup(pdf);
    setup.Pages(2, 3).Copies(3, true);
    QPrinter printer(QPrinter::HighResolution);
    PrintOptions options;
    ASSERT_TRUE(setup.Choose(printer, options));
    PrintRun run(printer);
    EXPECT_EQ(run.TakeOverCopies(), 3);
    EXPECT_EQ(run.Copies(), 3);
    EXPECT_TRUE(run.Collate());
    EXPECT_EQ(printer.copyCount(), 1);  // the caller repeats the pages
    EXPECT_EQ(run.FromPage(), 2);
    EXPECT_EQ(run.ToPage(), 3);

    // Without a page range in the options the settings print everything.
    options.pageRange = false;
    ASSERT_TRUE(setup.Choose(printer, options));
    PrintRun all(printer);
    EXPECT_EQ(all.FromPage(), 0);
    EXPECT_EQ(all.ToPage(), 0);
}

TEST_F(PrintRunTest, PreviewShowsThePagesTheBodyPrints) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [](QPrinter* p) { PrintForPreview(*p, "PrtWnd", ThreePages); });
    preview.updatePreview();
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_TRUE(reporter.Empty());
}

// Black pixels of the second page of two as the preview shows it: on each page a clip is set
// below the top and lifted again; the second page draws a text above it first when asked.
int SecondPageBlack(bool headerOnSecondPage) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    preview.setViewMode(QPrintPreviewWidget::SinglePageView);
    preview.setZoomMode(QPrintPreviewWidget::FitInView);
    preview.resize(500, 700);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) {
        PrintForPreview(*p, "PrtWnd", [&](PrintRun& run) {
            for (int page = 1; page <= 2; ++page) {
                if (page > 1 && !run.NewPage()) return false;
                DrawContext& dc = run.Context();
                dc.SelectFont(dc.PointFont(480));
                if (page == 1 || headerOnSecondPage) dc.TextOut(200, 200, "HEADER");
                dc.Save();
                dc.IntersectClipRect({200, 3000, 4000, 6000});
                dc.TextOut(200, 3000, "CELL");
                dc.Restore();
            }
            return true;
        });
    });
    preview.updatePreview();
    if (preview.pageCount() != 2) return -1;
    preview.setCurrentPage(2);
    const QImage shot = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 60) ++black;
    return black;
}

// A clip set and lifted on one page leaves nothing behind for the next: the preview shows the
// second page's text drawn above where the first page was clipped (a table's page header).
TEST_F(PrintRunTest, PreviewPageShowsTextAfterAClipOnThePageBefore) {
    const int without = SecondPageBlack(false);
    const int with = SecondPageBlack(true);
    ASSERT_GT(without, 0);
    EXPECT_GT(with - without, 500) << "the second page's header is shown";
    EXPECT_TRUE(reporter.Empty());
}

}  // namespace
}  // namespace tb
