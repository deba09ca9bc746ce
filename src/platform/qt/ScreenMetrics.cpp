/*
 * Builds device descriptions for the screen, a client area or an image from a resolution and a
 * pixel size. The screen variants take their resolution from CurrentScreenMetrics, which prefers a
 * process-wide injected value to the real display; an image brings its own dpi and ignores that
 * value. ScopedScreenMetrics sets the injected value and puts the earlier one back, so nested
 * scopes must end in reverse order.
 */
#include "platform/qt/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <optional>

namespace tb {
namespace {

std::optional<ScreenMetrics>& Injected() {
    static std::optional<ScreenMetrics> injected;
    return injected;
}

// 1920 px at 96 dpi give 508 mm, and 1080 px give 285.75, rounded to 286; dpi must not be 0.
int PixelsToMm(int px, int dpi) { return static_cast<int>(std::lround(px * 25.4 / dpi)); }

}  // namespace

ScreenMetrics CurrentScreenMetrics() {
    if (Injected()) return *Injected();
    ScreenMetrics m;
    // A plain QCoreApplication has no screens to query, hence the cast.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect g = screen->geometry();
            if (g.width() > 0 && g.height() > 0) {
                m.widthPx = g.width();
                m.heightPx = g.height();
            }
        }
    }
    return m;
}

ScopedScreenMetrics::ScopedScreenMetrics(const ScreenMetrics& metrics)
    : hadPrevious_(Injected().has_value()), previous_(Injected().value_or(ScreenMetrics{})) {
    Injected() = metrics;
}

ScopedScreenMetrics::~ScopedScreenMetrics() {
    if (hadPrevious_)
        Injected() = previous_;
    else
        Injected().reset();
}

DeviceCaps ScreenCaps() {
    const ScreenMetrics m = CurrentScreenMetrics();
    return ScreenCaps(m.widthPx, m.heightPx);
}

DeviceCaps ScreenCaps(int widthPx, int heightPx) {
    const ScreenMetrics m = CurrentScreenMetrics();
    DeviceCaps c;
    c.dpiX = m.dpiX;
    c.dpiY = m.dpiY;
    c.widthPx = widthPx;
    c.heightPx = heightPx;
    c.widthMm = PixelsToMm(widthPx, m.dpiX);
    c.heightMm = PixelsToMm(heightPx, m.dpiY);
    c.color = true;
    c.printing = false;
    return c;
}

DeviceCaps RasterCaps(int widthPx, int heightPx, int dpi) {
    DeviceCaps c;
    c.dpiX = c.dpiY = dpi;
    c.widthPx = widthPx;
    c.heightPx = heightPx;
    c.widthMm = PixelsToMm(widthPx, dpi);
    c.heightMm = PixelsToMm(heightPx, dpi);
    return c;
}

}  // namespace tb
