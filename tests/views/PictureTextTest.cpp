/*
 * Checks how a text is broken into lines for a rectangle: at line ends, at blanks, inside long
 * words and at the rectangle's bottom. WrapPictureText asks a callback how many characters fit and
 * returns the signed height used, negative when y grows upwards. Its lines are offsets into the
 * text, which must therefore stay alive while they are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "views/PictureText.h"

namespace tb {
namespace {

// Every character 10 units wide.
int FixedFit(std::string_view line, int width) {
    return std::min(static_cast<int>(line.size()), width / 10);
}

struct Wrapped {
    std::vector<std::string> lines;
    std::vector<int> ys;
    int height = 0;
};

// A rectangle in twips (y up) of `width` units (wrap width 1.35 x (width + 1)).
Wrapped Wrap(std::string_view text, int width, int bottom = -100000) {
    std::vector<PictureLine> lines;
    Wrapped w;
    // The default bottom lies so far down that no line is dropped for lack of height.
    w.height = WrapPictureText(text, 0, 0, width, bottom, 100, FixedFit, lines);
    for (const PictureLine& l : lines) {
        w.lines.emplace_back(text.substr(l.start, l.length));
        w.ys.push_back(l.y);
    }
    return w;
}

TEST(PictureTextTest, Wrapping) {
    struct Case {
        const char* name;
        std::string text;
        int width;  // 73 wide: wrap width 99, 9 characters fit
        std::vector<std::string> lines;
        int height;
    };
    // Heights count 100 a line, including an empty line that yields no entry: "ab", nothing, "cd"
    // gives -300. A final line feed adds no further line.
    const Case cases[] = {
        {"one short line", "abc", 73, {"abc"}, -100},
        {"CR LF CR LF leaves one empty line", "ab\r\n\r\ncd", 73, {"ab", "cd"}, -300},
        {"lone line feeds", "ab\ncd\n", 73, {"ab", "cd"}, -200},
        {"wrapped at the last blank", "one two three", 73, {"one two", "three"}, -200},
        {"blank right after the fitting part", "abcdefghi jk", 73, {"abcdefghi", "jk"}, -200},
        {"word longer than the line is cut inside",
         "abcdefghijklmno",
         73,
         {"abcdefghi", "jklmno"},
         -200},
        {"leading blank does not count", " abcdefghijk", 73, {" abcdefgh", "ijk"}, -200},
        {"cut before the last fitting blank, then blanks skipped",
         "abcd    efghijklm",
         73,
         {"abcd   ", "efghijklm"},
         -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Wrapped w = Wrap(c.text, c.width);
        EXPECT_EQ(w.lines, c.lines);
        EXPECT_EQ(w.height, c.height);
    }
}

TEST(PictureTextTest, LongLineIsCutEvery251CharactersEvenWhenMoreFit) {
    const std::string text(300, 'x');
    // The width would hold thousands of characters, so only the 251 limit can cause the break: 251
    // + 49 = 300.
    const Wrapped w = Wrap(text, 100000);
    ASSERT_EQ(w.lines.size(), 2u);
    EXPECT_EQ(w.lines[0].size(), 251u);
    EXPECT_EQ(w.lines[1].size(), 49u);
}

TEST(PictureTextTest, LinesBelowTheBottomAreLeftOut) {
    // The third line would reach from -200 to -300, past -250, so it is dropped whole and not
    // counted in the height.
    const Wrapped w = Wrap("a\r\nb\r\nc\r\nd", 73, -250);
    EXPECT_EQ(w.lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(w.ys, (std::vector<int>{0, -100}));
    EXPECT_EQ(w.height, -200);
    // y growing downwards.
    std::vector<PictureLine> lines;
    EXPECT_EQ(WrapPictureText("a\nb", 0, 0, 73, 150, 100, FixedFit, lines), 100);
    EXPECT_EQ(lines.size(), 1u);
    // The vector still holds a line from the call before; an empty text must clear it.
    EXPECT_EQ(WrapPictureText("", 0, 0, 73, -1000, 100, FixedFit, lines), 0);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace tb
