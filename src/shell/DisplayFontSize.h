// The text sizes of result views on screen, chosen so that a view of the usual rows and
// columns fits the screen: larger in Exhibra mode.
#pragma once

#include <string_view>

namespace tb {

// Width and height of a text, in twips (1,440 per inch).
struct TextExtent {
    int width = 0;
    int height = 0;
};

// What the choice reads of the display: the program measures with the screen and Qt's font
// metrics, tests with fixed numbers.
class DisplayMetrics {
public:
    virtual ~DisplayMetrics() = default;
    virtual int ScreenWidthPx() const = 0;
    virtual int ScreenHeightPx() const = 0;
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // The text in the 8-point dialog font ("MS Sans Serif").
    virtual TextExtent DialogText(std::string_view text) const = 0;
    // The text in the result font ("Arial", normal weight) of `points` points.
    virtual TextExtent ResultText(int points, std::string_view text) const = 0;
};

enum class DisplayMode { Normal = 1, Presentation = 2 };

struct DisplayFontSizes {
    int first = 0;   // points
    int second = 0;  // points
};

// The smallest size the choice gives: callers that make a size smaller clamp it again.
inline constexpr int kMinDisplayFontSize = 6;
inline int ClampDisplayFontSize(int points) {
    return points < kMinDisplayFontSize ? kMinDisplayFontSize : points;
}

DisplayFontSizes ChooseDisplayFontSize(const DisplayMetrics& metrics, DisplayMode mode);

}  // namespace tb
