// Spelling: the words of a text, which of them are checked, and the system's English Hunspell
// dictionary behind the interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/SpellChecker.h"
#include "support/TestSupport.h"

namespace tb {
namespace {

// A dictionary of a few words, so the rules of which words are checked show on their own.
class Words final : public SpellChecker {
public:
    explicit Words(std::set<std::string> known) : known_(std::move(known)) {}
    bool Known(std::string_view w) const override { return known_.count(std::string(w)) > 0; }
    std::vector<std::string> Suggest(std::string_view) const override { return {}; }

private:
    std::set<std::string> known_;
};

std::vector<std::string> Texts(std::string_view text, const std::vector<SpellWord>& words) {
    std::vector<std::string> out;
    for (const SpellWord& w : words) out.emplace_back(text.substr(w.start, w.length));
    return out;
}

TEST(SpellWords, SplitAndChecked) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> words, unknown;
    } cases[] = {
        {"plain", "the cat, teh dog.", {"the", "cat", "teh", "dog"}, {"teh"}},
        {"apostrophe and hyphen inside", "don't well-known 'quoted'",
         {"don't", "well-known", "quoted"}, {"don't", "well-known", "quoted"}},
        {"accented letters of the code page", "caf\xE9 na\xEFve", {"caf\xE9", "na\xEFve"},
         {"caf\xE9", "na\xEFve"}},
        {"one letter, capitals and codes are not checked", "a INCOME Q12a 3rd x",
         {"a", "INCOME", "Q", "a", "rd", "x"}, {}},
        {"signs among the accented range end a word", "ab\xD7" "cd", {"ab", "cd"}, {"ab", "cd"}},
        {"empty", "", {}, {}},
    };
    const Words dictionary({"the", "cat", "dog"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Texts(c.text, SplitWords(c.text)), c.words);
        EXPECT_EQ(Texts(c.text, UnknownWords(dictionary, c.text)), c.unknown);
    }
}

TEST(SpellWords, ReplaceWordKeepsTheRest) {
    const std::string text = "teh cat sat";
    EXPECT_EQ(ReplaceWord(text, {0, 3}, "the"), "the cat sat");
    EXPECT_EQ(ReplaceWord(text, {8, 3}, "stood"), "teh cat stood");
}

// The English dictionary of the system (the hunspell-en-us package).
TEST(HunspellDictionary, MarksAndSuggests) {
    std::string problem;
    const std::filesystem::path base = FindSpellingDictionary({}, problem);
    if (base.empty()) GTEST_SKIP() << problem;
    auto checker = OpenHunspellDictionary(base, problem);
    ASSERT_NE(checker, nullptr) << problem;
    EXPECT_TRUE(checker->Known("the"));
    EXPECT_FALSE(checker->Known("teh"));
    const std::vector<std::string> s = checker->Suggest("teh");
    EXPECT_NE(std::find(s.begin(), s.end(), "the"), s.end());
    // Windows-1252 bytes reach a UTF-8 dictionary as their letters.
    const std::vector<std::string> cafe = checker->Suggest("caf\xE9");
    EXPECT_NE(std::find(cafe.begin(), cafe.end(), "cafe"), cafe.end());
    const std::string text = "Teh survey was held in 1990 by the INSTITUTE.";
    EXPECT_EQ(Texts(text, UnknownWords(*checker, text)), std::vector<std::string>{"Teh"});
}

// The words of a text reach a dictionary in its own encoding: accented words it holds are
// known, and its suggestions come back as Windows-1252. (The system's English dictionary holds
// no accented word at all, so it offers "Zoe" for "Zoë" whatever the encoding; a dictionary of
// our own shows the difference.)
TEST(HunspellDictionary, AccentedWordsReachTheDictionaryInItsEncoding) {
    const struct {
        const char* encoding;
        std::string words;       // "Zoë" and "Brontë" in that encoding
        std::string tryLetters;  // the letters suggestions are tried with, "ë" among them
    } rows[] = {
        {"UTF-8", "Zo\xC3\xAB\nBront\xC3\xAB\n", "e\xC3\xABo"},
        {"ISO8859-1", "Zo\xEB\nBront\xEB\n", "e\xEBo"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.encoding);
        const test::ScratchDir dir;
        std::ofstream(dir / "xx.aff", std::ios::binary)
            << "SET " << row.encoding << "\nTRY " << row.tryLetters << "\n";
        std::ofstream(dir / "xx.dic", std::ios::binary) << "5\nthe\nlit\nZoo\n" << row.words;
        std::string problem;
        const auto checker = OpenHunspellDictionary(dir / "xx", problem);
        ASSERT_NE(checker, nullptr) << problem;
        EXPECT_TRUE(checker->Known("Zo\xEB"));
        EXPECT_TRUE(checker->Known("Bront\xEB"));
        EXPECT_FALSE(checker->Known("Zoe"));
        const std::string text = "Zo\xEB lit Bront\xEB";
        EXPECT_TRUE(UnknownWords(*checker, text).empty());
        const std::vector<std::string> s = checker->Suggest("Zoe");
        EXPECT_NE(std::find(s.begin(), s.end(), "Zo\xEB"), s.end());
    }
}

TEST(HunspellDictionary, AMissingDictionarySaysWhy) {
    std::string problem;
    EXPECT_EQ(OpenHunspellDictionary("/nonexistent/en_XX", problem), nullptr);
    EXPECT_EQ(problem, "The spelling dictionary /nonexistent/en_XX (.aff and .dic) is not there.");
}

}  // namespace
}  // namespace tb
