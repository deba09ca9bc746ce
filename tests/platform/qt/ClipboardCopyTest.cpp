/*
 * Checks what one clipboard copy offers to other programs, and that the picture in it is drawn
 * alike as SVG and as PNG. A test fills a ClipboardCopy with text, rich text or a drawing
 * callback, commits it once, and reads the result back from the application's clipboard. The
 * drawing is in twips with y growing upward, so heights below the origin are negative; at 96 dpi
 * 15 twips make one pixel, which is where the pixel positions tested come from.
 */
#include "DrawTestSupport.h"
#include "platform/qt/ClipboardCopy.h"
#include "platform/qt/DrawContext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace tb {
namespace {

using test::Inked;

// Two inches by one: the lower right quarter black, a line across the top.
const DcRect kArea{0, 0, 2880, -1440};

// In pixels at 96 dpi the rectangle covers x from 96 and y from 48 to the lower right corner of a
// 192 by 96 image, and the line runs along the left half at y 10.
void DrawPicture(DrawContext& dc) {
    dc.FillSolidRect({1440, -720, 2880, -1440}, colors::kBlack);
    dc.Line(0, -150, 1440, -150);
}

TEST(ClipboardCopy, OneCopyPutsTextRichTextSvgAndPngTogether) {
    const std::string rtf = "{\\rtf1\\ansi Caf\\'e9\\par }";
    ClipboardCopy copy;
    copy.SetText("Mean\tN\r\nCaf\xe9\t1\r\n");
    copy.SetRichText(rtf);
    ASSERT_TRUE(copy.SetPicture(kArea, DrawPicture));
    ASSERT_TRUE(copy.Commit());

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    for (const char* format :
         {"text/plain", "text/rtf", "application/rtf", "image/svg+xml", "image/png"})
        EXPECT_TRUE(data->hasFormat(QString::fromLatin1(format))) << format;
    // The text went in as Windows-1252 with CR LF line ends; it is offered as Unicode with bare
    // LF.
    EXPECT_EQ(data->text(), QString::fromUtf8("Mean\tN\nCaf\u00e9\t1\n"));
    EXPECT_EQ(data->data(QStringLiteral("text/rtf")), QByteArray::fromStdString(rtf));
    EXPECT_EQ(data->data(QStringLiteral("application/rtf")), QByteArray::fromStdString(rtf));

    // The SVG counts in twips, and draws the same picture.
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 2880 1440\"")) << svg.left(400).constData();
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 2880, 1440));
    QImage rendered = test::WhiteImage(192, 96, 96);
    {
        QPainter p(&rendered);
        renderer.render(&p);
    }
    // One point inside the black quarter, one to the left of it and one above it, all well away
    // from the edges, so smoothing by the SVG renderer cannot decide the result.
    EXPECT_TRUE(Inked(rendered, 150, 80));
    EXPECT_FALSE(Inked(rendered, 40, 80));
    EXPECT_FALSE(Inked(rendered, 150, 30));

    // The PNG is the same drawing at the screen's 96 dpi.
    const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(192, 96));
    // Here the edges are exact: (96, 48) is the first pixel of the quarter, while one pixel to the
    // left or above is still white.
    EXPECT_TRUE(Inked(png, 96, 48));
    EXPECT_TRUE(Inked(png, 191, 95));
    EXPECT_FALSE(Inked(png, 95, 48));
    EXPECT_FALSE(Inked(png, 96, 47));
    EXPECT_TRUE(Inked(png, 50, 10));  // the line at 150 twips = 10 pixels
    EXPECT_FALSE(Inked(png, 50, 11));
    // The resolution is stored as whole dots per metre, so 96 dpi becomes about 3780 and converts
    // back to 96.01; hence the rounding.
    EXPECT_EQ(qRound(png.dotsPerMeterX() * 0.0254), 96);
}

TEST(ClipboardCopy, EachCopyReplacesWhatThePreviousOneOffered) {
    {
        ClipboardCopy first;
        first.SetText("first");
        ASSERT_TRUE(first.SetPicture(kArea, DrawPicture));
        ASSERT_TRUE(first.Commit());
    }
    ClipboardCopy second;
    second.SetText("second");
    ASSERT_TRUE(second.Commit());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("second"));
    EXPECT_FALSE(data->hasFormat(QStringLiteral("image/png")));
    EXPECT_FALSE(data->hasFormat(QStringLiteral("image/svg+xml")));
    EXPECT_FALSE(second.Commit());  // spent
}

TEST(ClipboardCopy, AnEmptyPictureAreaOffersNoPicture) {
    ClipboardCopy copy;
    int calls = 0;
    // The area has width but no height. The callback must not run at all, and the copy must remain
    // usable for text.
    EXPECT_FALSE(copy.SetPicture({0, 0, 2880, 0}, [&](DrawContext&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    copy.SetText("x");
    ASSERT_TRUE(copy.Commit());
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
}

TEST(ClipboardCopy, PictureDrawingStartsAtTheAreasTopLeft) {
    // An area that starts below the page's top margin: the window origin follows it.
    QImage image = RenderImage({0, -300, 1440, -1740}, [](DrawContext& dc) {
        EXPECT_EQ(dc.GetMapMode(), MapMode::Twips);
        // The area's top left corner, not the page's origin, has to land on pixel (0, 0).
        EXPECT_EQ(dc.LogicalToDevice(DcPoint{0, -300}), (DcPoint{0, 0}));
        dc.FillSolidRect({0, -300, 150, -450}, colors::kBlack);
    });
    ASSERT_EQ(image.size(), QSize(96, 96));
    EXPECT_TRUE(Inked(image, 0, 0));
    // 150 twips are 10 pixels, so the square fills pixels 0 to 9 and pixel 10 is the first one
    // outside it.
    EXPECT_TRUE(Inked(image, 9, 9));
    EXPECT_FALSE(Inked(image, 10, 10));
}

}  // namespace
}  // namespace tb
