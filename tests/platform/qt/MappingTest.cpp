/*
 * Checks how the drawing contexts turn logical units into device pixels, and which pixels end up
 * inked. The painting tests draw through a PainterContext onto a white image, end the painter and
 * then sample single pixels; the conversion tests ask a RecordingContext for numbers and need no
 * image. In twips an inch is 1440 units and y points up, so going down the image takes negative y,
 * and a pixel at 96 dpi is 15 units. The last test covers the screen metrics behind ScreenCaps.
 */
#include "DrawTestSupport.h"
#include "platform/qt/PainterContext.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace tb {
namespace {

using test::Inked;
using test::WhiteImage;

// The painter is built on the address of the image, so the image has to be declared first: members
// are initialised in declaration order and destroyed in reverse.
struct Canvas {
    explicit Canvas(int w, int h, int dpi) : image(WhiteImage(w, h, dpi)), painter(&image) {}
    QImage image;
    QPainter painter;
};

TEST(DrawMapping, OneInchOfTwipsLandsOnPixel96Of96DpiImage) {
    Canvas c(200, 200, 96);
    {
        // The context lives in an inner block so that it is gone before painter.end() and its
        // destructor still finds an active painter.
        PainterContext dc(c.painter, RasterCaps(200, 200, 96));
        dc.SetMapMode(MapMode::Twips);
        EXPECT_EQ(dc.LogicalToDevice(DcPoint{1440, -1440}), (DcPoint{96, 96}));
        EXPECT_EQ(dc.DeviceToLogical(DcPoint{96, 96}), (DcPoint{1440, -1440}));
        dc.Line(0, 0, 1440, -1440);
    }
    c.painter.end();
    EXPECT_TRUE(Inked(c.image, 0, 0));
    EXPECT_TRUE(Inked(c.image, 48, 48));
    EXPECT_TRUE(Inked(c.image, 96, 96));
    EXPECT_FALSE(Inked(c.image, 97, 97));
    EXPECT_FALSE(Inked(c.image, 96, 95));  // the line goes down the image, not up
}

TEST(DrawMapping, FilledRectangleCoversLeftTopEdgesAndStopsBeforeRightBottom) {
    Canvas c(200, 200, 96);
    {
        PainterContext dc(c.painter, RasterCaps(200, 200, 96));
        dc.SetMapMode(MapMode::Twips);
        // One device pixel: from (96,96) up to, not including, (97,97).
        dc.FillSolidRect({1440, -1440, 1455, -1455}, colors::kBlack);
        dc.SelectPen(DcPen::Solid(colors::kBlack));
        dc.SelectBrush(DcBrush::Solid(DcColor::Rgb(255, 0, 0)));
        dc.Rectangle(150, -150, 1050, -1050);  // pixels 10 .. 69
    }
    c.painter.end();
    EXPECT_TRUE(Inked(c.image, 96, 96));
    for (QPoint p : {QPoint(95, 96), QPoint(97, 96), QPoint(96, 95), QPoint(96, 97)})
        EXPECT_FALSE(Inked(c.image, p.x(), p.y())) << p.x() << "," << p.y();
    EXPECT_TRUE(Inked(c.image, 10, 10));
    EXPECT_TRUE(Inked(c.image, 69, 69));  // outline on the last pixel inside
    EXPECT_FALSE(Inked(c.image, 70, 70));
    // Well inside the outline, where the red brush shows and not the black pen.
    EXPECT_EQ(c.image.pixelColor(40, 40), QColor(255, 0, 0));
}

// One point in both coordinate systems. It is converted in either direction, so a row needs values
// that divide without a remainder; rounding would spoil the way back.
struct MappingCase {
    const char* name;
    MapMode mode;
    int dpi;
    DcPoint windowOrg;
    DcPoint viewportOrg;
    DcPoint logical;
    DcPoint device;
};

// Device is logical minus window origin, scaled by dpi / 1440, plus viewport origin, with y
// negated in twips. The window origin row gives y = -(-240 + 90) / 15 = 10, the viewport row x =
// 96 - 20 = 76. Pixel mode neither scales nor flips: 15 - 10 + 100 = 105, whatever the dpi.
TEST(DrawMapping, LogicalAndDeviceConvertBothWays) {
    const std::vector<MappingCase> cases = {
        {"twips 96", MapMode::Twips, 96, {0, 0}, {0, 0}, {1440, -720}, {96, 48}},
        {"twips 1200", MapMode::Twips, 1200, {0, 0}, {0, 0}, {1440, -1440}, {1200, 1200}},
        {"twips 300", MapMode::Twips, 300, {0, 0}, {0, 0}, {-144, 288}, {-30, -60}},
        {"window origin", MapMode::Twips, 96, {0, -90}, {0, 0}, {150, -240}, {10, 10}},
        {"viewport origin", MapMode::Twips, 96, {0, 0}, {-20, 5}, {1440, 0}, {76, 5}},
        {"pixels", MapMode::Pixels, 600, {10, 20}, {100, 200}, {15, 25}, {105, 205}},
    };
    for (const MappingCase& m : cases) {
        SCOPED_TRACE(m.name);
        RecordingContext dc(RasterCaps(1000, 1000, m.dpi));
        dc.SetMapMode(m.mode);
        dc.SetWindowOrg(m.windowOrg.x, m.windowOrg.y);
        dc.SetViewportOrg(m.viewportOrg.x, m.viewportOrg.y);
        EXPECT_EQ(dc.LogicalToDevice(m.logical), m.device);
        EXPECT_EQ(dc.DeviceToLogical(m.device), m.logical);
    }
}

TEST(DrawMapping, SizesAndPixelWidthAreMagnitudes) {
    RecordingContext dc(RasterCaps(1000, 1000, 96));
    dc.SetMapMode(MapMode::Twips);
    // Sizes stay positive although twips flip y: 480 pixels are 480 * 15 = 7200 units, not -7200.
    EXPECT_EQ(dc.DeviceToLogicalSize({640, 480}), (DcSize{9600, 7200}));
    EXPECT_EQ(dc.LogicalToDeviceSize({1440, 2880}), (DcSize{96, 192}));
    EXPECT_EQ(dc.OnePixel(), 15);
    RecordingContext fine(RasterCaps(1000, 1000, 1200));
    fine.SetMapMode(MapMode::Twips);
    // A pixel is 1440 / 1200 = 1.2 twips here, which comes out as the whole unit 1.
    EXPECT_EQ(fine.OnePixel(), 1);
    fine.SetMapMode(MapMode::Pixels);
    EXPECT_EQ(fine.OnePixel(), 1);
}

TEST(DrawMapping, PenWidthZeroIsOnePixelAndOtherWidthsScale) {
    Canvas c(300, 300, 300);
    {
        PainterContext dc(c.painter, RasterCaps(300, 300, 300));
        dc.SetMapMode(MapMode::Twips);
        dc.Line(0, -288, 1440, -288);                    // device row 60
        dc.SelectPen(DcPen::Solid(colors::kBlack, 48));  // 10 pixels at 300 dpi
        dc.Line(144, -1152, 1296, -1152);                // centred on row 240
    }
    c.painter.end();
    // Counts the inked pixels of a whole column, so two lines crossing it add up.
    auto thickness = [&](int x) {
        int n = 0;
        for (int y = 0; y < 300; ++y) n += Inked(c.image, x, y) ? 1 : 0;
        return n;
    };
    // Column 150 crosses both lines; column 10 only the thin one.
    EXPECT_EQ(thickness(10), 1);
    EXPECT_TRUE(Inked(c.image, 10, 60));
    // The thin line's pixel is taken off; 48 * 300 / 1440 = 10 remain, give or take one at the
    // edges.
    EXPECT_NEAR(thickness(150) - 1, 10, 1);
    // Four rows to either side of 240: the width spreads both ways from the line.
    EXPECT_TRUE(Inked(c.image, 150, 236) && Inked(c.image, 150, 244));
}

TEST(DrawMapping, ClipKeepsDrawingInsideAndRestoreLiftsIt) {
    Canvas c(100, 100, 96);
    {
        PainterContext dc(c.painter, RasterCaps(100, 100, 96));
        dc.SetMapMode(MapMode::Twips);
        dc.Save();
        dc.IntersectClipRect({0, 0, 750, -750});  // pixels 0 .. 49
        EXPECT_EQ(dc.ClipBox(), (DcRect{0, 0, 750, -750}));
        // Asks for the whole image; the clip has to cut it off before pixel 50.
        dc.FillSolidRect({0, 0, 1500, -1500}, colors::kBlack);
        dc.Restore();
        EXPECT_EQ(dc.ClipBox(), (DcRect{0, 0, 1500, -1500}));
        dc.FillSolidRect({1125, -1125, 1500, -1500}, colors::kBlack);  // pixels 75 .. 99
    }
    c.painter.end();
    EXPECT_TRUE(Inked(c.image, 49, 49));
    EXPECT_FALSE(Inked(c.image, 50, 50));
    // Lies between the clipped fill and the second one, so neither may ink it.
    EXPECT_FALSE(Inked(c.image, 74, 74));
    EXPECT_TRUE(Inked(c.image, 80, 80));
}

TEST(DrawMapping, PolygonEllipseAndPieFillTheirShapes) {
    Canvas c(200, 200, 96);
    {
        PainterContext dc(c.painter, RasterCaps(200, 200, 96));
        dc.SetMapMode(MapMode::Twips);
        // Without an outline the ink comes from the fills alone, so the samples test the shapes
        // themselves.
        dc.SelectPen(DcPen::Null());
        dc.SelectBrush(DcBrush::StockBlack());
        // Triangle with its point up: pixels (0,90) (90,90) (45,0).
        dc.Polygon({{0, -1350}, {1350, -1350}, {675, 0}});
        // Quarter pie from 3 o'clock counter-clockwise to 12 o'clock, box pixels 100..199.
        dc.Pie({1500, -1500, 3000, -3000}, {3000, -2250}, {2250, -1500});
    }
    c.painter.end();
    EXPECT_TRUE(Inked(c.image, 45, 80));
    // At row 10 the triangle reaches only from about column 40 to 50.
    EXPECT_FALSE(Inked(c.image, 5, 10));  // beside the apex
    EXPECT_FALSE(Inked(c.image, 85, 10));
    // The pie's centre is (150,150) and its radius 50; this point is some 28 pixels away. The
    // three below lie equally far out in the other quarters, which a clockwise sweep would fill
    // instead.
    EXPECT_TRUE(Inked(c.image, 170, 130));  // upper right quarter of the pie box
    EXPECT_FALSE(Inked(c.image, 130, 170));
    EXPECT_FALSE(Inked(c.image, 130, 130));
    EXPECT_FALSE(Inked(c.image, 170, 170));
}

// The rectangle runs from x 10 to 50 across the edge between blue and white at 30, so the second
// drawing has to bring back both colours.
TEST(DrawMapping, FocusRectDrawnTwiceLeavesNoTrace) {
    Canvas c(60, 60, 96);
    {
        PainterContext dc(c.painter, RasterCaps(60, 60, 96));
        dc.FillSolidRect({0, 0, 30, 60}, DcColor::Rgb(0, 0, 255));
        dc.FocusRect({10, 10, 50, 50});
    }
    c.painter.end();
    QImage expected = WhiteImage(60, 60, 96);
    QPainter(&expected).fillRect(0, 0, 30, 60, QColor(0, 0, 255));
    // Without this check a FocusRect that drew nothing would pass the final comparison.
    EXPECT_NE(c.image, expected);
    c.painter.begin(&c.image);
    {
        // A new context on the same image: the second drawing can rely on the pixels alone, not on
        // state kept from the first.
        PainterContext dc(c.painter, RasterCaps(60, 60, 96));
        dc.FocusRect({10, 10, 50, 50});
    }
    c.painter.end();
    EXPECT_EQ(c.image, expected);
}

TEST(ScreenMetrics, LayoutUsesFixed96DpiUnlessInjected) {
    EXPECT_EQ(CurrentScreenMetrics().dpiX, 96);
    // 960 pixels at 96 dpi are 10 inches, or 254 mm.
    EXPECT_EQ(ScreenCaps(960, 480).widthMm, 254);
    {
        ScopedScreenMetrics scope({120, 120, 1200, 900});
        const DeviceCaps caps = ScreenCaps();
        EXPECT_EQ(caps.dpiY, 120);
        EXPECT_EQ(caps.widthPx, 1200);
        // 7.5 inches are 190.5 mm, rounded up.
        EXPECT_EQ(caps.heightMm, 191);  // 900 / 120 inch
        EXPECT_FALSE(caps.printing);
    }
    EXPECT_EQ(CurrentScreenMetrics().dpiX, 96);
}

}  // namespace
}  // namespace tb
