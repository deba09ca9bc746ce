#include "DrawTestSupport.h"
#include "platform/qt/PainterContext.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"
#include "platform/qt/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

namespace tb {
namespace {

using test::InkBounds;
using test::InkCount;
using test::WhiteImage;

// Draws on a 96-dpi image in the twips mapping and returns the image.
template <class F>
QImage DrawTwips(int w, int h, F&& draw) {
    QImage image = WhiteImage(w, h, 96);
    QPainter painter(&image);
    {
        PainterContext dc(painter, RasterCaps(w, h, 96));
        dc.SetMapMode(MapMode::Twips);
        dc.SetBkMode(BkMode::Transparent);
        draw(dc);
    }
    painter.end();
    return image;
}

DcFont Arial(int height, int escapement = 0) {
    DcFont f;
    f.face = "Arial";
    f.height = height;
    f.escapement = escapement;
    return f;
}

TEST(DrawText, TextInTheYUpMappingReadsTheRightWayRound) {
    // An "L" one inch high, its top-left at (10, 10) pixels.
    const QImage image = DrawTwips(160, 160, [](DrawContext& dc) {
        dc.SelectFont(Arial(-1440));
        dc.TextOut(150, -150, "L");
    });
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.top(), 10);              // below the reference point, not above it
    EXPECT_LE(ink.bottom(), 10 + 96 + 4);  // within the em
    EXPECT_GT(ink.height(), 50);
    const QPoint mid = ink.center();
    const QRect topRight(mid.x() + 3, ink.top(), ink.right() - mid.x() - 3, mid.y() - ink.top());
    const QRect topLeft(ink.left(), ink.top(), mid.x() - ink.left(), mid.y() - ink.top());
    const QRect bottomRight(mid.x() + 3, mid.y() + 1, ink.right() - mid.x() - 3,
                            ink.bottom() - mid.y());
    EXPECT_EQ(InkCount(image, topRight), 0);  // mirrored either way, this would be inked
    EXPECT_GT(InkCount(image, topLeft), 50);
    EXPECT_GT(InkCount(image, bottomRight), 50);
}

TEST(DrawText, EscapementTurnsTextToRunUpOrDownThePage) {
    struct Case {
        int escapement;
        bool runsUp;
    };
    for (const Case& c : {Case{900, true}, Case{2700, false}}) {
        SCOPED_TRACE(c.escapement);
        // Reference point at pixel (100, 100), aligned left and top.
        const QImage image = DrawTwips(200, 200, [&](DrawContext& dc) {
            dc.SelectFont(Arial(-300, c.escapement));
            dc.TextOut(1500, -1500, "TTTTTT");
        });
        const QRect ink = InkBounds(image);
        ASSERT_FALSE(ink.isNull());
        EXPECT_GT(ink.height(), 3 * ink.width());  // vertical
        if (c.runsUp) {
            // Bottom to top, the tops of the letters facing left: ink above, to the right.
            EXPECT_LE(ink.bottom(), 101);
            EXPECT_LT(ink.top(), 60);
            EXPECT_GE(ink.left(), 99);
            // A "T"'s bar faces the left: the column next to the reference is inked most.
            EXPECT_GT(InkCount(image, QRect(ink.left(), ink.top(), 2, ink.height())),
                      InkCount(image, QRect(ink.right() - 1, ink.top(), 2, ink.height())));
        } else {
            EXPECT_GE(ink.top(), 99);
            EXPECT_GT(ink.bottom(), 140);
            EXPECT_LE(ink.right(), 101);
            EXPECT_GT(InkCount(image, QRect(ink.right() - 1, ink.top(), 2, ink.height())),
                      InkCount(image, QRect(ink.left(), ink.top(), 2, ink.height())));
        }
    }
}

TEST(DrawText, AlignmentPlacesTheReferencePoint) {
    struct Case {
        const char* name;
        unsigned align;
    };
    // Reference (100, 50) pixels = (1500, -750) twips; the em is 20 pixels.
    const std::vector<Case> cases = {
        {"left", align::kLeft | align::kTop},          {"right", align::kRight | align::kTop},
        {"center", align::kCenter | align::kTop},      {"bottom", align::kLeft | align::kBottom},
        {"baseline", align::kLeft | align::kBaseline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = DrawTwips(200, 100, [&](DrawContext& dc) {
            dc.SelectFont(Arial(-300));
            dc.SetTextAlign(c.align);
            dc.TextOut(1500, -750, "HHH");
        });
        const QRect ink = InkBounds(image);
        ASSERT_FALSE(ink.isNull());
        const unsigned h = c.align & align::kHorizontalMask, v = c.align & align::kVerticalMask;
        if (h == align::kLeft) {
            EXPECT_NEAR(ink.left(), 100, 3);
        }
        if (h == align::kRight) {
            EXPECT_NEAR(ink.right(), 100, 3);
        }
        if (h == align::kCenter) {
            EXPECT_NEAR(ink.center().x(), 100, 2);
        }
        // "H" sits on the baseline and reaches the cap height, below the em's top.
        if (v == align::kTop) {
            EXPECT_NEAR(ink.top(), 50 + 4, 3);
        }
        if (v == align::kBaseline) {
            EXPECT_NEAR(ink.bottom(), 49, 1);
        }
        if (v == align::kBottom) {
            EXPECT_NEAR(ink.bottom(), 50 - 5, 2);
        }
    }
}

TEST(DrawText, OpaqueBackgroundFillsBehindTheText) {
    const QImage image = DrawTwips(200, 60, [](DrawContext& dc) {
        dc.SelectFont(Arial(-300));
        dc.SetBkMode(BkMode::Opaque);
        dc.SetBkColor(DcColor::Rgb(0, 0, 0));
        dc.SetTextColor(colors::kWhite);
        dc.TextOut(150, -150, "a b");
    });
    const DcSize extent = [] {
        RecordingContext probe(RasterCaps(10, 10, 96), std::make_unique<QtTextMeasure>(nullptr));
        probe.SetMapMode(MapMode::Twips);
        probe.SelectFont(Arial(-300));
        return probe.TextExtent("a b");
    }();
    const QRect box = InkBounds(image);
    EXPECT_EQ(box.left(), 10);
    EXPECT_EQ(box.top(), 10);
    EXPECT_NEAR(box.width(), extent.cx / 15, 1);
    EXPECT_NEAR(box.height(), extent.cy / 15, 1);
}

TEST(DrawText, WordWrapHeightEqualsQtBoundingRect) {
    const std::string text =
        "The quick brown fox jumps over the lazy dog.\r\nTabs\tand\tstops, then a "
        "rather longer sentence that has to wrap more than once across the box.\r\n\r\n"
        "Last paragraph after an empty line.";
    QString qtText = QString::fromLatin1(text.c_str());
    qtText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    struct Case {
        int fontTwips;
        int widthTwips;
    };
    for (const Case& c : {Case{-200, 2880}, Case{-240, 1800}, Case{-300, 4320}}) {
        SCOPED_TRACE(c.widthTwips);
        QImage image = WhiteImage(400, 600, 96);
        QPainter painter(&image);
        int height = 0;
        DcRect measured{0, 0, c.widthTwips, 0};
        QFont qfont;
        {
            PainterContext dc(painter, RasterCaps(400, 600, 96));
            dc.SetMapMode(MapMode::Twips);
            dc.SelectFont(Arial(c.fontTwips));
            dc.DrawText(text, measured,
                        textfmt::kWordBreak | textfmt::kExpandTabs | textfmt::kNoPrefix |
                            textfmt::kCalcRect);
            DcRect box{0, 0, c.widthTwips, -9000};
            height = dc.DrawText(text, box,
                                 textfmt::kWordBreak | textfmt::kExpandTabs | textfmt::kNoPrefix);
            qfont = MakeQFont(dc.Font(), c.fontTwips / 15.0, &image);
        }
        painter.end();
        const QFontMetricsF fm(qfont, &image);
        const int tab = static_cast<int>(std::lround(8 * fm.averageCharWidth()));
        const QRectF qt = fm.boundingRect(QRectF(0, 0, c.widthTwips / 15.0, 1e6),
                                          Qt::TextWordWrap | Qt::TextExpandTabs, qtText, tab);
        EXPECT_NEAR(height, qt.height() * 15, 1.0);
        EXPECT_EQ(measured.bottom, -height);
        EXPECT_GT(height, 6 * 15 * fm.height());  // it did wrap
        EXPECT_NEAR(measured.right, qt.width() * 15, 15);
        const QRect ink = InkBounds(image);
        EXPECT_LE(ink.bottom(), height / 15);
        EXPECT_GT(ink.bottom(), height / 15 - fm.height());
    }
}

TEST(DrawText, ExtentsAreMeasuredOnTheTargetDevice) {
    auto extentAt = [](int dpi) {
        QImage image = WhiteImage(10, 10, dpi);
        QPainter painter(&image);
        PainterContext dc(painter, RasterCaps(10, 10, dpi));
        dc.SetMapMode(MapMode::Twips);
        dc.SelectFont(dc.PointFont(100));
        return std::make_pair(dc.TextExtent("Mean of the values"), dc.TextMetrics());
    };
    const auto [screen, screenMetrics] = extentAt(96);
    const auto [printer, printerMetrics] = extentAt(1200);
    EXPECT_NEAR(screen.cx, printer.cx, printer.cx * 0.06);
    EXPECT_NEAR(screen.cy, printer.cy, 30);
    // 10 points is 200 twips of em; the cell of this face is about 1.15 em.
    EXPECT_NEAR(printerMetrics.height, 230, 12);
    EXPECT_EQ(printerMetrics.height, printer.cy);
    EXPECT_EQ(printerMetrics.ascent + printerMetrics.descent, printerMetrics.height);
    EXPECT_GT(screenMetrics.aveCharWidth, 60);
}

TEST(DrawText, ClientContextMeasuresAsTheWindowPaints) {
    QImage image = WhiteImage(10, 10, 96);
    QPainter painter(&image);
    PainterContext window(painter, ScreenCaps(640, 480));
    const auto client = MakeClientContext(640, 480);
    for (DrawContext* dc :
         {static_cast<DrawContext*>(&window), static_cast<DrawContext*>(client.get())}) {
        dc->SetMapMode(MapMode::Twips);
        dc->SelectFont(dc->PointFont(110));
    }
    EXPECT_EQ(client->TextExtent("Univariate:  Pie"), window.TextExtent("Univariate:  Pie"));
    EXPECT_EQ(client->TextMetrics().height, window.TextMetrics().height);
    EXPECT_EQ(client->DeviceToLogicalSize({640, 480}), (DcSize{9600, 7200}));
    EXPECT_EQ(client->ClipBox(), (DcRect{0, 0, 9600, -7200}));
}

TEST(DrawText, PointFontsFollowTheDeviceAndMapping) {
    RecordingContext dc(RasterCaps(10, 10, 1200));
    EXPECT_EQ(dc.PointFont(100).height, -167);  // 10 pt at 1200 dpi in pixels
    dc.SetMapMode(MapMode::Twips);
    EXPECT_EQ(dc.PointFont(110, "Arial", 700).height, -220);
    EXPECT_EQ(dc.PointFont(110, "Arial", 700).weight, 700);
}

TEST(DrawText, FaceNamesOfTheOtherPlatformMapToInstalledFaces) {
    EXPECT_EQ(MapFaceName("Arial"), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(MapFaceName("ms sans serif"), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(MapFaceName("Times New Roman"), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(MapFaceName("Courier New"), QStringLiteral("Liberation Mono"));
    const QFont f = MakeQFont(DcFont{"Arial", -200, 700, 0, true, false}, -20, nullptr);
    EXPECT_EQ(f.pixelSize(), 20);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    // A positive height is the cell: ascent + descent come out at that height.
    const QFont cell = MakeQFont(DcFont{"Arial", 300}, 30, nullptr);
    EXPECT_NEAR(QFontMetricsF(cell).height(), 30, 1.5);
}

}  // namespace
}  // namespace tb
