#include "platform/TypedText.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include <algorithm>
#include <new>

#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr std::size_t kNamedAtMost = 5;

// Characters that show as nothing, or only on a neighbour (joining marks, spaces, format and
// control characters, variation selectors, private use): named by their number instead.
bool ShownByNumber(char32_t cp) {
    constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x0080, 0x009F},   {0x0300, 0x036F},   {0x115F, 0x1160},   {0x1680, 0x1680},
        {0x180B, 0x180F},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x2000, 0x200F},
        {0x2028, 0x202F},   {0x205F, 0x206F},   {0x20D0, 0x20FF},   {0x3000, 0x3000},
        {0x3164, 0x3164},   {0xE000, 0xF8FF},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},
        {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0xE0000, 0xE0FFF},
        {0xF0000, 0x10FFFF},
    };
    return std::any_of(std::begin(kRanges), std::end(kRanges),
                       [cp](const auto& r) { return cp >= r.first && cp <= r.second; });
}

std::string Named(char32_t cp) {
    const std::string mark = MessageMark(cp);
    return ShownByNumber(cp) ? mark.substr(1, mark.size() - 2) : mark;
}

// ICU's composition; its data are built into the library, so only a failure to allocate can
// keep it from being had.
const icu::Normalizer2& Composer() {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(error);
    if (U_FAILURE(error) || nfc == nullptr) throw std::bad_alloc();
    return *nfc;
}

// The canonical decomposition, to tell a character that joins the one before it: its
// decomposition begins with a mark (a combining class other than 0).
const icu::Normalizer2& Decomposer() {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(error);
    if (U_FAILURE(error) || nfd == nullptr) throw std::bad_alloc();
    return *nfd;
}

// Calls `mark(at, length, run)` for each character that joins the one before it, `run` being
// its place in its run (from 1), and stops early when `mark` returns false. Characters below
// U+0300 begin or continue no run; malformed bytes end one.
template <class Mark>
void ForEachMark(std::string_view utf8, Mark mark) {
    const icu::Normalizer2& nfd = Decomposer();
    int run = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // Below U+0300 (or a byte inside a character): no mark.
        if (const auto b = static_cast<unsigned char>(utf8[i]); b < 0xCC) {
            if (b < 0x80 || b >= 0xC0) run = 0;
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = DecodeUtf8(utf8, i, cp);
        const bool joins = !(n == 1 && cp == 0xFFFD) && cp >= 0x300 &&
                           !nfd.hasBoundaryBefore(static_cast<UChar32>(cp));
        run = joins ? run + 1 : 0;
        if (joins && !mark(i, n, run)) return;
        i += n;
    }
}

// The text less the marks beyond kMostMarksInARow in a row; `kept` holds it when any is dropped.
std::string_view WithinMarkLimit(std::string_view utf8, std::string& kept, DroppedMarks* dropped) {
    std::size_t copied = 0;
    ForEachMark(utf8, [&](std::size_t at, std::size_t length, int run) {
        if (run <= kMostMarksInARow) return true;
        if (kept.empty()) kept.reserve(utf8.size());
        kept.append(utf8.substr(copied, at - copied));
        copied = at + length;
        if (dropped) {
            if (run == kMostMarksInARow + 1 && dropped->at.size() < 3) dropped->at.push_back(at);
            ++dropped->count;
        }
        return true;
    });
    if (copied == 0) return utf8;
    kept.append(utf8.substr(copied));
    return kept;
}

// ICU takes lengths of 32 bits; the texts composed here (a typed text, an imported file of at
// most a data set's size) stay below.
icu::StringPiece Piece(std::string_view s) {
    if (s.size() > static_cast<std::size_t>(INT32_MAX)) throw std::bad_alloc();
    return {s.data(), static_cast<int32_t>(s.size())};
}

}  // namespace

bool JoinsTheOneBefore(char32_t cp) {
    return cp >= 0x300 && cp <= 0x10FFFF &&
           !Decomposer().hasBoundaryBefore(static_cast<UChar32>(cp));
}

std::string ComposedUtf8(std::string_view utf8, DroppedMarks* dropped) {
    std::string kept;
    utf8 = WithinMarkLimit(utf8, kept, dropped);
    std::string out;
    out.reserve(utf8.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode error = U_ZERO_ERROR;
    Composer().normalizeUTF8(0, Piece(utf8), sink, nullptr, error);
    if (U_FAILURE(error)) throw std::bad_alloc();
    return out;
}

bool IsComposedUtf8(std::string_view utf8) {
    // A run beyond the limit is cut first, before ICU weighs it (as slowly as it composes it).
    bool withinLimit = true;
    ForEachMark(utf8, [&](std::size_t, std::size_t, int run) {
        withinLimit = run <= kMostMarksInARow;
        return withinLimit;
    });
    if (!withinLimit) return false;
    UErrorCode error = U_ZERO_ERROR;
    const bool composed = Composer().isNormalizedUTF8(Piece(utf8), error) != 0;
    return U_SUCCESS(error) && composed;
}

TypedText TypedFromUtf8(std::string_view utf8) {
    TypedText out;
    out.bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(utf8, i, cp);
        const int byte = len == 1 && cp == 0xFFFD ? -1 : UnicodeToCp1252(cp);
        if (byte >= 0) {
            out.bytes.push_back(static_cast<char>(byte));
        } else {
            out.bytes.push_back('?');
            if (std::find(out.lacking.begin(), out.lacking.end(), cp) == out.lacking.end())
                out.lacking.push_back(cp);
        }
        i += len;
    }
    return out;
}

std::string UnstorableLettersMessage(const std::vector<char32_t>& lacking) {
    const std::size_t n = lacking.size();
    const std::size_t named = n <= kNamedAtMost ? n : kNamedAtMost - 1;
    std::string list;
    for (std::size_t k = 0; k < named; ++k) {
        if (k > 0) list += k + 1 == n ? " and " : ", ";
        list += Named(lacking[k]);
    }
    if (named < n) list += CFormat(" and %d more", static_cast<int>(n - named));
    return std::string("Tabulor cannot store the ") + (n == 1 ? "letter " : "letters ") + list +
           ": texts hold Western European letters (Windows-1252) only. Please replace " +
           (n == 1 ? "it." : "them.");
}

bool CheckStorable(const TypedText& typed) {
    if (typed.Storable()) return true;
    ReportMessage(UnstorableLettersMessage(typed.lacking));
    return false;
}

}  // namespace tb
