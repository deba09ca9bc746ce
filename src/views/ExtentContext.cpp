#include "views/ExtentContext.h"

#include <algorithm>

namespace tb {

void ExtentContext::Reach(int x, int y) {
    right_ = std::max(right_, x);
    bottom_ = std::min(bottom_, y);
}

void ExtentContext::Reach(const DcRect& r) {
    Reach(std::max(r.left, r.right), std::min(r.top, r.bottom));
}

void ExtentContext::DoLine(DcPoint from, DcPoint to) {
    Reach(from.x, from.y);
    Reach(to.x, to.y);
    PainterContext::DoLine(from, to);
}

void ExtentContext::DoPolyline(std::span<const DcPoint> points) {
    for (const DcPoint& p : points) Reach(p.x, p.y);
    PainterContext::DoPolyline(points);
}

void ExtentContext::DoPolygon(std::span<const DcPoint> points) {
    for (const DcPoint& p : points) Reach(p.x, p.y);
    PainterContext::DoPolygon(points);
}

void ExtentContext::DoRectangle(const DcRect& r) {
    Reach(r);
    PainterContext::DoRectangle(r);
}

void ExtentContext::DoEllipse(const DcRect& r) {
    Reach(r);
    PainterContext::DoEllipse(r);
}

void ExtentContext::DoPie(const DcRect& box, DcPoint start, DcPoint end) {
    Reach(box);
    PainterContext::DoPie(box, start, end);
}

void ExtentContext::DoFillRect(const DcRect& r, const DcBrush& brush) {
    Reach(r);
    PainterContext::DoFillRect(r, brush);
}

void ExtentContext::DoDrawPicture(const DcRect& r, const std::filesystem::path& svgFile) {
    Reach(r);
    PainterContext::DoDrawPicture(r, svgFile);
}

void ExtentContext::DoTextOut(DcPoint at, std::string_view raw, const QString& text) {
    const DcSize size = TextExtent(raw);
    const unsigned ha = TextAlign() & align::kHorizontalMask;
    const int right = ha == align::kRight ? at.x : ha == align::kCenter ? at.x + size.cx / 2
                                                                        : at.x + size.cx;
    // y up: bottom-aligned text lies above its point, a baseline leaves the descent below it.
    // Turned text (axis titles) stays within its own box well enough for a scroll range.
    const unsigned va = TextAlign() & align::kVerticalMask;
    const int lowest = va == align::kBaseline ? at.y - size.cy / 4
                       : va == align::kBottom ? at.y
                                              : at.y - size.cy;
    Reach(right, lowest);
    PainterContext::DoTextOut(at, raw, text);
}

void ExtentContext::DoDrawText(const DcRect& rect, unsigned format, std::string_view raw,
                               const TextBlock& block) {
    Reach(rect);
    PainterContext::DoDrawText(rect, format, raw, block);
}

}  // namespace tb
