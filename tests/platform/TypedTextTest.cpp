// Typed text on its way to be stored as Windows-1252: the bytes, the characters refused, the
// message that names them, and message texts that carry such characters to the message box.
#include "platform/RecordingReporter.h"
#include "platform/Text.h"
#include "platform/TypedText.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tb {
namespace {

std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Texts typed in several scripts, with the bytes and refused characters computed apart by
// typed_text_cases.py (Python's Windows-1252 codec; its output beside it).
TEST(TypedText, BytesAndRefusedCharactersAsTheCodePageHasThem) {
    std::ifstream in(test::SourceDir() / "tests/platform/typed_text_cases.txt");
    ASSERT_TRUE(in) << "typed_text_cases.txt";
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        const std::size_t a = line.find('|'), b = line.find('|', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        const std::string utf8 = FromHex(line.substr(0, a));
        SCOPED_TRACE(utf8);
        std::vector<char32_t> lacking;
        for (std::size_t s = b + 1; s < line.size();) {
            std::size_t e = line.find(',', s);
            if (e == std::string::npos) e = line.size();
            lacking.push_back(static_cast<char32_t>(std::stoul(line.substr(s, e - s), nullptr, 16)));
            s = e + 1;
        }
        const TypedText t = TypedFromUtf8(utf8);
        EXPECT_EQ(t.bytes, FromHex(line.substr(a + 1, b - a - 1)));
        EXPECT_EQ(t.lacking, lacking);
        EXPECT_EQ(t.Storable(), lacking.empty());
        // What can be stored reads back as typed.
        if (t.Storable()) {
            EXPECT_EQ(Cp1252ToUtf8(t.bytes), utf8);
        }
        ++count;
    }
    EXPECT_GE(count, 14);
    // A malformed sequence is no character of the code page either.
    const TypedText broken = TypedFromUtf8("a\xC3");
    EXPECT_EQ(broken.bytes, "a?");
    EXPECT_EQ(broken.lacking, std::vector<char32_t>{0xFFFD});
}

// Composition as typed and imported texts have it, against composed_text_cases.py (Python's
// unicodedata): letters and accents written apart join, compatibility characters the code
// page holds ("m\u00b2", "\u00bd", "\u2122", "\u00b5g") stay as written, and a run of more
// than 30 marks after a letter keeps its first 30, however long it is.
TEST(ComposedText, ComposesCanonicallyAndBoundsRunsOfMarks) {
    std::ifstream in(test::SourceDir() / "tests/platform/composed_text_cases.txt");
    ASSERT_TRUE(in) << "composed_text_cases.txt";
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        for (std::size_t s = 0;;) {
            const std::size_t e = line.find('|', s);
            f.push_back(line.substr(s, e == std::string::npos ? e : e - s));
            if (e == std::string::npos) break;
            s = e + 1;
        }
        ASSERT_EQ(f.size(), 7u) << line;
        std::string text = FromHex(f[0]);
        const std::string unit = FromHex(f[1]);
        for (int k = std::stoi(f[2]); k > 0; --k) text += unit;
        text += FromHex(f[3]);
        SCOPED_TRACE(f[0] + "|" + f[1] + " x" + f[2]);
        DroppedMarks dropped;
        const std::string composed = ComposedUtf8(text, &dropped);
        EXPECT_EQ(composed, FromHex(f[4]));
        EXPECT_EQ(dropped.count, std::stoll(f[5]));
        EXPECT_EQ(dropped.at.empty(), dropped.count == 0);
        EXPECT_EQ(IsComposedUtf8(text), composed == text);
        // Typed, the composed text is stored as the code page has it; a text that lost marks
        // is refused still (the code page holds no mark), never stored changed.
        const TypedText typed = TypedFromUtf8(composed);
        EXPECT_EQ(typed.bytes, FromHex(f[6]));
        if (dropped.count > 0) {
            EXPECT_FALSE(typed.Storable());
        }
        ++count;
    }
    EXPECT_GE(count, 11);
}

