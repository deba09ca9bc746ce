/*
 * Fits a wanted window box into a screen area by solving the same one-axis problem twice, across
 * and down, and joining the results. On an axis the length is settled before the start, because
 * the last allowed start depends on it.
 */
#include "platform/WindowFit.h"

#include <algorithm>

namespace tb {
namespace {

struct Span {
    int start;
    int length;
    bool squeezed;
};

// One axis: `before` and `after` are the frame's edges on that axis.
Span FitSpan(int start, int length, int minimum, int before, int after, int areaStart,
             int areaLength) {
    const int room = std::max(1, areaLength - before - after);
    const bool squeezed = minimum > room;
    // The lower bound is capped at `room` because std::clamp needs its low bound no greater than
    // its high one.
    const int fitted = std::clamp(length, std::min(std::max(minimum, 1), room), room);
    const int lastStart = areaStart + areaLength - after - fitted;
    // The near edge is applied last, so it wins.
    start = std::min(start, lastStart);
    start = std::max(start, areaStart + before);
    return {start, fitted, squeezed};
}

}  // namespace

FittedWindow FitWindowToArea(const WindowBox& wanted, int minWidth, int minHeight,
                             const FrameEdges& frame, const WindowBox& area) {
    const Span h =
        FitSpan(wanted.x, wanted.width, minWidth, frame.left, frame.right, area.x, area.width);
    const Span v =
        FitSpan(wanted.y, wanted.height, minHeight, frame.top, frame.bottom, area.y, area.height);
    FittedWindow out;
    out.client = {h.start, v.start, h.length, v.length};
    out.squeezed = h.squeezed || v.squeezed;
    return out;
}

}  // namespace tb
