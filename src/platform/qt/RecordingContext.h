// A drawing context that draws nothing and keeps every call as an operation with the state it
// used, so view tests can assert what was drawn without comparing pixels. Text is measured
// with fixed metrics by default (every character half an em wide, ascent 4/5 and descent 1/5
// of the em); on the default 1440-dpi device one twip is one device unit, so expected
// positions can be worked out by hand.
#pragma once

#include "platform/qt/DrawContext.h"

#include <memory>
#include <string>
#include <vector>

namespace tb {

enum class DrawOpKind {
    Line,
    Polyline,
    Polygon,
    Rectangle,
    Ellipse,
    Pie,
    FillRect,
    FocusRect,
    TextOut,
    DrawText,
    Picture
};

struct DrawOp {
    DrawOpKind kind = DrawOpKind::Line;
    std::vector<DcPoint> points;  // line ends, polygon corners, pie rays, text reference
    DcRect rect;                  // shapes, fills, DrawText's rectangle
    std::string text;             // Windows-1252, as given; a picture's file name
    unsigned flags = 0;           // DrawText's format, TextOut's alignment
    DcPen pen;
    DcBrush brush;  // the selected brush, or FillRect's own
    DcFont font;
    DcColor textColor;
    DcColor bkColor;
    BkMode bkMode = BkMode::Opaque;
};

// One line per operation, for example
//   line 0,0 1440,-1440 pen(solid 0 #000000)
//   rect 0,0 100,-100 pen(null) brush(#ff0000)
//   text 10,-20 "Mean" align(right top) font(Arial -200 400) color(#000000)
//   picture 0,0 2910,-1650 "heading.svg"
// Text operations add bk(#rrggbb) when the background mode is opaque; fonts add esc N,
// italic and underline when set; DrawText lists its flags as fmt(wordbreak ...).
std::string Describe(const DrawOp& op);

// 1440 dpi, a letter page of 8.5 x 11 inches, colour, not a printer.
DeviceCaps RecordingCaps();

class RecordingContext final : public DrawContext {
public:
    explicit RecordingContext(const DeviceCaps& caps = RecordingCaps());
    // Measures with `measure` instead of the fixed metrics (for example QtTextMeasure).
    RecordingContext(const DeviceCaps& caps, std::unique_ptr<TextMeasure> measure);
    ~RecordingContext() override;

    const std::vector<DrawOp>& Ops() const { return ops_; }
    std::vector<std::string> Describe() const;
    void Clear() { ops_.clear(); }

protected:
    void DoLine(DcPoint from, DcPoint to) override;
    void DoPolyline(std::span<const DcPoint> points) override;
    void DoPolygon(std::span<const DcPoint> points) override;
    void DoRectangle(const DcRect& r) override;
    void DoEllipse(const DcRect& r) override;
    void DoPie(const DcRect& box, DcPoint start, DcPoint end) override;
    void DoFillRect(const DcRect& r, const DcBrush& brush) override;
    void DoFocusRect(const DcRect& r) override;
    void DoDrawPicture(const DcRect& r, const std::filesystem::path& svgFile) override;
    void DoTextOut(DcPoint at, std::string_view raw, const QString& text) override;
    void DoDrawText(const DcRect& rect, unsigned format, std::string_view raw,
                    const TextBlock& block) override;

private:
    DrawOp& Add(DrawOpKind kind);

    std::unique_ptr<TextMeasure> measure_;
    std::vector<DrawOp> ops_;
};

// A context for a window's client area outside painting (resizing, hit tests): it converts
// and measures exactly as the window's painting context does (Qt's metrics, the layout's
// screen resolution) and only records what is drawn on it.
std::unique_ptr<RecordingContext> MakeClientContext(int widthPx, int heightPx);

}  // namespace tb