// The message names up to five characters, else four and how many more; a character that
// shows as nothing (a joining mark, a zero-width space) is named by its number.
TEST(TypedText, MessageNamesTheRefusedCharacters) {
    const std::string why = ": texts hold Western European letters (Windows-1252) only. ";
    const struct {
        std::vector<char32_t> lacking;
        std::string named;  // UTF-8, as the message box shows it
    } cases[] = {
        {{0x159}, "the letter \u0159" + why + "Please replace it."},
        {{0x159, 0x10D}, "the letters \u0159 and \u010d" + why + "Please replace them."},
        {{0x39D, 0x3AF, 0x3BA, 0x3BF, 0x3C2},
         "the letters \u039d, \u03af, \u03ba, \u03bf and \u03c2" + why + "Please replace them."},
        {{0x41C, 0x43E, 0x441, 0x43A, 0x432, 0x430},
         "the letters \u041c, \u043e, \u0441, \u043a and 2 more" + why + "Please replace them."},
        {{0x200B}, "the letter U+200B" + why + "Please replace it."},
        {{0x301, 0x1F600}, "the letters U+0301 and \U0001F600" + why + "Please replace them."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const std::string message = UnstorableLettersMessage(c.lacking);
        EXPECT_EQ(MessageTextToUtf8(message), "Tabulor cannot store " + c.named);
    }
}

// Told once through the reporter, and only when something is refused.
TEST(TypedText, CheckStorableTellsOnlyARefusal) {
    RecordingReporter rec;
    ScopedReporter scope(rec);
    EXPECT_TRUE(CheckStorable(TypedFromUtf8("Zo\u00eb")));
    EXPECT_TRUE(rec.Empty());
    EXPECT_FALSE(CheckStorable(TypedFromUtf8("Dvo\u0159\u00e1k")));
    ASSERT_EQ(rec.Texts().size(), 1u);
    EXPECT_EQ(rec.Last(), UnstorableLettersMessage({0x159}));
}

// A message stays Windows-1252: the code page's own letters as its bytes, any other character
// as a mark that reads back as that character. Bytes that only look like a mark stay bytes.
TEST(MessageText, CarriesCharactersTheCodePageLacks) {
    const struct {
        const char* name;
        std::string utf8;
        std::string message;  // Utf8ToMessageText
    } cases[] = {
        {"code page only", "Zo\u00eb \u20ac", "Zo\xEB \x80"},
        {"Greek", "\u039d\u03af", "\x81U+039D\x8D\x81U+03AF\x8D"},
        {"beyond 16 bits", "\U0001F600!", "\x81U+1F600\x8D!"},
        {"malformed", "a\xFFz", "a?z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToMessageText(c.utf8), c.message);
        if (std::string(c.name) != "malformed") {
            EXPECT_EQ(MessageTextToUtf8(c.message), c.utf8);
        }
    }
    const struct {
        const char* name;
        std::string message;
        std::string utf8;  // MessageTextToUtf8
    } bytes[] = {
        {"a lone 0x81", "x\x81y", "x\u0081y"},
        {"too few digits", "\x81U+12\x8D", "\u0081U+12\u008D"},
        {"beyond Unicode", "\x81U+110000\x8D", "\u0081U+110000\u008D"},
        {"a surrogate", "\x81U+D800\x8D", "\u0081U+D800\u008D"},
        {"unclosed", "\x81U+0159", "\u0081U+0159"},
    };
    for (const auto& c : bytes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageTextToUtf8(c.message), c.utf8);
    }
}

// A path in a message shows every character as the file system names it.
TEST(MessageText, PathsShowAsTheFileSystemNamesThem) {
    const std::filesystem::path path = "/data/\u039d\u03af\u03ba\u03bf\u03c2/Zo\u00eb.tb4";
    EXPECT_EQ(MessageTextToUtf8(PathText(path)),
              "\"/data/\u039d\u03af\u03ba\u03bf\u03c2/Zo\u00eb.tb4\"");
    EXPECT_EQ(PathText("/data/Zo\u00eb.tb4"), "\"/data/Zo\xEB.tb4\"");
}

}  // namespace
}  // namespace tb
