#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/DisplayFontSize.h"
#include "shell/HelpContext.h"

namespace tb {
namespace {

struct HelpCase {
    const char* name;
    int task;
    int version;
    bool presentation;
    int context;  // 0: no topic
};

TEST(HelpContext, TheTopicIsTheCommandOfTheCurrentTask) {
    const std::vector<HelpCase> cases = {
        {"menu", 1, 4, false, 32832 + 0x10000},
        {"menu in Exhibra mode", 1, 4, true, 32849 + 0x10000},
        {"univariate", 2, 4, false, 32797 + 0x10000},
        {"univariate in Exhibra mode", 2, 4, true, 32797 + 0x12000},
        {"t test", 10, 4, false, 32819 + 0x10000},
        {"covariance", 25, 4, false, 32868 + 0x10000},
        {"enter data", 14, 4, false, 32801 + 0x10000},
        {"enter data, survey layout", 14, 104, false, 32901 + 0x10000},
        {"list data, survey layout", 15, 104, false, 32902 + 0x10000},
        {"define variables, survey layout", 16, 104, false, 32894 + 0x10000},
        {"define variables, older survey layout", 16, 101, false, 32794 + 0x10000},
        {"recode, survey layout", 17, 104, false, 32833 + 0x10000},
        {"define variables from entry", 18, 4, false, 0},
        {"no task at 23", 23, 4, false, 0},
        {"no task", 0, 4, true, 0},
        {"beyond the table", 26, 4, false, 0},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HelpContext(c.task, c.version, c.presentation), c.context);
    }
}

// Measures like a plain sans serif at 96 dpi: "Wg" 1.15 em high, "W" 0.95 em and "8" 0.55 em
// wide (twips: 20 per point); the dialog font's "8" is 6 x 13 pixels.
class FixedMetrics : public DisplayMetrics {
public:
    FixedMetrics(int w, int h) : w_(w), h_(h) {}
    int ScreenWidthPx() const override { return w_; }
    int ScreenHeightPx() const override { return h_; }
    int DpiX() const override { return 96; }
    int DpiY() const override { return 96; }
    TextExtent DialogText(std::string_view) const override { return {90, 195}; }
    TextExtent ResultText(int points, std::string_view text) const override {
        const int perChar = text == "W" ? 19 : 11;
        return {perChar * points * int(text.size()), 23 * points};
    }

private:
    int w_, h_;
};

struct SizeCase {
    int width, height;
    DisplayMode mode;
    DisplayFontSizes expected;
};

// 640 x 480, normal: room 9600 - 16 * 90 - 180 = 7980 wide, 7200 - 6 * 195 - 180 = 5850
// high. Size 9: 5850 / (207 + 10) = 26 rows, (7980 - 99 * 28) / 171 = 30 columns: fits.
// Size 10: (7980 - 110 * 28) / 190 = 25 columns < 28 (no extra columns below 700 pixels, no
// reduction below 800): 9.
TEST(DisplayFontSize, TheLargestSizeThatFitsTheScreen) {
    const std::vector<SizeCase> cases = {
        {640, 480, DisplayMode::Normal, {9, 9}},
        {640, 480, DisplayMode::Presentation, {16, 14}},
        {800, 600, DisplayMode::Normal, {11, 11}},
        {800, 600, DisplayMode::Presentation, {21, 19}},
        // Wide screens: two less, and in presentation two less again for the second size.
        {1024, 768, DisplayMode::Normal, {13, 13}},
        {1024, 768, DisplayMode::Presentation, {26, 24}},
        {1920, 1080, DisplayMode::Normal, {25, 25}},
        {1920, 1080, DisplayMode::Presentation, {39, 37}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " +
                     std::to_string(int(c.mode)));
        const DisplayFontSizes s = ChooseDisplayFontSize(FixedMetrics(c.width, c.height), c.mode);
        EXPECT_EQ(s.first, c.expected.first);
        EXPECT_EQ(s.second, c.expected.second);
    }
}

// Screens too small for the first size gave 0 or negative sizes; they get the smallest
// readable size instead.
TEST(DisplayFontSize, ScreensTooSmallGetTheSmallestReadableSize) {
    const std::vector<SizeCase> cases = {
        {320, 240, DisplayMode::Normal, {6, 6}},
        {320, 240, DisplayMode::Presentation, {6, 6}},
        {1024, 200, DisplayMode::Normal, {6, 6}},        // wide: 0 - 2
        {1024, 300, DisplayMode::Presentation, {6, 6}},  // -2 and -4
        {1024, 470, DisplayMode::Normal, {8, 8}},        // 10 fits: 10 - 2, kept
        {0, 0, DisplayMode::Normal, {6, 6}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " +
                     std::to_string(int(c.mode)));
        const DisplayFontSizes s = ChooseDisplayFontSize(FixedMetrics(c.width, c.height), c.mode);
        EXPECT_EQ(s.first, c.expected.first);
        EXPECT_EQ(s.second, c.expected.second);
        EXPECT_GE(s.first, kMinDisplayFontSize);
    }
    EXPECT_EQ(ClampDisplayFontSize(7 - 2), kMinDisplayFontSize);
    EXPECT_EQ(ClampDisplayFontSize(12), 12);
}

// Metrics that measure nothing end the search instead of dividing by zero or looping.
TEST(DisplayFontSize, DegenerateMetricsEndTheSearch) {
    struct Empty : FixedMetrics {
        Empty() : FixedMetrics(1024, 768) {}
        TextExtent ResultText(int, std::string_view) const override { return {0, 0}; }
    };
    EXPECT_EQ(ChooseDisplayFontSize(Empty(), DisplayMode::Normal).first, kMinDisplayFontSize);
}

}  // namespace
}  // namespace tb
