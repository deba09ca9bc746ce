#include "platform/SpellChecker.h"

#include <hunspell.hxx>

#include <system_error>

#include "platform/Text.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

// Letters of Windows-1252: ASCII, the accented Latin letters 0xC0-0xFF (but the two signs
// among them) and the few letters of 0x80-0x9F.
bool IsLetter(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
    return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E ||
           c == 0x9F;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool IsJoiner(unsigned char c) { return c == '\'' || c == '-' || c == 0x92; }

bool NeedsCheck(std::string_view text, const SpellWord& w) {
    if (w.length < 2) return false;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (w.start > 0 && IsDigit(at(w.start - 1))) return false;
    if (w.start + w.length < text.size() && IsDigit(at(w.start + w.length))) return false;
    bool lower = false;
    for (std::size_t i = w.start; i < w.start + w.length; ++i)
        if ((at(i) >= 'a' && at(i) <= 'z') || at(i) >= 0xDF) lower = true;
    return lower;
}

bool RegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

fs::path WithExtension(fs::path base, const char* ext) {
    base += ext;
    return base;
}

class HunspellChecker final : public SpellChecker {
public:
    HunspellChecker(const fs::path& aff, const fs::path& dic)
        : h_(aff.string().c_str(), dic.string().c_str()) {
        utf8_ = EqualsIgnoreCase(h_.get_dict_encoding(), "UTF-8");
    }
    bool Known(std::string_view word) const override {
        return h_.spell(ToDictionary(word));
    }
    std::vector<std::string> Suggest(std::string_view word) const override {
        std::vector<std::string> out;
        for (const std::string& s : h_.suggest(ToDictionary(word)))
            out.push_back(utf8_ ? Utf8ToCp1252(s) : s);
        return out;
    }

private:
    std::string ToDictionary(std::string_view word) const {
        return utf8_ ? Cp1252ToUtf8(word) : std::string(word);
    }

    mutable Hunspell h_;  // its look-ups are not const, but change nothing we see
    bool utf8_ = false;
};

}  // namespace

std::vector<SpellWord> SplitWords(std::string_view text) {
    std::vector<SpellWord> out;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsLetter(at(i))) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() &&
               (IsLetter(at(i)) ||
                (IsJoiner(at(i)) && i + 1 < text.size() && IsLetter(at(i + 1)))))
            ++i;
        out.push_back({start, i - start});
    }
    return out;
}

std::vector<SpellWord> UnknownWords(const SpellChecker& checker, std::string_view text) {
    std::vector<SpellWord> out;
    for (const SpellWord& w : SplitWords(text))
        if (NeedsCheck(text, w) && !checker.Known(text.substr(w.start, w.length)))
            out.push_back(w);
    return out;
}

std::string ReplaceWord(std::string_view text, const SpellWord& word,
                        std::string_view replacement) {
    std::string out(text.substr(0, word.start));
    out += replacement;
    if (word.start + word.length < text.size()) out += text.substr(word.start + word.length);
    return out;
}

std::unique_ptr<SpellChecker> OpenHunspellDictionary(const fs::path& base, std::string& problem) {
    const fs::path aff = WithExtension(base, ".aff"), dic = WithExtension(base, ".dic");
    if (base.empty() || !RegularFile(aff) || !RegularFile(dic)) {
        problem = "The spelling dictionary " + PathShown(base) + " (.aff and .dic) is not there.";
        return nullptr;
    }
    auto checker = std::make_unique<HunspellChecker>(aff, dic);
    // A dictionary that knows no common word did not load.
    if (!checker->Known("the")) {
        problem = "The spelling dictionary " + PathShown(base) + " cannot be read.";
        return nullptr;
    }
    problem.clear();
    return checker;
}

fs::path FindSpellingDictionary(const fs::path& userFolder, std::string& problem) {
    std::vector<fs::path> candidates;
    if (!userFolder.empty()) candidates.push_back(userFolder / "Spelling" / "en_US");
    candidates.emplace_back("/usr/share/hunspell/en_US");
    for (const fs::path& base : candidates)
        if (RegularFile(WithExtension(base, ".aff")) && RegularFile(WithExtension(base, ".dic"))) {
            problem.clear();
            return base;
        }
    problem =
        "Spell checking is off: no English spelling dictionary is installed "
        "(the hunspell-en-us package).";
    return {};
}

}  // namespace tb
