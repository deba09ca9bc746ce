#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSvgRenderer>
#include <algorithm>

#include "platform/RecordingReporter.h"
#include "platform/qt/DrawTestSupport.h"
#include "platform/qt/PrintSetup.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"
#include "shell/CTabulorDoc.h"
#include "support/TestSupport.h"
#include "views/tbStatView.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// A graph that draws its caption and one bar in colour entry 8.
class GraphView : public tbStatView {
public:
    using tbStatView::tbStatView;
    void OnDraw(DrawContext& dc) override {
        viewKind = kViewKindBars;
        presentation = Document().presentationMode;
        BeginDrawing(dc);
        const int left = layout.marginX;
        const int top = -layout.marginY;
        DrawCaption(dc, {left, top, left + layout.graphWidth, top - layout.graphHeight});
        dc.SelectBrush(brushes[8]);
        dc.Rectangle(left, top - 2000, left + 500, top - layout.graphHeight);
        EndDrawing(dc);
    }
};

std::vector<const DrawOp*> Find(const RecordingContext& dc, DrawOpKind kind) {
    std::vector<const DrawOp*> out;
    for (const DrawOp& op : dc.Ops())
        if (op.kind == kind) out.push_back(&op);
    return out;
}

class StatViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.screenTextSize = 10;
        doc.printingTextSize = 12;
        doc.copyingTextSize = 9;
        view.resize(700, 500);
        view.OnInitialUpdate();
    }
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    CTabulorDoc doc;
    GraphView view{doc};
};

TEST_F(StatViewTest, InitialUpdateLaysThePageOutFromTheDocumentFont) {
    EXPECT_EQ(view.layout.FontSize(), 10);
    EXPECT_EQ(view.layout.marginX, 120);
    EXPECT_EQ(view.layout.marginY, 90);
    EXPECT_GT(view.layout.charWidth, view.layout.digitWidth);
    EXPECT_EQ(view.layout.graphWidth, 28 * (view.layout.charWidth + view.layout.digitWidth));
    EXPECT_EQ(view.layout.pageWidth, view.layout.graphWidth + 240);
    EXPECT_EQ(view.layout.minWidth, view.layout.pageWidth);
    EXPECT_EQ(view.title, "NEED: set (task_string) in view");
    // Nothing changed: a second layout reports 0, a restore 1.
    auto dc = MakeClientContext(700, 500);
    dc->SetMapMode(MapMode::Twips);
    EXPECT_EQ(view.LayoutPage(*dc, 0, 0, kLayoutPrintOrCopy, 0), 0);
    EXPECT_EQ(view.LayoutPage(*dc, 0, 0, kLayoutRestore, 0), 1);
}

