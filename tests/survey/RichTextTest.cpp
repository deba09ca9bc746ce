// The rich-text codec of survey texts: the stored body, reading back, the plain-text wrap, the
// length limit and bytes above 127. Each plain text is also checked against the store's own
// RtfToPlainText, which the codebook and the plain form use.
#include <gtest/gtest.h>

#include "datastore/RtfText.h"
#include "platform/RecordingReporter.h"
#include "survey/RichText.h"

namespace tb::test {

namespace {

RichRun MakeRun(std::string text, bool b = false, bool i = false, bool u = false, int hp = 17) {
    RichRun r;
    r.text = std::move(text);
    r.bold = b;
    r.italic = i;
    r.underline = u;
    r.halfPoints = hp;
    return r;
}

struct CodecCase {
    const char* name;
    RichText runs;
    const char* body;   // the stored body, literally
    const char* plain;  // its plain text
};

std::vector<CodecCase> Cases() {
    return {
        {"plain", {MakeRun("How old are you?")}, "\\deflang1033\\pard\\plain\\f0\\fs17 How old are you?\\par ",
         "How old are you?"},
        {"part bold",
         {MakeRun("Rate "), MakeRun("this", true), MakeRun(" item")},
         "\\deflang1033\\pard\\plain\\f0\\fs17 Rate \\b this\\b0  item\\par ", "Rate this item"},
        {"italic underline large",
         {MakeRun("A", false, true, true, 25), MakeRun("b")},
         "\\deflang1033\\pard\\plain\\f0\\fs25 \\i\\ul A\\i0\\ul0\\fs17 b\\par ", "Ab"},
        {"tab and paragraphs",
         {MakeRun("1\tYes\nNo")},
         "\\deflang1033\\pard\\plain\\f0\\fs17 1\\tab Yes\\par\r\nNo\\par ", "1Yes\r\nNo"},
        {"escaped",
         {MakeRun("a\\b{c}")},
         "\\deflang1033\\pard\\plain\\f0\\fs17 a\\\\b\\{c\\}\\par ", "a\\b{c}"},
        {"bytes above 127",
         {MakeRun("caf\xe9 \x80 \xff")},
         "\\deflang1033\\pard\\plain\\f0\\fs17 caf\\'e9 \\'80 \\'ff\\par ", "caf\xe9 \x80 \xff"},
        {"medium bold digit after size",
         {MakeRun("5 points", true, false, false, 19)},
         "\\deflang1033\\pard\\plain\\f0\\fs19 \\b 5 points\\par ", "5 points"},
        // The form's own size: the start words carry it, no size word follows them.
        {"medium plain",
         {MakeRun("Which class are you in?", false, false, false, 19)},
         "\\deflang1033\\pard\\plain\\f0\\fs19 Which class are you in?\\par ",
         "Which class are you in?"},
    };
}

}  // namespace

TEST(RichTextCodec, StoredBodyReadsBackAndItsPlainTextIsTheStoresPlainText) {
    for (const CodecCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string full = WriteRichText(c.runs);
        EXPECT_EQ(full.rfind(kRtfHeader, 0), 0u);
        RecordingReporter rep;
        std::string body = "old";
        ASSERT_TRUE(TakeRichBody(full, body, rep));
        EXPECT_TRUE(rep.Empty());
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(body.rfind("\\deflang", 0), 0u);
        EXPECT_EQ(body.find("{\\rtf1"), std::string::npos);
        EXPECT_NE(body.back(), '}');
        // Header + body + "}" reads back to the same runs, and so does the whole text.
        EXPECT_EQ(ReadRichText(std::string(kRtfHeader) + body + "}"), NormalizeRuns(c.runs));
        EXPECT_EQ(ReadRichText(full), NormalizeRuns(c.runs));
        EXPECT_EQ(ReadRichText(WrapStoredText(body)), NormalizeRuns(c.runs));
        std::string plain = body;
        RtfToPlainText(plain);
        EXPECT_EQ(plain, c.plain);
    }
}

TEST(RichTextCodec, PlainTextIsWrappedInTheDefaultFont) {
    struct Wrap {
        const char* stored;
        const char* shown;  // without the header and the final "}"
        const char* text;   // what the editor shows
    };
    const std::vector<Wrap> cases = {
        {"Age", "\\deflang1033\\pard\\plain\\f0\\fs17 Age\\par", "Age"},
        {"x {y}\\z", "\\deflang1033\\pard\\plain\\f0\\fs17 x \\{y\\}\\\\z\\par", "x {y}\\z"},
        {"one\r\ntwo", "\\deflang1033\\pard\\plain\\f0\\fs17 one\\par\r\ntwo\\par", "one\ntwo"},
        {"\xe9t\xe9", "\\deflang1033\\pard\\plain\\f0\\fs17 \xe9t\xe9\\par", "\xe9t\xe9"},
        // A stored body is shown as it is.
        {"\\deflang1033\\pard\\plain\\f0\\fs17 \\b B\\b0 \\par ",
         "\\deflang1033\\pard\\plain\\f0\\fs17 \\b B\\b0 \\par ", "B"},
    };
    for (const Wrap& w : cases) {
        SCOPED_TRACE(w.stored);
        const std::string full = WrapStoredText(w.stored);
        EXPECT_EQ(full, std::string(kRtfHeader) + w.shown + "}");
        const RichText runs = ReadRichText(full);
        EXPECT_EQ(RunsText(runs), w.text);
        for (const RichRun& r : runs) EXPECT_EQ(r.halfPoints, 17);  // 8.5 points
    }
    EXPECT_EQ(WrapStoredText(""), "");
    EXPECT_TRUE(ReadRichText(WrapStoredText("")).empty());
}

TEST(RichTextCodec, OverTheLimitIsRefusedAndTheOldTextKept) {
    // Formats alternating per character: each "X" costs 7 characters of bold words.
    RichText runs;
    for (int i = 0; i < 1000; ++i) runs.push_back(MakeRun("X", i % 2 == 0));
    const std::string full = WriteRichText(runs);
    ASSERT_GT(full.size(), kRichTextMost);
    RecordingReporter rep;
    std::string body = "\\deflang1033 old", whole = "kept";
    EXPECT_FALSE(TakeRichBody(full, body, rep));
    EXPECT_FALSE(TakeFullRich(full, whole, rep));
    EXPECT_EQ(body, "\\deflang1033 old");
    EXPECT_EQ(whole, "kept");
    EXPECT_EQ(rep.Texts(), (std::vector<std::string>{kTooManyFormatCodes, kTooManyFormatCodes}));

    // Exactly 3800 characters pass.
    std::string edge = std::string(kRtfHeader) + "\\deflang1033 ";
    edge += std::string(kRichTextMost - edge.size() - 1, 'a') + "}";
    ASSERT_EQ(edge.size(), kRichTextMost);
    rep.Clear();
    EXPECT_TRUE(TakeRichBody(edge, body, rep));
    EXPECT_TRUE(rep.Empty());
    EXPECT_EQ(body.size(), kRichTextMost - std::string(kRtfHeader).size() - 1);
}

TEST(RichTextCodec, BodyStartsAtLangWhenThereIsNoDeflangAndOtherWritersAreRead) {
    RecordingReporter rep;
    std::string body;
    ASSERT_TRUE(TakeRichBody("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\lang1036 Oui\\par }", body, rep));
    EXPECT_EQ(body, "\\lang1036 Oui\\par ");
    ASSERT_TRUE(TakeRichBody("no words}", body, rep));
    EXPECT_EQ(body, "no words");

    // A word processor's document: tables, ignorable groups, \ulnone, \plain, \u with a
    // stand-in, \~, an explicit \b1 and a line break within the paragraph (\line).
    const char* other =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\*\\generator Writer 1.0;}\\viewkind4\\uc1\\pard\\cf1\\f0\\fs20 "
        "\\b1 Bold\\b0 , \\ul under\\ulnone , \\u233?t\\u8364?~x\\~y\\plain\\fs20  plain\\line "
        "Yes\\line No\\par\r\n}";
    const RichText runs = ReadRichText(other);
    EXPECT_EQ(RunsText(runs), "Bold, under, \xe9t?~x\xa0y plain\nYes\nNo");

    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0], MakeRun("Bold", true, false, false, 20));
    EXPECT_EQ(runs[1], MakeRun(", ", false, false, false, 20));
    EXPECT_EQ(runs[2], MakeRun("under", false, false, true, 20));
}

TEST(RichTextCodec, SizesAndTheirIndexes) {
    // The three sizes are written as the editor's writer does (twips / 10) and each is
    // reported back as its own index.
    EXPECT_EQ(SizeIndexHalfPoints(0), 16);
    EXPECT_EQ(SizeIndexHalfPoints(1), 19);
    EXPECT_EQ(SizeIndexHalfPoints(2), 25);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SizeIndexOfHalfPoints(SizeIndexHalfPoints(i)), i);
    EXPECT_EQ(SizeIndexOfHalfPoints(17), 0);  // the plain-text font counts as Small
    EXPECT_EQ(SizeIndexOfHalfPoints(18), 0);
    EXPECT_EQ(SizeIndexOfHalfPoints(24), 1);
    EXPECT_EQ(SizeIndexOfHalfPoints(40), 2);
}

}  // namespace tb::test
