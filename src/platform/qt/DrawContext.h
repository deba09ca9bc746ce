// The device context every view, grid and graph draws through. It keeps the current mapping
// (pixels, or twips with y upwards), origins, pen, brush, font, colours, alignment and clip,
// converts between logical and device units itself (text is never drawn through a mirrored
// transform), lays out word-wrapped text, and hands each drawing call to a back end: the
// painter one draws on screens, images, printers and pictures; the recording one keeps the
// calls as a list for tests.
//
// Texts are Windows-1252 bytes, as the program stores them. Coordinates are logical units of
// the current mapping; sizes and metrics are positive magnitudes.
#pragma once

#include "platform/qt/DrawTypes.h"

#include <filesystem>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

class QString;

namespace tb {

class TextMeasure;
struct TextBlock;

class DrawContext {
public:
    virtual ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    const DeviceCaps& Caps() const { return caps_; }
    bool IsPrinting() const { return caps_.printing; }

    // --- Mapping. Device = (logical - window origin) x scale + viewport origin; in twips the
    // scale is dpi / 1440 and y turns over. Conversions round to the nearest unit.
    MapMode SetMapMode(MapMode mode);
    MapMode GetMapMode() const { return s_.mapMode; }
    DcPoint SetWindowOrg(int x, int y);  // logical; returns the previous origin
    DcPoint OffsetWindowOrg(int dx, int dy);
    DcPoint WindowOrg() const { return s_.windowOrg; }
    DcPoint SetViewportOrg(int x, int y);  // device
    DcPoint ViewportOrg() const { return s_.viewportOrg; }

    DcPoint LogicalToDevice(DcPoint p) const;
    DcPoint DeviceToLogical(DcPoint p) const;
    DcRect LogicalToDevice(const DcRect& r) const;
    DcRect DeviceToLogical(const DcRect& r) const;
    DcSize LogicalToDeviceSize(DcSize s) const;
    DcSize DeviceToLogicalSize(DcSize s) const;
    // Logical width of one device pixel, at least 1.
    int OnePixel() const;

    // --- Drawing state; each setter returns what it replaces.
    DcPen SelectPen(const DcPen& pen);
    DcBrush SelectBrush(const DcBrush& brush);
    DcFont SelectFont(const DcFont& font);
    const DcPen& Pen() const { return s_.pen; }
    const DcBrush& Brush() const { return s_.brush; }
    const DcFont& Font() const { return s_.font; }
    DcColor SetTextColor(DcColor c);
    DcColor SetBkColor(DcColor c);
    BkMode SetBkMode(BkMode mode);
    unsigned SetTextAlign(unsigned alignFlags);  // align:: values
    DcColor TextColor() const { return s_.textColor; }
    DcColor BkColor() const { return s_.bkColor; }
    BkMode GetBkMode() const { return s_.bkMode; }
    unsigned TextAlign() const { return s_.textAlign; }

    // A font of that many tenths of a point on this device, in the current mapping.
    DcFont PointFont(int tenthsOfPoint, std::string_view face = "Arial", int weight = 400) const;

    // Saves the whole state (mapping, objects, colours, clip, position); Restore takes back
    // the last saved one.
    void Save();
    void Restore();

    // --- Clipping, kept in device units (a later change of mapping does not move it).
    void IntersectClipRect(const DcRect& r);
    void ResetClip();
    // The clip rectangle, or the whole device, in logical units.
    DcRect ClipBox() const;

    // --- Lines and shapes in the selected pen (outline) and brush (fill).
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    DcPoint CurrentPosition() const { return s_.position; }
    void Line(int x1, int y1, int x2, int y2);
    void Polyline(std::span<const DcPoint> points);
    void Polyline(std::initializer_list<DcPoint> points);
    void Polygon(std::span<const DcPoint> points);  // alternate filling
    void Polygon(std::initializer_list<DcPoint> points);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const DcRect& r);
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const DcRect& r);
    // A pie slice of the ellipse in `box` from the ray through `start` counter-clockwise (as
    // seen on the device) to the ray through `end`.
    void Pie(const DcRect& box, DcPoint start, DcPoint end);
    // Fills without outline.
    void FillRect(const DcRect& r, const DcBrush& brush);
    void FillSolidRect(const DcRect& r, DcColor c);
    // The dotted focus outline; drawn twice it vanishes on raster devices.
    void FocusRect(const DcRect& r);
    // An SVG picture stretched to fill `r`; a file that cannot be read draws nothing.
    void DrawPicture(const DcRect& r, const std::filesystem::path& svgFile);

    // --- Text in the selected font and text colour; an opaque background mode fills behind
    // it in the background colour.
    void TextOut(int x, int y, std::string_view text);
    // Draws into `rect` with textfmt:: flags and returns the height used (a positive
    // magnitude, in logical units). With kCalcRect nothing is drawn: `rect` gets the right
    // edge of the widest line and the bottom of the last line. Without kNoClip the text is
    // clipped to `rect`. An empty text uses no height.
    int DrawText(std::string_view text, DcRect& rect, unsigned format);
    // Width and height of one line of text in the selected font.
    DcSize TextExtent(std::string_view text) const;
    DcTextMetrics TextMetrics() const;

protected:
    struct State {
        MapMode mapMode = MapMode::Pixels;
        DcPoint windowOrg;
        DcPoint viewportOrg;
        DcPen pen;
        DcBrush brush;
        DcFont font;
        DcColor textColor = colors::kBlack;
        DcColor bkColor = colors::kWhite;
        BkMode bkMode = BkMode::Opaque;
        unsigned textAlign = align::kLeft | align::kTop;
        bool clipped = false;
        DcRect clipDevice;  // device pixels, left/top inclusive, right/bottom exclusive
        DcPoint position;
    };

    explicit DrawContext(const DeviceCaps& caps);
    void SetMeasure(TextMeasure* measure) { measure_ = measure; }
    const State& CurrentState() const { return s_; }
    TextMeasure& Measure() const { return *measure_; }

    // Unrounded device coordinates, for back ends.
    double DeviceX(double x) const;
    double DeviceY(double y) const;
    // The selected font's height in device pixels (sign as DcFont::height, never 0).
    double DeviceFontHeight() const;

    // Back end. Coordinates are logical, as the caller gave them; the state is current.
    virtual void DoLine(DcPoint from, DcPoint to) = 0;
    virtual void DoPolyline(std::span<const DcPoint> points) = 0;
    virtual void DoPolygon(std::span<const DcPoint> points) = 0;
    virtual void DoRectangle(const DcRect& r) = 0;
    virtual void DoEllipse(const DcRect& r) = 0;
    virtual void DoPie(const DcRect& box, DcPoint start, DcPoint end) = 0;
    virtual void DoFillRect(const DcRect& r, const DcBrush& brush) = 0;
    virtual void DoFocusRect(const DcRect& r) = 0;
    virtual void DoDrawPicture(const DcRect& r, const std::filesystem::path& svgFile) = 0;
    virtual void DoTextOut(DcPoint at, std::string_view raw, const QString& text) = 0;
    virtual void DoDrawText(const DcRect& rect, unsigned format, std::string_view raw,
                            const TextBlock& block) = 0;
    virtual void ClipChanged() {}

private:
    double ScaleX() const;
    double ScaleY() const;  // negative in twips

    DeviceCaps caps_;
    State s_;
    std::vector<State> saved_;
    TextMeasure* measure_ = nullptr;
};

}  // namespace tb
