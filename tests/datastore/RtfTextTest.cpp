#include <gtest/gtest.h>

#include "datastore/RtfText.h"

namespace tb {
namespace {

TEST(RtfText, RichBodiesBecomePlainText) {
    struct Case {
        const char* body;
        std::string plain;
    };
    const Case cases[] = {
        {"\\b Hello \\b0 world\\par", "Hello world"},
        // Bodies as the description editor stores them: from \deflang to before the last brace.
        {"\\deflang1033\\pard\\plain\\f2\\fs20 Age of the respondent\\par ",
         "Age of the respondent"},
        {"\\deflang1033\\pard\\plain\\f3\\fs20\\b Household\\plain\\f3\\fs20  income\\par ",
         "Household income"},
        {"\\deflang1033\\pard\\qc\\plain\\f2\\fs24\\i\\b Bold italic\\plain\\f2\\fs24\\par ",
         "Bold italic"},
        {"\\deflang1033\\pard\\plain\\f2\\fs20\\ul Note:\\ul0  see \\strike page\\par ",
         "Note: see page"},
        {"\\deflang1033\\pard\\plain\\f2\\fs20 H\\dn6 2\\up0 O levels\\par ", "H2O levels"},
        // The prefix of an attached graphic goes with the characters it counts.
        {"\\{9}photo.bmp\\pard\\plain\\f2\\fs20 Which picture?\\par ", "Which picture?"},
        // Every control word goes with the space that ends it, known or not.
        {"\\lang1033\\f0\\fs17 Hello", "Hello"},
        {"\\deflang1033\\pard\\plain\\f0\\fs17 \\fs19 Which class are you in?\\par ",
         "Which class are you in?"},
        {"\\deflang1033\\pard\\plain\\f0\\fs17 \\fs19\\b Rate\\b0  this\\par ", "Rate this"},
        {"\\cf1\\highlight2 Red\\cf0  text", "Red text"},
        {"\\fs19.5 and \\li-360 minus", ".5 and minus"},
        {"hard\\~space, hard\\_hyphen, soft\\-hyphen", "hard space, hard-hyphen, softhyphen"},
        // Escaped characters: backslash, braces and a Windows-1252 byte.
        {"C:\\\\data\\\\{x\\} costs \\'80 5", "C:\\data\\{x} costs \x80 5"},
        // A line or paragraph break inside the text is a line break; one that ends the text,
        // or stands before a stored line break, adds nothing.
        {"Yes\\line No", "Yes\r\nNo"},
        {"\\deflang1033\\pard\\plain\\f0\\fs17 Yes\\line\\b No\\b0\\par ", "Yes\r\nNo"},
        {"One\\par Two\\par\r\nThree\\line\nFour\\par", "One\r\nTwo\r\nThree\nFour"},
        {"Last\\line", "Last"},
        {"\\linex3 not a break", "not a break"},
        {"{Braces} stay", "{Braces} stay"},
        {"trailing \\", "trailing "},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::string text = c.body;
        RtfToPlainText(text);
        EXPECT_EQ(text, c.plain);
    }
}

TEST(RtfText, StripMarkedText) {
    struct Case {
        std::string text, stripped;
    };
    const Case cases[] = {
        {"Keep \x10hidden part\x11this", "Keep this"},
        {"One\x10"
         "a\x11 two \x10"
         "b\x11three",
         "One two three"},
        {"Open \x10to the end", "Open "},
        {"Codes\x01\x05 gone\x06, caf\xe9 too", "Codes gone\x06, caf too"},
        {"Plain", "Plain"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        StripMarkedText(text);
        EXPECT_EQ(text, c.stripped);
    }
}

TEST(RtfText, SplitPrefixedText) {
    struct Case {
        std::string text, first, rest;
    };
    const Case cases[] = {
        {"\\{9}photo.bmpWhich one?", "photo.bmp", "Which one?"},
        {"\\{20}short", "short", ""},
        {"\\{0}rest", "", "rest"},
        {"\\{99999999999999999999}x", "x", ""},
        {"\\{x}not a prefix", "", "\\{x}not a prefix"},
        {"\\{}empty", "", "\\{}empty"},
        {"\\{12", "", "\\{12"},
        {"plain", "", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string first = "old", rest = "old";
        SplitPrefixedText(c.text, first, rest);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(rest, c.rest);
    }
}

}  // namespace
}  // namespace tb
