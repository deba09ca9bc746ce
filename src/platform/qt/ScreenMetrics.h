// The display as the layout sees it. Layout decisions that depend on the screen (page sizes
// of graphs, printed grid proportions) use a fixed 96 dpi, whatever the platform reports, so
// that the program lays out the same on every display and in tests; tests may inject other
// values.
#pragma once

#include "platform/qt/DrawTypes.h"

namespace tb {

struct ScreenMetrics {
    int dpiX = 96;
    int dpiY = 96;
    int widthPx = 1920;
    int heightPx = 1080;
};

// The metrics in force: the injected ones, else 96 dpi and the primary screen's size in
// device-independent pixels (1920 x 1080 when there is no screen).
ScreenMetrics CurrentScreenMetrics();

// Injects metrics for the lifetime of the scope.
class ScopedScreenMetrics {
public:
    explicit ScopedScreenMetrics(const ScreenMetrics& metrics);
    ~ScopedScreenMetrics();
    ScopedScreenMetrics(const ScopedScreenMetrics&) = delete;
    ScopedScreenMetrics& operator=(const ScopedScreenMetrics&) = delete;

private:
    bool hadPrevious_;
    ScreenMetrics previous_;
};

// The whole display ("DISPLAY"): resolution, size in pixels and millimetres.
DeviceCaps ScreenCaps();
// A window's client area of the given size on the display.
DeviceCaps ScreenCaps(int widthPx, int heightPx);
// An image or other raster device of that size at a chosen resolution.
DeviceCaps RasterCaps(int widthPx, int heightPx, int dpi);

}  // namespace tb
