// The base of every graphic result view: a scrolling view drawn in twips (y up, the page below
// y = 0) through DrawContext. It owns the page layout measured from the display font, the 26
// colours with their brushes and pens, the set-up around a derived view's drawing, a caption,
// printing with a page header, and copying as a picture. One OnDraw serves the screen, the
// printer, the picture copy and a recording context; only the layout flags differ.
//
// A derived OnDraw: set viewKind, copy the document's presentation mode into presentation,
// BeginDrawing, draw with brushes[i] / pens[i] and the metrics, EndDrawing.
#pragma once

#include <QAbstractScrollArea>
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/qt/DrawTypes.h"
#include "shell/PanelView.h"
#include "views/ColorTable.h"
#include "views/GraphLayout.h"
#include "views/PrintHeader.h"

class QByteArray;

namespace tb {

class CTabulorDoc;
class DrawContext;
class RecordingContext;
struct DataSetFile;

// The PNG resolution of a graph copy whose page is `copyWidthTwips` wide: the screen's, or
// finer so that the image is at least `viewWidthPixels` wide.
int CopyImageDpi(int copyWidthTwips, int viewWidthPixels, int screenDpi);

class tbStatView : public QAbstractScrollArea, public PanelView {
    Q_OBJECT
public:
    tbStatView(CTabulorDoc& doc, TaskBase* task = nullptr, QWidget* parent = nullptr);
    ~tbStatView() override;
    QWidget* Widget() override { return this; }

    // Presentation mode, task, font size and margins from the document; the update; the
    // initial page layout and scroll sizes.
    void OnInitialUpdate() override;
    // Layout again after the document's presentation mode or font changed.
    void RefreshLayout();
    // Measures the view's font on `dc` (not in kLayoutRestore) and sizes the page; 1 when the
    // page size changed (the scroll sizes are then set), else 0.
    virtual int LayoutPage(DrawContext& dc, int width, int height, int mode, int presentation);
    // A resize of the client area to cx x cy pixels.
    void OnSize(int cx, int cy);

    // The frame of every drawing: colours, brushes, pens, font, plot extent, metrics and the
    // page edges on screen; EndDrawing puts back the font and stock pen and brush.
    void BeginDrawing(DrawContext& dc);
    void EndDrawing(DrawContext& dc);
    // The view's drawing; the base draws nothing.
    virtual void OnDraw(DrawContext& dc) {}

    void ClearCaption() { caption.clear(); }
    void AddCaptionLine(std::string_view text);
    // "NAME -- DESCRIPTION" of variable n (the description cut to 510 characters).
    void AddVariableCaption(DataSetFile& file, int n);
    // Draws the caption word-wrapped into `rect`; returns the height used (positive, on the
    // screen and in a picture alike).
    int DrawCaption(DrawContext& dc, const DcRect& rect);

    // Edit > Copy of a graph: SVG and PNG of the page from the top margin down, made taller by
    // `extraFactor` of the page height. False when nothing could be put on the clipboard.
    bool CopyGraphAsMetafile(float extraFactor);
    // The same picture as SVG, without the clipboard.
    QByteArray PictureSvg(float extraFactor);
    // The same picture drawn on `dc` (in twips, its window origin at the picture's corner);
    // returns the picture's area.
    DcRect RecordPicture(float extraFactor, DrawContext& dc);

    // Printing: the whole run, the same pages in the preview window, and the three steps of a
    // page on the printer's context.
    bool Print();
    void PrintPreview();
    void OnBeginPrinting(DrawContext& dc);
    // Page `page` of the printout: its header, then the view below it. Returns how many pages
    // the printout takes; 0 when the paper is too small for it (`printTooSmall` says why).
    int OnPrint(DrawContext& dc, const DcRect& printableDevice, int page = 1);
    void OnEndPrinting();
    // The header texts of a printout made now.
    PrintHeaderTexts HeaderTexts() const;

    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    CTabulorDoc& Document() const { return doc_; }

    std::string title = "NEED: set (task_string) in view";
    int viewKind = 0;
    int presentation = 0;
    GraphLayout layout;
    GraphLayout savedLayout;
    TaskBase* task = nullptr;
    std::string caption;  // lines end in "\r\n"
    ColorTable colors{};
    int plotWidth = 0;  // drawable extent of the current drawing, twips
    int plotHeight = 0;
    int charWidth = 0;
    int lineHeight = 0;
    int digitWidth = 0;
    DcFont font;
    std::array<DcBrush, kColorEntries> brushes{};
    std::array<DcPen, kColorEntries> pens{};
    int thickLines = 1;
    // While a page prints: the paper's height below the page header (twips), for a drawing
    // that reaches below its page; 0 otherwise.
    int printRoomHeight = 0;
    // While a page prints: its number (0 otherwise). A view whose printout takes more than one
    // page, or cannot be printed on the paper, sets `printPages` as it draws a page (0: too
    // small, with the message in `printTooSmall`).
    int printPage = 0;
    int printPages = 1;
    std::string printTooSmall;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    // The picture's room below the page (twips) while laid out for the copy: `extraFactor` of
    // the page height. A view that knows how far its drawing reaches below the page says so.
    virtual int PictureExtraHeight(float extraFactor) const;

private:
    // A context for the client area in twips, scrolled as the window is.
    std::unique_ptr<RecordingContext> ClientContext() const;
    void SetScrollSizes();
    // Lays out for the clipboard, runs `use` with the picture's area, restores the layout.
    template <typename Use>
    void WithPictureLayout(float extraFactor, Use use);

    CTabulorDoc& doc_;
    DcFont previousFont_;
    // How far the last screen drawing reached (twips, y up); see ScrollContentSize.
    int drawnRight_ = INT_MIN;
    int drawnBottom_ = INT_MAX;
};

// Draws the print header at the top of the page (y = 0 down) in the selected font; `right`
// is the printable area's right edge, `bottom` its bottom, both logical. Returns the header's
// depth as a positive number.
int DrawPrintHeader(DrawContext& dc, const PrintHeaderTexts& header, int right, int bottom);

}  // namespace tb