TEST_F(StatViewTest, DrawingFrameOnScreenPrinterAndInPresentation) {
    struct Case {
        const char* name;
        int printing, presentation, grey;
        bool edges;
        DcColor bar;
        DcColor text;
    };
    const Case cases[] = {
        {"screen, colour", 0, 0, 0, true, DcColor::Rgb(0, 0, 160), colors::kBlack},
        {"screen, grey bars", 0, 0, 1, true, DcColor::Rgb(30, 30, 30), colors::kBlack},
        {"printing", 1, 0, 1, false, DcColor::Rgb(30, 30, 30), colors::kBlack},
        {"presentation", 0, 1, 0, false, DcColor::Rgb(0, 0, 255), colors::kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.layout.printingOrCopying = c.printing;
        view.layout.grey = c.grey;
        view.layout.fitToWindow = 0;
        doc.presentationMode = c.presentation;
        view.AddCaptionLine("Caption");
        RecordingContext dc;
        dc.SetMapMode(MapMode::Twips);
        view.OnDraw(dc);
        view.ClearCaption();
        const auto lines = Find(dc, DrawOpKind::Line);
        ASSERT_EQ(lines.size(), c.edges ? 2u : 0u);
        if (c.edges) {
            EXPECT_EQ(lines[0]->points[1], (DcPoint{0, -view.layout.pageHeight}));
            EXPECT_EQ(lines[1]->points[1], (DcPoint{view.layout.pageWidth, 0}));
            EXPECT_EQ(lines[0]->pen.color, DcColor::Rgb(112, 112, 112));
        }
        const auto bars = Find(dc, DrawOpKind::Rectangle);
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_EQ(bars[0]->brush.color, c.bar);
        const auto texts = Find(dc, DrawOpKind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->textColor, c.text);
        EXPECT_EQ(texts[0]->bkMode, c.printing ? BkMode::Transparent : BkMode::Opaque);
        EXPECT_EQ(texts[0]->font.height, -20 * view.layout.FontSize());
    }
}

TEST_F(StatViewTest, PrintHeaderLinesInARecordedDrawing) {
    PrintHeaderTexts h = MakePrintHeader(5, 9, 2026, "Univariate:  Bar", "");
    h.subset = "Subset:  REGION  Categories:  South";
    h.weight = "Weight Variable:    POP";
    h.missing = "Categories set to Missing Data (in File Settings):  DK";
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    dc.SelectFont(dc.PointFont(100));
    const int depth = DrawPrintHeader(dc, h, 10000, -14000);
    // 10 points: text height 200 twips, a line 210.
    const int s = -210;
    std::vector<std::pair<std::string, int>> got;
    for (const DrawOp& op : dc.Ops()) {
        const int y = op.kind == DrawOpKind::DrawText ? op.rect.top : op.points[0].y;
        got.emplace_back(op.text, y);
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"Page 1", 0},
        {"5-9-2026", 0},
        {"Univariate:  Bar", 2 * s},
        {"Data File:  (new file)", 3 * s},
        {h.subset, 5 * s},
        {h.weight, 5 * s - 200},
        {h.missing, 6 * s - 200},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(dc.Ops()[0].flags & align::kHorizontalMask, align::kRight);
    EXPECT_EQ(dc.Ops()[0].points[0].x, 10000);
    EXPECT_EQ(depth, -(8 * s - 400));

    // Without a title and settings the data file follows the date.
    RecordingContext plain;
    plain.SetMapMode(MapMode::Twips);
    plain.SelectFont(plain.PointFont(100));
    const PrintHeaderTexts bare = MakePrintHeader(5, 9, 2026, "", "/d/x.tb4");
    EXPECT_EQ(DrawPrintHeader(plain, bare, 10000, -14000), -3 * s);
    ASSERT_EQ(plain.Ops().size(), 3u);
    EXPECT_EQ(plain.Ops()[2].text, "Data File:  /d/x.tb4");
    EXPECT_EQ(plain.Ops()[2].points[0].y, s);
}

TEST_F(StatViewTest, PrintsOnePageToPdfAndRestoresTheScreenLayout) {
    test::ScratchDir dir;
    PdfPrintSetup setup(dir / "graph.pdf");
    ScopedPrintSetup use(setup);
    const GraphLayout screen = view.layout;
    view.title = "Univariate:  Bar";
    ASSERT_TRUE(view.Print());
    QFile f(QString::fromStdString((dir / "graph.pdf").string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::PdfPageCount(f.readAll()), 1);
    EXPECT_EQ(setup.LastOptions().pageRange, false);
    EXPECT_EQ(view.layout.FontSize(), screen.FontSize());
    EXPECT_EQ(view.layout.pageWidth, screen.pageWidth);
    EXPECT_EQ(view.layout.printingOrCopying, 0);
    EXPECT_EQ(view.layout.fitToWindow, 1);
    EXPECT_TRUE(reporter.Empty());
}

// A printout of a data set in accented folders names its path as the file system does, read
// back from the PDF: letters Windows-1252 holds (French, German) and letters it lacks (Polish).
// A path of a few folders is shown whole; one in the temporary folder, however long that is,
// whole where the line has room for it, else its start and its end with the file name around
// an ellipsis.
TEST_F(StatViewTest, APrintoutsDataFileLineShowsAccentedFoldersAsTheyAre) {
    test::ScratchDir dir;
    const std::string folders =
        "Donn\xC3\xA9"
        "es \xC3\xA9l\xC3\xA8ves/K\xC3\xBC"
        "che \xC5\x81\xC3\xB3"
        "d\xC5\xBA";
    const std::string file = "r\xC3\xA9sultats.tb4";
    struct Case {
        const char* name;
        fs::path path;
        bool whole;  // else from its start
    };
    const std::vector<Case> cases = {
        {"a few folders", fs::path("/") / folders / file, true},
        {"in the temporary folder", dir / folders / file, false},
    };
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.filePath = c.path;
        const fs::path pdf = dir / "graph.pdf";
        PdfPrintSetup setup(pdf);
        ScopedPrintSetup use(setup);
        view.title = "Univariate:  Bar";
        ASSERT_TRUE(view.Print());
        // The path goes as an argument of its own: a temporary folder's name may hold a quote.
        QProcess run;
        run.start(QStringLiteral("pdftotext"),
                  {QString::fromStdString(pdf.string()), QStringLiteral("-")});
        run.waitForFinished(60000);
        const std::string text = run.readAllStandardOutput().toStdString();
        const std::size_t line = text.find("Data File:");
        ASSERT_NE(line, std::string::npos) << text;
        const std::size_t from = text.find_first_not_of(' ', line + 10);
        const std::string shown = text.substr(from, text.find('\n', from) - from);
        const std::string path = c.path.string();
        if (c.whole) {
            EXPECT_EQ(shown, path) << text;
        } else if (shown != path) {
            const std::size_t cut = shown.find("\u2026");
            ASSERT_NE(cut, std::string::npos) << text;
            const std::string start = shown.substr(0, cut);
            const std::string end = shown.substr(cut + std::string("\u2026").size());
            EXPECT_GE(start.size(), 5u) << text;
            EXPECT_EQ(path.rfind(start, 0), 0u) << text;
            EXPECT_TRUE(path.ends_with(end) && end.ends_with("/" + file)) << text;
        }
    }
}

TEST_F(StatViewTest, PictureCopyIsValidSvgHoldingTheTexts) {
    view.AddCaptionLine("Mean of AGE by REGION");
    view.AddCaptionLine("Weighted");
    const QByteArray svg = view.PictureSvg(0);
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_TRUE(svg.contains("Mean of AGE by REGION"));
    EXPECT_TRUE(svg.contains("Weighted"));
    // The copy's layout: copying font, page from the top margin down.
    EXPECT_EQ(view.layout.copying, 0);  // restored
    GraphView probe(doc);
    probe.layout.SetFontSize(doc.copyingTextSize);
    probe.layout.marginX = 120;
    probe.layout.marginY = 90;
    auto dc = MakeClientContext(700, 500);
    dc->SetMapMode(MapMode::Twips);
    probe.LayoutPage(*dc, 0, 0, kLayoutPrintOrCopy, 0);
    const QRectF box = renderer.viewBoxF();
    EXPECT_EQ(int(box.width()), probe.layout.pageWidth);
    EXPECT_EQ(int(box.height()), probe.layout.pageHeight - 90);
    const QRectF legend = QSvgRenderer(view.PictureSvg(0.32f)).viewBoxF();
    EXPECT_EQ(int(legend.height()),
              probe.layout.pageHeight - 90 + int(probe.layout.pageHeight * 0.32));
}

// A graph copied from a large window is not a small picture: its PNG is at least as wide as
// the view, with the copy page's proportions; a small window keeps the screen's resolution.
TEST_F(StatViewTest, CopiedPngIsAtLeastTheViewsWidth) {
    EXPECT_EQ(CopyImageDpi(7200, 300, 96), 96);   // 5 inches = 480 px, wider than the view
    EXPECT_EQ(CopyImageDpi(7200, 960, 96), 192);  // twice the pixels
    EXPECT_EQ(CopyImageDpi(7200, 961, 96), 193);  // rounded up, never narrower
    for (int width : {400, 1400}) {
        SCOPED_TRACE(width);
        view.resize(width, 700);
        view.OnInitialUpdate();
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(view.CopyGraphAsMetafile(0));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
        ASSERT_FALSE(png.isNull());
        EXPECT_GE(png.width(), std::min(width, view.viewport()->width()));
        const QRectF box = QSvgRenderer(data->data(QStringLiteral("image/svg+xml"))).viewBoxF();
        EXPECT_NEAR(double(png.width()) / png.height(), box.width() / box.height(), 0.02);
    }
}

TEST_F(StatViewTest, CaptionInAPictureIsDrawnLineByLine) {
    view.layout.copying = 1;
    view.layout.printingOrCopying = 1;
    view.AddCaptionLine("first line");
    view.AddCaptionLine("second line");
    RecordingContext dc;
    dc.SetMapMode(MapMode::Twips);
    dc.SelectFont(DcFont{"Arial", -200});
    // The height down the page, as on the screen.
    EXPECT_EQ(view.DrawCaption(dc, {0, 0, 5000, -5000}), 400);
    const auto lines = Find(dc, DrawOpKind::TextOut);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->text, "first line");
    EXPECT_EQ(lines[1]->points[0].y, -200);
    EXPECT_TRUE(Find(dc, DrawOpKind::DrawText).empty());
}

