// The display as ChooseDisplayFontSize measures it: the screen's size and resolution from
// the screen metrics in force, and texts measured with Qt's metrics of the mapped faces.
#pragma once

#include "shell/DisplayFontSize.h"

namespace tb {

class QtDisplayMetrics final : public DisplayMetrics {
public:
    QtDisplayMetrics();
    int ScreenWidthPx() const override { return widthPx_; }
    int ScreenHeightPx() const override { return heightPx_; }
    int DpiX() const override { return dpiX_; }
    int DpiY() const override { return dpiY_; }
    TextExtent DialogText(std::string_view text) const override;
    TextExtent ResultText(int points, std::string_view text) const override;

private:
    TextExtent Measure(const char* face, int points, std::string_view text) const;

    int widthPx_;
    int heightPx_;
    int dpiX_;
    int dpiY_;
};

}  // namespace tb
