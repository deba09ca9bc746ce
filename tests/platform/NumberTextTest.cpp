/*
 * Checks text and number conversions against exact expected strings: Windows-1252 to UTF-8 and
 * back, ASCII case folding, trimming, padding, and number formatting and parsing. Some number
 * checks run in a callback under a comma-decimal locale, since the C library's separator follows
 * the locale while these functions must keep the point.
 */
#include "platform/CNumber.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    // An int counter, because an unsigned char would wrap at 255 and never end the loop; NUL is
    // left out.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
    // Appended to a buffer, what it held stays in front.
    std::string buffer = "x";
    AppendCp1252AsUtf8(buffer, all);
    EXPECT_EQ(buffer, "x" + utf8);
}

TEST(Cp1252, KnownCharacters) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x80, "\u20AC"}, {0x85, "\u2026"}, {0x93, "\u201C"}, {0x96, "\u2013"},
        {0x9F, "\u0178"}, {0xA0, "\u00A0"}, {0xE9, "\u00E9"}, {0xFF, "\u00FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), std::string(1, static_cast<char>(c.byte)));
    }
    // Characters outside the code page, and broken sequences, become the replacement.
    EXPECT_EQ(Utf8ToCp1252("a\u4E2Db"), "a?b");
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");
    // 0xFF can never begin a UTF-8 sequence, so it alone is replaced and the z after it survives.
    EXPECT_EQ(Utf8ToCp1252("\xFFz", '_'), "_z");
}

TEST(Text, AsciiOnlyCaseFoldingAndTrims) {
    EXPECT_TRUE(EqualsIgnoreCase("Undefined", "UNDEFINED"));
    EXPECT_FALSE(EqualsIgnoreCase("\xE9", "\xC9"));  // é and É are not folded
    EXPECT_EQ(TrimRight("ab  "), "ab");
    EXPECT_EQ(Trim("  ab "), "ab");
    // PadTo sets the length both ways: it adds two blanks here and cuts three characters below.
    EXPECT_EQ(PadTo("abc", 5), "abc  ");
    EXPECT_EQ(PadTo("abcdef", 3), "abc");
}

void CheckNumbersInCurrentLocale() {
    // The C library itself now writes a comma...
    char buf[32];
    // Proves the comma locale is really in force; without it the checks below could pass under a
    // point locale.
    std::snprintf(buf, sizeof buf, "%.2f", 1.5);
    EXPECT_STREQ(buf, "1,50");
    // ...but ours never does.
    EXPECT_EQ(FormatFixed(1.5, 2), "1.50");
    EXPECT_EQ(FormatExponent(12345.678, 3), "1.235e+04");
    // "-2.250" has six characters, so width 8 puts two blanks before it.
    EXPECT_EQ(CFormat("%8.3f|%d", -2.25, 7), "  -2.250|7");
    EXPECT_EQ(ParseDouble("2.5"), 2.5);
    EXPECT_FALSE(ParseDouble("2,5").has_value());
}

TEST(CNumber, FormattingIgnoresCommaLocale) {
    ASSERT_TRUE(test::WithCommaLocale(&CheckNumbersInCurrentLocale))
        << "no comma-decimal locale on this machine (scripts/install-deps makes de_DE.UTF-8)";
}

TEST(CNumber, Parsing) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"  42 ", true, 42}, {"-1.5e3", true, -1500}, {"+7", true, 7}, {"", false, 0},
        {"1.2.3", false, 0}, {"abc", false, 0},       {"3x", false, 0}, {".5", true, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = ParseDouble(c.text);
        EXPECT_EQ(v.has_value(), c.ok);
        // EXPECT_EQ does not stop the test, so an empty result must be kept from the dereference.
        if (c.ok && v) {
            EXPECT_DOUBLE_EQ(*v, c.value);
        }
    }
    EXPECT_EQ(ParseInteger("-32763"), -32763);
    EXPECT_FALSE(ParseInteger("1.0").has_value());
    std::size_t used = 0;
    // The count includes the leading blanks: two, plus four for "12.5".
    EXPECT_DOUBLE_EQ(ParseDoublePrefix("  12.5abc", &used), 12.5);
    EXPECT_EQ(used, 6u);
    // With no number found, the 6 left from the call before must be overwritten by 0.
    ParseDoublePrefix("abc", &used);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(FormatShortest(0.1), "0.1");
}

}  // namespace
}  // namespace tb