// A view that draws a black block far past its page to the right and below, as a summary
// with three columns or a long listing does.
class WideView : public tbStatView {
public:
    using tbStatView::tbStatView;
    void OnDraw(DrawContext& dc) override {
        BeginDrawing(dc);
        dc.FillSolidRect({kLeft, -kTop, kLeft + 300, -(kTop + 300)}, colors::kBlack);
        EndDrawing(dc);
    }
    static constexpr int kLeft = 20000;  // twips: 1333 px at 96 dpi
    static constexpr int kTop = 9000;    // 600 px
};

int SliderLeft(QScrollBar* bar) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar)
        .left();
}

// Everything drawn is reachable, and thumb and content move together: scrolled right by n
// pixels, the block is drawn n pixels further left and the thumb sits further right.
TEST_F(StatViewTest, ScrollRangeReachesAllThatIsDrawnAndMovesWithIt) {
    ScopedScreenMetrics metrics({96, 96, 1600, 1000});
    WideView wide{doc};
    wide.resize(400, 300);
    wide.OnInitialUpdate();
    wide.grab();  // the first drawing measures what it reaches
    QScrollBar* h = wide.horizontalScrollBar();
    QScrollBar* v = wide.verticalScrollBar();
    const int blockX = WideView::kLeft * 96 / 1440;
    const int blockY = WideView::kTop * 96 / 1440;
    ASSERT_GE(h->maximum() + wide.viewport()->width(), blockX + 20);
    ASSERT_GE(v->maximum() + wide.viewport()->height(), blockY + 20);
    const auto blackAt = [&](int x, int y) {
        const QImage image = wide.viewport()->grab().toImage();
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               image.pixelColor(x, y) == QColor(Qt::black);
    };
    EXPECT_FALSE(blackAt(wide.viewport()->width() - 5, wide.viewport()->height() - 5));
    int lastThumb = SliderLeft(h);
    for (const int value : {h->maximum() - 10, h->maximum()}) {
        SCOPED_TRACE(value);
        h->setValue(value);
        v->setValue(v->maximum());
        EXPECT_TRUE(blackAt(blockX - value + 5, blockY - v->maximum() + 5));
        EXPECT_FALSE(blackAt(blockX - value - 5, blockY - v->maximum() + 5));
        const int thumb = SliderLeft(h);
        EXPECT_GT(thumb, lastThumb);
        lastThumb = thumb;
    }
}

// A line of text drawn up from a point just above the window's lower edge (a status line)
// adds no scroll range; the same text hanging down from that point does.
class StatusLineView : public tbStatView {
public:
    using tbStatView::tbStatView;
    void OnDraw(DrawContext& dc) override {
        BeginDrawing(dc);
        dc.SetTextAlign(align::kCenter | (hanging ? align::kTop : align::kBottom));
        dc.TextOut(plotWidth / 2, 90 - plotHeight, "Alaska   6315   (Rank: 1)");
        dc.SetTextAlign(align::kLeft | align::kTop);
        EndDrawing(dc);
    }
    bool hanging = false;
};

TEST_F(StatViewTest, TextDrawnUpFromTheLowerEdgeAddsNoScrollRange) {
    ScopedScreenMetrics metrics({96, 96, 1600, 1000});
    for (const bool hanging : {false, true}) {
        SCOPED_TRACE(hanging);
        StatusLineView status{doc};
        status.hanging = hanging;
        status.resize(1500, 1000);
        status.OnInitialUpdate();
        status.grab();
        status.grab();
        EXPECT_EQ(status.verticalScrollBar()->maximum() > 0, hanging);
    }
}

}  // namespace
}  // namespace tb
