/*
 * Records drawing calls as a list of operations instead of painting them, and turns each into a
 * line of text that can be compared. The Do... methods receive a call's geometry, and Add stores
 * it together with the pen, brush, font and colours in force at that moment. Describe later prints
 * the parts that matter for each kind of operation, using the small formatters at the top. A
 * changed word or order in those formatters changes the text of every operation that uses them.
 */
#include "platform/qt/RecordingContext.h"

#include "platform/CNumber.h"
#include "platform/qt/ScreenMetrics.h"
#include "platform/qt/TextMeasure.h"

namespace tb {
namespace {

std::string Pt(DcPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string Corners(const DcRect& r) { return Pt({r.left, r.top}) + " " + Pt({r.right, r.bottom}); }

std::string Hex(DcColor c) { return CFormat("#%02x%02x%02x", c.r, c.g, c.b); }

// The names are indexed by the numeric value of PenStyle, so their order must follow the enum. A
// solid red pen of width 1 gives "pen(solid 1 #ff0000)"; a null pen leaves out width and colour,
// which have no effect.
std::string PenText(const DcPen& p) {
    static const char* const names[] = {"solid", "dash", "dot", "dashdot", "null"};
    if (p.style == PenStyle::Null) return "pen(null)";
    return std::string("pen(") + names[static_cast<int>(p.style)] + " " + std::to_string(p.width) +
           " " + Hex(p.color) + ")";
}

std::string BrushText(const DcBrush& b) {
    if (b.style == BrushStyle::Null) return "brush(null)";
    return "brush(" + Hex(b.color) + ")";
}

// Escapement, italic and underline appear only when set, so a plain font stays short: "font(Arial
// -12 400)".
std::string FontText(const DcFont& f) {
    std::string s =
        "font(" + f.face + " " + std::to_string(f.height) + " " + std::to_string(f.weight);
    if (f.escapement) s += " esc " + std::to_string(f.escapement);
    if (f.italic) s += " italic";
    if (f.underline) s += " underline";
    return s + ")";
}

// Escapes quotes, backslashes and control characters so that a text stays on one line with clear
// ends. The unsigned type matters: as negative values, bytes from 0x80 up would pass the test for
// control characters and be escaped too.
std::string Quoted(const std::string& text) {
    std::string s = "\"";
    for (unsigned char c : text) {
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n";
        else if (c == '\t')
            s += "\\t";
        else if (c == '"' || c == '\\')
            s += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20)
            s += CFormat("\\x%02x", c);
        else
            s += static_cast<char>(c);
    }
    return s + "\"";
}

// Each direction is compared as a whole value under its mask, not bit by bit. Left and top are
// what remains when no other value matches, so flags with neither part set give "align(left top)".
std::string AlignText(unsigned a) {
    const unsigned h = a & align::kHorizontalMask, v = a & align::kVerticalMask;
    std::string s = h == align::kRight ? "right" : h == align::kCenter ? "center" : "left";
    s += v == align::kBottom ? " bottom" : v == align::kBaseline ? " baseline" : " top";
    return "align(" + s + ")";
}

// Lists the flags in table order, whatever order the caller combined them in: word break with
// centring gives "fmt(center wordbreak)". "left" stands for no listed flag at all, so a
// single-line text without centring reads "fmt(singleline)".
std::string FormatText(unsigned f) {
    static const struct {
        unsigned flag;
        const char* name;
    } names[] = {{textfmt::kCenter, "center"},         {textfmt::kRight, "right"},
                 {textfmt::kVCenter, "vcenter"},       {textfmt::kBottom, "bottom"},
                 {textfmt::kWordBreak, "wordbreak"},   {textfmt::kSingleLine, "singleline"},
                 {textfmt::kExpandTabs, "expandtabs"}, {textfmt::kNoClip, "noclip"},
                 {textfmt::kNoPrefix, "noprefix"}};
    std::string s;
    for (const auto& n : names) {
        if (!(f & n.flag)) continue;
        if (!s.empty()) s += " ";
        s += n.name;
    }
    return "fmt(" + (s.empty() ? std::string("left") : s) + ")";
}

std::string TextState(const DrawOp& op) {
    std::string s = FontText(op.font) + " color(" + Hex(op.textColor) + ")";
    // The background colour is printed for opaque text alone, since transparent text does not use
    // it.
    if (op.bkMode == BkMode::Opaque) s += " bk(" + Hex(op.bkColor) + ")";
    return s;
}

std::string PointList(const std::vector<DcPoint>& pts) {
    std::string s;
    for (DcPoint p : pts) s += " " + Pt(p);
    return s;
}

}  // namespace

// A pie needs two entries in points and a TextOut one, as the Do... methods store them; an
// operation built by hand must do the same. flags is read as an alignment for TextOut and as a
// format for DrawText.
std::string Describe(const DrawOp& op) {
    switch (op.kind) {
    case DrawOpKind::Line: return "line" + PointList(op.points) + " " + PenText(op.pen);
    case DrawOpKind::Polyline: return "polyline" + PointList(op.points) + " " + PenText(op.pen);
    case DrawOpKind::Polygon:
        return "polygon" + PointList(op.points) + " " + PenText(op.pen) + " " + BrushText(op.brush);
    case DrawOpKind::Rectangle:
        return "rect " + Corners(op.rect) + " " + PenText(op.pen) + " " + BrushText(op.brush);
    case DrawOpKind::Ellipse:
        return "ellipse " + Corners(op.rect) + " " + PenText(op.pen) + " " + BrushText(op.brush);
    case DrawOpKind::Pie:
        return "pie " + Corners(op.rect) + " from " + Pt(op.points[0]) + " to " + Pt(op.points[1]) +
               " " + PenText(op.pen) + " " + BrushText(op.brush);
    case DrawOpKind::FillRect: return "fill " + Corners(op.rect) + " " + BrushText(op.brush);
    case DrawOpKind::FocusRect: return "focus " + Corners(op.rect);
    case DrawOpKind::Picture: return "picture " + Corners(op.rect) + " " + Quoted(op.text);
    case DrawOpKind::TextOut:
        return "text " + Pt(op.points[0]) + " " + Quoted(op.text) + " " + AlignText(op.flags) +
               " " + TextState(op);
    case DrawOpKind::DrawText:
        return "drawtext " + Corners(op.rect) + " " + Quoted(op.text) + " " + FormatText(op.flags) +
               " " + TextState(op);
    }
    return "?";
}

// A US letter page at 1440 dots per inch: 8.5 x 1440 = 12240 and 11 x 1440 = 15840 pixels. One
// pixel is thus a twentieth of a point. The millimetres are rounded, from 215.9 to 216 and from
// 279.4 to 279.
DeviceCaps RecordingCaps() {
    DeviceCaps c;
    c.dpiX = c.dpiY = 1440;
    c.widthPx = 12240;
    c.heightPx = 15840;
    c.widthMm = 216;
    c.heightMm = 279;
    return c;
}

RecordingContext::RecordingContext(const DeviceCaps& caps)
    : RecordingContext(caps, std::make_unique<FixedTextMeasure>()) {}

RecordingContext::RecordingContext(const DeviceCaps& caps, std::unique_ptr<TextMeasure> measure)
    : DrawContext(caps), measure_(std::move(measure)) {
    // Done in the body because the base class is constructed before measure_ exists. The pointer
    // must come from measure_, as the parameter is empty after the move.
    SetMeasure(measure_.get());
}

RecordingContext::~RecordingContext() = default;

std::vector<std::string> RecordingContext::Describe() const {
    std::vector<std::string> out;
    out.reserve(ops_.size());
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    for (const DrawOp& op : ops_) out.push_back(tb::Describe(op));
    return out;
}

// Copies the state, so later changes of pen or font leave recorded operations as they were. Fill
// in the returned reference before the next Add, which may move the entries as the list grows.
DrawOp& RecordingContext::Add(DrawOpKind kind) {
    const State& s = CurrentState();
    DrawOp& op = ops_.emplace_back();
    op.kind = kind;
    op.pen = s.pen;
    op.brush = s.brush;
    op.font = s.font;
    op.textColor = s.textColor;
    op.bkColor = s.bkColor;
    op.bkMode = s.bkMode;
    return op;
}

void RecordingContext::DoLine(DcPoint from, DcPoint to) {
    Add(DrawOpKind::Line).points = {from, to};
}

void RecordingContext::DoPolyline(std::span<const DcPoint> points) {
    // The points are copied, since a span does not keep the caller's array alive.
    Add(DrawOpKind::Polyline).points.assign(points.begin(), points.end());
}

void RecordingContext::DoPolygon(std::span<const DcPoint> points) {
    Add(DrawOpKind::Polygon).points.assign(points.begin(), points.end());
}

void RecordingContext::DoRectangle(const DcRect& r) { Add(DrawOpKind::Rectangle).rect = r; }

void RecordingContext::DoEllipse(const DcRect& r) { Add(DrawOpKind::Ellipse).rect = r; }

void RecordingContext::DoPie(const DcRect& box, DcPoint start, DcPoint end) {
    DrawOp& op = Add(DrawOpKind::Pie);
    op.rect = box;
    op.points = {start, end};
}

void RecordingContext::DoFillRect(const DcRect& r, const DcBrush& brush) {
    DrawOp& op = Add(DrawOpKind::FillRect);
    op.rect = r;
    // Replaces the selected brush that Add stored, because a fill uses the brush passed with the
    // call.
    op.brush = brush;
}

void RecordingContext::DoFocusRect(const DcRect& r) { Add(DrawOpKind::FocusRect).rect = r; }

void RecordingContext::DoDrawPicture(const DcRect& r, const std::filesystem::path& svgFile) {
    DrawOp& op = Add(DrawOpKind::Picture);
    op.rect = r;
    // Keeps the file name without its folder, so the description does not depend on where the
    // pictures lie.
    op.text = svgFile.filename().string();
}

// Stores the bytes as the caller passed them, not the converted QString. The alignment comes from
// the current state, whereas DoDrawText is given its format with the call.
void RecordingContext::DoTextOut(DcPoint at, std::string_view raw, const QString&) {
    DrawOp& op = Add(DrawOpKind::TextOut);
    op.points = {at};
    op.text = std::string(raw);
    op.flags = CurrentState().textAlign;
}

void RecordingContext::DoDrawText(const DcRect& rect, unsigned format, std::string_view raw,
                                  const TextBlock&) {
    DrawOp& op = Add(DrawOpKind::DrawText);
    op.rect = rect;
    op.text = std::string(raw);
    op.flags = format;
}

// Measures text with QtTextMeasure and takes its capabilities from ScreenCaps, unlike the
// one-argument constructor, which uses FixedTextMeasure.
std::unique_ptr<RecordingContext> MakeClientContext(int widthPx, int heightPx) {
    return std::make_unique<RecordingContext>(ScreenCaps(widthPx, heightPx),
                                              std::make_unique<QtTextMeasure>(nullptr));
}

}  // namespace tb
