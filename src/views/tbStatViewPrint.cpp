// Printing and copying of a graphic view: both lay the page out for their device, keep the
// screen layout meanwhile and restore it afterwards.
#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/ClipboardCopy.h"
#include "platform/qt/DrawContext.h"
#include "platform/qt/PictureRender.h"
#include "platform/qt/PrintRun.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"
#include "shell/CTabulorDoc.h"
#include "views/GraphicsSettings.h"
#include "views/tbStatView.h"

namespace tb {
namespace {

constexpr unsigned kHeaderTextFormat =
    textfmt::kWordBreak | textfmt::kExpandTabs | textfmt::kNoPrefix;

// The graph's pages (one, unless the view asks for more): the printer and the preview draw
// the same. Paper too small for the view prints nothing and says so.
PrintBody PageOf(tbStatView& view) {
    // The returned body holds the view by reference, so the view has to outlive the print run or
    // preview. Each run is one bracket: OnBeginPrinting switches to the printer's layout, OnPrint
    // draws the pages, OnEndPrinting brings the screen layout back.
    return [&view](PrintRun& run) {
        DrawContext& dc = run.Context();
        view.OnBeginPrinting(dc);
        // The page count is known only after page 1 has been drawn, because the view sets
        // printPages while drawing. A count of 0 or 1 skips the loop, and a failing NewPage ends
        // it early.
        const int pages = view.OnPrint(dc, run.PrintableArea(), 1);
        for (int page = 2; page <= pages && run.NewPage(); ++page)
            view.OnPrint(dc, run.PrintableArea(), page);
        const std::string tooSmall = pages > 0 ? std::string() : view.printTooSmall;
        view.OnEndPrinting();
        // Reported after OnEndPrinting, so a repaint while the message is up finds the screen
        // layout and not the printer's.
        if (!tooSmall.empty()) ReportMessage(tooSmall, {}, MsgIcon::Warning);
        return pages > 0 && !run.Aborted();
    };
}

}  // namespace

template <typename Use>
void tbStatView::WithPictureLayout(float extraFactor, Use use) {
    auto dc = ClientContext();
    // savedLayout is the single slot for the screen layout, shared with printing; a copy must
    // therefore not start inside a print run, nor the other way round.
    savedLayout = layout;
    layout.SetFontSize(doc_.copyingTextSize);
    const ColourChoice colours = CopyColours(ReadGraphicsSettings(doc_.config));
    layout.paletteColours = colours.paletteColours;
    layout.grey = colours.grey;
    layout.fitToWindow = 0;
    layout.printingOrCopying = 1;
    layout.copying = 1;
    LayoutPage(*dc, 0, 0, kLayoutPrintOrCopy, 0);
    // Asked for after LayoutPage, since the default answer is a share of the new page height. A
    // negative answer counts as no extra room.
    const int extra = std::max(PictureExtraHeight(extraFactor), 0);
    // With marginY 90, a page height of 6000 and 600 extra, the area runs from y = -90 down to
    // -6600.
    const DcRect area{0, -layout.marginY, layout.pageWidth, -(layout.pageHeight + extra)};
    // The draw function relies on the temporary layout, so `use` has to finish with it before
    // returning and must not keep it.
    use(area, DrawFunction([this](DrawContext& picture) { OnDraw(picture); }));
    // The saved values go back first; LayoutPage in restore mode then works from them without
    // measuring again.
    layout = savedLayout;
    LayoutPage(*dc, 0, 0, kLayoutRestore, 0);
}

int tbStatView::PictureExtraHeight(float extraFactor) const {
    return static_cast<int>(std::trunc(layout.pageHeight * double(extraFactor)));
}

DcRect tbStatView::RecordPicture(float extraFactor, DrawContext& dc) {
    DcRect out;
    WithPictureLayout(extraFactor, [&](const DcRect& area, const DrawFunction& draw) {
        dc.SetMapMode(MapMode::Twips);
        // Puts the picture's top left corner at the device origin, so the top margin left out of
        // the area takes no room.
        dc.SetWindowOrg(area.left, area.top);
        draw(dc);
        out = area;
    });
    return out;
}

int CopyImageDpi(int copyWidthTwips, int viewWidthPixels, int screenDpi) {
    // Without a usable resolution or width there is nothing to scale, and the division below would
    // have no valid divisor.
    if (screenDpi <= 0 || copyWidthTwips <= 0) return screenDpi;
    const double copyPixels = copyWidthTwips * double(screenDpi) / 1440.0;
    if (viewWidthPixels <= copyPixels) return screenDpi;
    // A copy of 8640 twips at 96 dpi is 576 pixels wide; for a view of 1152 pixels this gives 96 *
    // 1152 / 576 = 192 dpi. Rounding up keeps the image from falling short of the view's width.
    return static_cast<int>(std::ceil(screenDpi * viewWidthPixels / copyPixels));
}

bool tbStatView::CopyGraphAsMetafile(float extraFactor) {
    bool done = false;
    const int viewWidth = viewport()->width();
    WithPictureLayout(extraFactor, [&](const DcRect& area, const DrawFunction& draw) {
        // The picture's page is a few inches wide: its PNG is drawn finer, at least as many
        // pixels wide as the view on the screen.
        const int dpi =
            CopyImageDpi(area.right - area.left, viewWidth, CurrentScreenMetrics().dpiX);
        ClipboardCopy copy;
        // Commit is reached only when the picture could be set; otherwise done stays false.
        done = copy.SetPicture(area, draw, dpi) && copy.Commit();
    });
    return done;
}

QByteArray tbStatView::PictureSvg(float extraFactor) {
    QByteArray svg;
    WithPictureLayout(extraFactor, [&](const DcRect& area, const DrawFunction& draw) {
        svg = RenderSvg(area, draw);
    });
    return svg;
}

bool tbStatView::Print() {
    PrintOptions options;
    options.pageRange = false;
    options.minPage = 1;
    options.maxPage = 1;
    return PrintDocument(title, options, PageOf(*this));
}

void tbStatView::PrintPreview() {
    ShowPrintPreview(this, title, PageOf(*this));
}

void tbStatView::OnBeginPrinting(DrawContext& dc) {
    savedLayout = layout;
    layout.SetFontSize(doc_.printingTextSize);
    const ColourChoice colours = PrintColours(ReadGraphicsSettings(doc_.config), dc.Caps().color);
    layout.paletteColours = colours.paletteColours;
    layout.grey = colours.grey;
    layout.printingOrCopying = 1;
    layout.fitToWindow = 0;
    // With copying off, DrawCaption uses the context's own text drawing and not the picture's.
    layout.copying = 0;
    dc.SetMapMode(MapMode::Twips);
    // Comes last because it measures the font on the printer's context, which needs the printing
    // text size and the twips mapping in place.
    LayoutPage(dc, 0, 0, kLayoutPrintOrCopy, 0);
}

PrintHeaderTexts tbStatView::HeaderTexts() const {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts months from 0 and years from 1900, hence the two additions.
    PrintHeaderTexts header = MakePrintHeader(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                                              title, doc_.ShownPath());
    AddSettingsLines(header, &doc_.dataSet, task != nullptr ? &task->setup : nullptr);
    return header;
}

int tbStatView::OnPrint(DrawContext& dc, const DcRect& printableDevice, int page) {
    dc.SetMapMode(MapMode::Twips);
    dc.SetWindowOrg(0, 0);  // the page before moved it below its header
    const DcRect printable = dc.DeviceToLogical(printableDevice);
    // Selected before the data file text is fitted, because the fitting measures with this font.
    // The size is in tenths of a point: 100 is 10 points.
    const DcFont previous = dc.SelectFont(dc.PointFont(100, "Arial"));
    PrintHeaderTexts header = HeaderTexts();
    header.page = CFormat("Page %d", page);
    header.dataFile = FitDataFileText(doc_.ShownPath(), printable.right - printable.left,
                                      [&dc](std::string_view s) { return dc.TextExtent(s).cx; });
    const int depth = DrawPrintHeader(dc, header, printable.right, printable.bottom);
    dc.SelectFont(previous);
    // With y pointing up, an origin of (0, depth) places y = 0 that far below the paper's top. At
    // a depth of 1200, the view's own zero line falls 1200 twips down, just under the header.
    dc.SetWindowOrg(0, depth);
    // The graph takes the paper's width below the header, not its screen size.
    const int room = std::abs(printable.bottom - printable.top) - depth;
    FitPageToPaper(layout, printable.right - printable.left, room);
    printRoomHeight = std::max(room, 0);
    printPage = page;
    // Set back before each page, so a view that says nothing takes one page and an earlier refusal
    // does not linger.
    printPages = 1;
    printTooSmall.clear();
    OnDraw(dc);
    // Zero again outside a page, which is how a drawing tells the screen from a printed page.
    printRoomHeight = 0;
    printPage = 0;
    return printPages;
}

void tbStatView::OnEndPrinting() {
    // The layout is put back before the screen context is used; the printer's context plays no
    // part from here on.
    layout = savedLayout;
    auto dc = ClientContext();
    LayoutPage(*dc, 0, 0, kLayoutRestore, 0);
}

int DrawPrintHeader(DrawContext& dc, const PrintHeaderTexts& header, int right, int bottom) {
    const int h = dc.TextExtent("W8gp").cy;
    // One line down plus a twentieth as spacing: a text height of 200 gives a step of -210.
    const int s = -(h + h / 20);
    dc.SetTextAlign(align::kRight | align::kTop);
    dc.TextOut(right, 0, header.page);
    dc.SetTextAlign(align::kLeft | align::kTop);
    dc.TextOut(0, 0, header.date);
    int y = s;
    if (!header.title.empty()) {
        // The title stands on the line at 2 * s with the data file right below it at 3 * s.
        // Without a title the data file moves up to s, directly under the date.
        dc.TextOut(0, 2 * s, header.title);
        y = 3 * s;
    }
    dc.TextOut(0, y, header.dataFile);
    y += 2 * s;
    auto block = [&](const std::string& text) {
        if (text.empty()) return;
        DcRect r{0, y, right, bottom};
        // DrawText's height counts as positive while y falls down the page, hence the subtraction.
        // An empty text takes no room.
        y -= dc.DrawText(text, r, kHeaderTextFormat);
    };
    block(header.subset);
    if (!header.weight.empty()) {
        dc.TextOut(0, y, header.weight);
        y += s;
    }
    block(header.missing);
    if (header.HasSettings()) y += 2 * s;
    // y has run below zero, so the sign is turned to give the depth that OnPrint subtracts from
    // the paper's height.
    return -y;
}

}  // namespace tb
