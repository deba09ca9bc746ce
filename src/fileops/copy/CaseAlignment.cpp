/*
 * Lines up the cases of two files by the values of one variable in each, and words the notes that
 * tell the user how the pairing went. A column is read into memory, MatchCaseValues pairs equal
 * values and overwrites the paired ones with a mark, and the note functions work from the
 * resulting CaseMatch. Anything that needs a paired value must therefore be read before the match.
 * BuildCaseMap finally turns pairs into destination places. Columns, matches and maps are indexed
 * by case number from 1 with element 0 unused, while `order` lists start at 0.
 */
#include "fileops/copy/CaseAlignment.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "datastore/CaseReaders.h"
#include "datastore/DataSetFile.h"
#include "platform/CNumber.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "stats/IndexSort.h"

namespace tb {

namespace {

constexpr int kOpenText = static_cast<int>(StorageKind::OpenText);
constexpr int kDate = static_cast<int>(StorageKind::DateText);
constexpr char kMatchedMark = 5;
// A paired number is overwritten with this marker so that it never pairs again.
constexpr float kMatchedNumber = std::bit_cast<float>(0x5B6A7AA6u);

// Returns false in either case, so a check can report and refuse in one statement; with `show`
// false it refuses silently.
bool Fail(bool show, const char* text, const char* caption) {
    if (show) CurrentReporter().Show(text, caption, MsgIcon::Warning, MsgButtons::Ok);
    return false;
}

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for the negative values a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A number's key: equal numbers have equal keys (0 and -0 alike); a NaN equals nothing.
template <class T>
std::optional<T> NumberKey(T v) {
    // Only a NaN differs from itself; without a key it takes no part in the pairing.
    if (v != v) return std::nullopt;
    return v == 0 ? T(0) : v;
}

// Whether value k holds nothing: a text of blanks or a missing number.
bool HoldsNothing(const MatchColumn& c, int k) {
    // The same split holds throughout: kinds up to 3 live in `floats`, kind 4 in `doubles`, the
    // rest in `texts`.
    if (c.info.kind <= 3) return c.floats[static_cast<std::size_t>(k)] == kMissing;
    if (c.info.kind == 4) return c.doubles[static_cast<std::size_t>(k)] == kMissingD;
    return c.Text(k).find_first_not_of(' ') == std::string::npos;
}

// The value as a message shows it, with the blanks that pad a text cut from its end.
std::string Shown(const MatchColumn& c, int k) {
    if (c.info.kind <= 3) return FormatShortest(c.floats[static_cast<std::size_t>(k)]);
    if (c.info.kind == 4) return FormatShortest(c.doubles[static_cast<std::size_t>(k)]);
    std::string text = c.Text(k);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Pairs equal keys: each source value (in case order) takes the first destination case of an
// equal key that is still free, as a scan of the destination column would. Counts, as it goes,
// the values (blanks and missing values aside) that stand more than once in either column, in
// the order first met, the source's before the destination's. Each value is keyed once.
template <class Key, class KeyOf>
void PairByKey(int n, int m, KeyOf keyOf, CaseMatch& out, MatchColumn& s, MatchColumn& d) {
    struct Slot {
        std::vector<int> free;  // destination cases, ascending
        // Index into `free` of the next case to hand out; the cases before it are taken.
        std::size_t next = 0;
        long first = -1;  // where first met: source case i as i, destination case j as n + j
        // How often the value stands in each column. Blanks and missing values are not counted, so
        // their slot keeps 0 in both.
        int inSource = 0, inDestination = 0;
    };
    std::unordered_map<Key, Slot> slots;
    slots.reserve(static_cast<std::size_t>(std::max(m, 0)) + 1);
    // The destination goes first, so each list of free cases is complete and ascending before any
    // source case asks for one.
    for (int j = 1; j <= m; ++j) {
        const auto key = keyOf(d, j);
        if (!key) continue;
        Slot& slot = slots[*key];
        slot.free.push_back(j);
        // A blank is already in the free list at this point: it can be paired, but it is not
        // reported as repeated.
        if (HoldsNothing(d, j)) continue;
        // Adding n puts destination finds after all source finds: with 10 source cases,
        // destination case 3 is held as 13.
        if (slot.inDestination++ == 0) slot.first = static_cast<long>(n) + j;
    }
    std::vector<std::pair<int, int>> pairs;
    for (int i = 1; i <= n; ++i) {
        const auto key = keyOf(s, i);
        if (!key) continue;
        auto it = slots.find(*key);
        // A source value unknown to the destination still gets a slot, without free cases, so that
        // its repeats can be counted.
        if (it == slots.end()) {
            if (!HoldsNothing(s, i))
                it = slots.try_emplace(*key).first;
            else
                continue;
        }
        Slot& slot = it->second;
        // The first source case replaces a place noted from the destination, so a value found in
        // both files is shown as the source has it.
        if (!HoldsNothing(s, i) && slot.inSource++ == 0) slot.first = i;
        // All equal destination cases are taken, and this source case stays unpaired with 0 in
        // `match`.
        if (slot.next >= slot.free.size()) continue;
        // For source A, A, B and destination B, A: source case 1 takes destination case 2, case 2
        // finds nothing left, and case 3 takes case 1.
        const int j = slot.free[slot.next++];
        out.match[static_cast<std::size_t>(i)] = j;
        ++out.matched;
        pairs.emplace_back(i, j);
    }
    // The repeated values as the first file holding them has them, read before the pairs are
    // marked.
    std::vector<std::pair<long, RepeatedValue>> found;
    // The map has no useful order of its own, so each find carries its first place and the list is
    // sorted by it afterwards.
    for (const auto& [key, slot] : slots) {
        if (slot.inSource <= 1 && slot.inDestination <= 1) continue;
        const bool inSource = slot.first <= n;
        const int k = static_cast<int>(inSource ? slot.first : slot.first - n);
        found.push_back(
            {slot.first, {Shown(inSource ? s : d, k), slot.inSource, slot.inDestination}});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : found) out.repeated.push_back(std::move(f.second));
    for (const auto& [i, j] : pairs) {
        s.MarkMatched(i);
        d.MarkMatched(j);
    }
}

// At most this many cases or values are named in one message; the rest are counted.
constexpr std::size_t kMostNamed = 32;

}  // namespace

// Tells whether two variables can be compared at all. Open texts are refused outright; `show`
// decides whether the reason is displayed.
bool CheckMatchTypes(const VarInfo& source, const VarInfo& destination, bool show) {
    const int s = source.kind, d = destination.kind;
    if (s == kOpenText || d == kOpenText)
        return Fail(show, alignmsg::kVariableLength, alignmsg::kVariableLengthCaption);
    // Kinds up to 3 may be mixed, since they are all read as floats. Any other kind needs the same
    // kind on both sides: 1 with 3 passes, 3 with 4 does not.
    if (s != d && (s > 3 || d > 3))
        return Fail(show, alignmsg::kDifferentKinds, alignmsg::kDifferentTypesCaption);
    // Formats 1 and 2 go together because DateTextToSortable brings both to one form. Other
    // formats must be equal: 3 with 3 passes, 1 with 3 does not.
    if (s == kDate && d == kDate) {
        const int a = source.numCategories, b = destination.numCategories;
        const bool twoDigitOrFour = (a == 1 || a == 2) && (b == 1 || b == 2);
        if (!twoDigitOrFour && a != b)
            return Fail(show, alignmsg::kDifferentDates, alignmsg::kDifferentDatesCaption);
    }
    return true;
}

// Rewrites dates of format 1 or 2 in place, year first, so that they compare equal across the two
// formats and sort by year. "03/04/1998" and "03/04/98" both become "19980304". Other kinds and
// formats are left alone, with false as the result.
bool DateTextToSortable(int count, const VarInfo& info, std::vector<char>& texts) {
    const int format = info.numCategories;
    if (info.kind != kDate || (format != 1 && format != 2)) return false;
    // One byte more than the width for the closing zero. The texts must be laid out with this
    // stride, value 1 starting one stride in.
    const std::size_t stride = static_cast<std::size_t>(info.width) + 1;
    for (int k = 1; k <= count; ++k) {
        char* v = texts.data() + static_cast<std::size_t>(k) * stride;
        // The length is bounded by the stride, so a text without a closing zero is not read past
        // its own place.
        const std::size_t length = strnlen(v, stride);
        char out[9] = {};
        // An empty value (a zero byte first) or a blank one stays empty.
        const bool value = v[0] != 0 && v[0] != ' ' && length >= (format == 1 ? 10u : 8u);
        // A text too short for its format also ends up empty: "3/4/98" has 6 characters where
        // format 2 needs 8.
        if (value) {
            if (format == 1)
                std::memcpy(out, v + 6, 4);
            else
                out[0] = '1', out[1] = '9', out[2] = v[6], out[3] = v[7];
            out[4] = v[0], out[5] = v[1], out[6] = v[3], out[7] = v[4];
        }
        // The parts were gathered in `out` first, because this clears the text they came from.
        // Copying at most stride - 1 bytes leaves a closing zero.
        std::memset(v, 0, stride);
        std::memcpy(v, out, std::min<std::size_t>(8, stride - 1));
    }
    return true;
}

// Loads the variable's value for every case, replacing the column's description and count. A file
// without cases succeeds at once. False means a read failed, and the column should then not be
// used.
bool MatchColumn::Read(DataSetFile& f, const VarInfo& var, bool sortableDates) {
    info = var;
    rewritten = false;
    count = f.header.NumCases();
    if (count <= 0) return true;
    std::vector<float> order;  // logical order through the file's own list
    if (info.kind <= 3) {
        floats.assign(static_cast<std::size_t>(count) + 1, kMissing);
        return GetCaseFloats(f, info, 1, count, {floats.data() + 1, floats.size() - 1}) == 1;
    }
    if (info.kind == 4) {
        doubles.assign(static_cast<std::size_t>(count) + 1, kMissingD);
        return GetCase(f, info, 1, count, {doubles.data() + 1, doubles.size() - 1}) == 1;
    }
    // One stride more than there are cases, so that value k starts at k strides and the first
    // stride stays unused.
    texts.assign(static_cast<std::size_t>(Stride()) * (static_cast<std::size_t>(count) + 1), 0);
    const std::size_t stride = static_cast<std::size_t>(Stride());
    if (GetAlphaCase(f, info, 1, count, {texts.data() + stride, texts.size() - stride}, true) != 1)
        return false;
    // `rewritten` records that the texts no longer look as they do in the file, which
    // UnpairedNoteOf checks before showing any.
    if (sortableDates) rewritten = DateTextToSortable(count, info, texts);
    return true;
}

// Takes the text up to its closing zero, or the full stride if there is none.
std::string MatchColumn::Text(int k) const {
    const char* v = texts.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(Stride());
    return std::string(v, strnlen(v, static_cast<std::size_t>(Stride())));
}

// For a text the first byte is enough, since MarkMatched fills the whole width with the mark.
bool MatchColumn::Matched(int k) const {
    if (info.kind <= 3) return floats[static_cast<std::size_t>(k)] == kMatchedNumber;
    // The float marker widens to double without rounding, so this comparison is exact for values
    // written by MarkMatched.
    if (info.kind == 4) return doubles[static_cast<std::size_t>(k)] == kMatchedNumber;
    return texts[static_cast<std::size_t>(k) * static_cast<std::size_t>(Stride())] == kMatchedMark;
}

void MatchColumn::MarkMatched(int k) {
    if (info.kind <= 3) {
        floats[static_cast<std::size_t>(k)] = kMatchedNumber;
    } else if (info.kind == 4) {
        doubles[static_cast<std::size_t>(k)] = kMatchedNumber;
    } else {
        char* v = texts.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(Stride());
        // Only the width is filled, which leaves the byte after it as it was.
        std::memset(v, kMatchedMark, static_cast<std::size_t>(info.width));
    }
}

// Pairs the two columns and returns whether the result is good enough to use. `out.match[i]` is
// the destination case of source case i, or 0. Both columns are changed by it, so they must be
// read anew before another match.
bool MatchCaseValues(MatchColumn& source, MatchColumn& destination, CaseMatch& out) {
    const int n = source.count, m = destination.count;
    out = CaseMatch{};
    out.match.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
    BusyScope busy;
    // Read before pairing: a paired value is overwritten with the mark.
    std::vector<char> empty(out.match.size(), 0);
    for (int i = 1; i <= n; ++i) empty[static_cast<std::size_t>(i)] = HoldsNothing(source, i);
    // Columns held in different forms, such as floats against texts, fall through all three
    // branches and pair nothing.
    if (source.info.kind <= 3 && destination.info.kind <= 3) {
        const auto key = [](const MatchColumn& c, int k) {
            return NumberKey(c.floats[static_cast<std::size_t>(k)]);
        };
        PairByKey<float>(n, m, key, out, source, destination);
    } else if (source.info.kind == 4 && destination.info.kind == 4) {
        const auto key = [](const MatchColumn& c, int k) {
            return NumberKey(c.doubles[static_cast<std::size_t>(k)]);
        };
        PairByKey<double>(n, m, key, out, source, destination);
    } else if (source.IsText() && destination.IsText()) {
        // Texts are compared without regard to upper and lower case: "Smith" pairs with "SMITH". A
        // blank text has a key as well, so blanks pair with each other.
        const auto key = [](const MatchColumn& c, int k) -> std::optional<std::string> {
            return Lower(c.Text(k));
        };
        PairByKey<std::string>(n, m, key, out, source, destination);
    }
    // Counts the pairs that rest on two blank or missing values and keeps the first one, for
    // PairedByNothingNote.
    for (int i = 1; i <= n; ++i) {
        if (out.match[static_cast<std::size_t>(i)] == 0 || !empty[static_cast<std::size_t>(i)])
            continue;
        if (out.pairedByNothing++ == 0) out.firstByNothing = i;
    }
    const int c = out.matched;
    // It is enough that one of the files is fully paired; the other may have cases left over. A
    // file without cases meets this too, with 0 pairs.
    if (c == n || c == m) {
        out.all = true;
        return true;
    }
    // From kind 7 on, the match fails only if more than 10 cases are left over on both sides. With
    // 100 and 120 cases, 90 pairs pass and 89 do not.
    if (source.info.kind >= 7) return !(n - c > 10 && m - c > 10);
    // For the other kinds it fails if fewer than half are paired on both sides, with halves
    // rounded down. With 101 and 80 cases, 40 pairs pass and 39 do not.
    return !(c < n / 2 && c < m / 2);
}

// Empty when no pair rests on blank or missing values. `text` only chooses between the words
// "blank" and "missing".
std::string PairedByNothingNote(const CaseMatch& match, bool text, const std::string& sourceVar,
                                const std::string& destinationVar) {
    const int count = match.pairedByNothing, first = match.firstByNothing;
    // The first such case is used as an index just below, so it must lie within `match`.
    if (count <= 0 || first <= 0 || static_cast<std::size_t>(first) >= match.match.size())
        return {};
    const int to = match.match[static_cast<std::size_t>(first)];
    std::string note =
        count == 1 ? std::string("Note: 1 case was") : CFormat("Note: %d cases were", count);
    // The opening bracket is closed by the next part: one pair reads "(Source case 3 with
    // Destination case 5)", several read "(the first is Source case 3 with ...".
    note += CFormat(
        " paired only because both values are %s: %s in the Source file and %s in the Destination "
        "file (%s",
        text ? "blank" : "missing", sourceVar.c_str(), destinationVar.c_str(),
        count == 1 ? "" : "the first is ");
    note += CFormat("Source case %d with Destination case %d).", first, to);
    return note +
           "  Their values will be copied as paired.  Press OK to go on, or Cancel to line up the "
           "cases another way.";
}

// Lists the values that stand more than once in either column, as PairByKey collected them, and
// says how such cases were paired. Empty when there are none.
std::string RepeatedValuesNote(const CaseMatch& match, bool text, const std::string& sourceVar,
                               const std::string& destinationVar) {
    const auto& values = match.repeated;
    if (values.empty()) return {};
    const char* word = text ? (values.size() == 1 ? "name" : "names")
                            : (values.size() == 1 ? "value" : "values");
    std::string note = CFormat("Note: %d %s %s more than once in %s in the Source file or %s in "
                               "the Destination file: ",
                               static_cast<int>(values.size()), word,
                               values.size() == 1 ? "stands" : "stand", sourceVar.c_str(),
                               destinationVar.c_str());
    // With 40 repeated values, 32 are named and the sentence ends with "and 8 more".
    for (std::size_t i = 0; i < values.size() && i < kMostNamed; ++i) {
        if (i > 0) note += ", ";
        note += "\"" + values[i].shown + "\"" +
                CFormat(" (Source %d, Destination %d)", values[i].inSource,
                        values[i].inDestination);
    }
    if (values.size() > kMostNamed)
        note += CFormat(" and %d more", static_cast<int>(values.size() - kMostNamed));
    note += CFormat(".  Cases of the same %s are paired in file order, the first with the first, "
                    "the second with the second, whether or not they belong together.",
                    text ? "name" : "value");
    return note +
           "  Their values will be copied as paired.  Press OK to go on, or Cancel to line up the "
           "cases another way.";
}

// Returns, in ascending order, the destination cases that no source case was paired with. Entries
// of 0 or beyond the destination's count are passed over.
std::vector<int> UnpairedDestinationCases(const CaseMatch& match, int destinationCases) {
    std::vector<char> paired(static_cast<std::size_t>(std::max(destinationCases, 0)) + 1, 0);
    for (std::size_t i = 1; i < match.match.size(); ++i) {
        const std::int32_t j = match.match[i];
        if (j >= 1 && j <= destinationCases) paired[static_cast<std::size_t>(j)] = 1;
    }
    std::vector<int> out;
    for (int j = 1; j <= destinationCases; ++j)
        if (!paired[static_cast<std::size_t>(j)]) out.push_back(j);
    return out;
}

// `values` is indexed by case number, not by position in `cases`. A case with an empty value, or
// none in the list, is named by its number alone.
std::string UnpairedCasesNote(const std::vector<int>& cases, const std::vector<std::string>& values,
                              bool text, const std::string& variable) {
    if (cases.empty()) return {};
    std::string note =
        cases.size() == 1
            ? std::string("1 Destination case has no partner in the Source file, so its copied "
                          "variables are Missing Data: ")
            : CFormat("%d Destination cases have no partner in the Source file, so their copied "
                      "variables are Missing Data: ",
                      static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size() && i < kMostNamed; ++i) {
        if (i > 0) note += ", ";
        const int k = cases[i];
        note += CFormat("case %d", k);
        const std::string value =
            k >= 0 && static_cast<std::size_t>(k) < values.size() ? values[static_cast<std::size_t>(k)]
                                                                  : std::string();
        // A text follows in quotes, as in case 4 "Smith"; a number comes with its variable, as in
        // case 4 (Q1 17).
        if (!value.empty())
            note += text ? " \"" + value + "\"" : " (" + variable + " " + value + ")";
    }
    if (cases.size() > kMostNamed)
        note += CFormat(" and %d more", static_cast<int>(cases.size() - kMostNamed));
    return note + ".";
}

// Reads both columns and matches them. False can mean a failed read as well as a weak match; `out`
// is filled only in the second case. The kinds are not checked here, which is what CheckMatchTypes
// is for. On return `s` and `d` carry the marks of the pairs.
bool MatchFilesByValues(DataSetFile& source, int sourceVar, DataSetFile& destination,
                        int destinationVar, MatchColumn& s, MatchColumn& d, CaseMatch& out) {
    VarInfo si, di;
    if (GetVarInfo(source, si, sourceVar) != 0 || GetVarInfo(destination, di, destinationVar) != 0)
        return false;
    s = MatchColumn{};
    d = MatchColumn{};
    if (!s.Read(source, si) || !d.Read(destination, di)) return false;
    return MatchCaseValues(s, d, out);
}

// Builds the note on unpaired destination cases after a match. `d` must be the column that was
// matched, since its unpaired values are the ones shown.
std::string UnpairedNoteOf(const CaseMatch& match, const MatchColumn& d, DataSetFile& destination,
                           const std::string& variable) {
    const std::vector<int> alone = UnpairedDestinationCases(match, d.count);
    if (alone.empty()) return {};
    // Unpaired values are never marked: only what the match rewrote for comparing is read
    // again.
    MatchColumn again;
    const MatchColumn* from = &d;
    // Dates turned into sortable form are read again as the file has them, so the user sees
    // "03/04/1998" and not "19980304".
    if (d.rewritten) {
        if (!again.Read(destination, d.info, false)) again = MatchColumn{};
        from = &again;
    }
    std::vector<std::string> values(static_cast<std::size_t>(std::max(d.count, 0)) + 1);
    // Values are looked up only for the cases that UnpairedCasesNote will name; the others are
    // merely counted there.
    for (std::size_t i = 0; i < alone.size() && i < kMostNamed; ++i) {
        const int k = alone[i];
        // The column read again may hold fewer cases, so k is checked against its own count before
        // use.
        if (k <= from->count && !HoldsNothing(*from, k))
            values[static_cast<std::size_t>(k)] = Shown(*from, k);
    }
    return UnpairedCasesNote(alone, values, d.IsText(), variable);
}

// Takes the source count, the destination count and the number of pairs. With 100, 80 and 70 the
// message gets 20 extra source cases and 10 unpaired destination cases; when the source is not the
// larger file, only its unpaired cases are given.
std::string UnmatchedCasesNote(int n, int m, int c) {
    if (c == n || c == m) return {};
    if (m < n) return CFormat(alignmsg::kMoreSourceCases, n - m, m - c);
    return CFormat(alignmsg::kUnmatchedSource, n - c);
}

// Gives each case its place in the sorted column, in the form of a match: element i is the rank of
// case i.
std::vector<std::int32_t> OrderByColumn(const MatchColumn& column, bool highToLow) {
    const int n = column.count;
    std::vector<std::int32_t> index(static_cast<std::size_t>(std::max(n, 0)) + 1);
    std::iota(index.begin(), index.end(), 0);
    if (n >= 1) {
        if (column.info.kind <= 3) {
            // The numeric sorts deliver high to low, so low to high is had by reversing. Element 0
            // is kept out of it, because the index counts from 1. The text sort takes the
            // direction as an argument instead.
            SortIndexByFloat(n, column.floats.data(), index.data());
            if (!highToLow) std::reverse(index.begin() + 1, index.end());
        } else if (column.info.kind == 4) {
            SortIndexByDouble(n, column.doubles.data(), index.data());
            if (!highToLow) std::reverse(index.begin() + 1, index.end());
        } else {
            // These point into the column's own texts, so the column must stay unchanged until the
            // sort is done.
            std::vector<const char*> strings(static_cast<std::size_t>(n) + 1, "");
            for (int k = 1; k <= n; ++k)
                strings[static_cast<std::size_t>(k)] =
                    column.texts.data() +
                    static_cast<std::size_t>(k) * static_cast<std::size_t>(column.Stride());
            SortIndexByString(n, strings.data(), index.data(), highToLow ? 0 : 1);
        }
    }
    // The index says which case stands at each rank; this turns it round. An index of 3, 1, 2
    // gives case 3 rank 1, case 1 rank 2 and case 2 rank 3.
    std::vector<std::int32_t> match(index.size(), 0);
    for (int j = 1; j <= n; ++j)
        match[static_cast<std::size_t>(index[static_cast<std::size_t>(j)])] = j;
    return match;
}

// Gives each source case the physical place of its destination case, or 0 for none. With `order`
// 3, 1, 2 and source case 1 paired with destination case 2, element 1 of the map is 1.
std::vector<float> BuildCaseMap(CopyMode mode, int sourceCases, int destinationCases,
                                const std::vector<float>& order,
                                const std::vector<std::int32_t>& match) {
    const int n = std::max(sourceCases, destinationCases);
    std::vector<float> work(static_cast<std::size_t>(std::max(n, 0)) + 1, 0.0f);
    for (int k = 1; k <= n; ++k) {
        // `work` holds the place of each logical destination case. An empty destination takes the
        // cases in plain sequence; otherwise cases beyond `order` keep 0, so with 3 listed places
        // and 5 source cases in standard mode the last two are not copied.
        if (k <= static_cast<int>(order.size()))
            work[static_cast<std::size_t>(k)] = order[static_cast<std::size_t>(k) - 1];
        else if (destinationCases <= 0)
            work[static_cast<std::size_t>(k)] = static_cast<float>(k);
    }
    std::vector<float> map(static_cast<std::size_t>(std::max(sourceCases, 0)) + 1, 0.0f);
    for (int i = 1; i <= sourceCases; ++i) {
        // Standard mode pairs by position and ignores `match`. The other modes follow it, and a
        // source case beyond its end has no partner.
        const int to = mode == CopyMode::Standard ? i
                                                  : (static_cast<std::size_t>(i) < match.size()
                                                         ? match[static_cast<std::size_t>(i)]
                                                         : 0);
        if (to >= 1 && to <= n)
            map[static_cast<std::size_t>(i)] = work[static_cast<std::size_t>(to)];
    }
    return map;
}

}  // namespace tb
