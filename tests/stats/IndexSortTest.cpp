/*
 * Checks sorts that order item numbers by float, double or string keys, and one that sorts short
 * values in place. Arrays count from 1, and slot 0 holds a guard value in many of the tests. Keys
 * are sorted from largest to smallest, while strings and shorts take a direction. Small fixed
 * inputs pin the path taken and the order of ties, random ones are compared with the standard
 * library, and large ordered ones bound the work. Since the keys stay in place, results are read
 * through the index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "datastore/FileLayout.h"
#include "platform/Text.h"
#include "stats/IndexSort.h"
#include "stats/IndexSortDetail.h"

namespace tb {
namespace {

// 1-based arrays: slot 0 holds a sentinel that must survive.
constexpr std::int32_t kSentinel = -777;

// Item i starts at position i. With n = 0 only the guard slot exists, and its data pointer is
// still valid to pass.
std::vector<std::int32_t> Identity(int n) {
    std::vector<std::int32_t> index(n + 1);
    std::iota(index.begin(), index.end(), 0);
    index[0] = kSentinel;
    return index;
}

template <class Key>
std::vector<Key> Keys(std::initializer_list<Key> values) {
    // Slot 0 gets a value of its own, so reading it as a key could disturb the expected order.
    std::vector<Key> keys{Key(-12345)};
    keys.insert(keys.end(), values);
    return keys;
}

std::vector<std::int32_t> Body(const std::vector<std::int32_t>& index) {
    return {index.begin() + 1, index.end()};
}

TEST(SortIndexByFloat, NothingTouchedBelowTwoItems) {
    // With no items the arrays are not looked at, so null pointers are allowed.
    SortIndexByFloat(0, nullptr, nullptr);
    float keys[] = {9.0f, 1.0f};
    std::int32_t index[] = {kSentinel, 1};
    SortIndexByFloat(1, keys, index);
    EXPECT_EQ(index[0], kSentinel);
    EXPECT_EQ(index[1], 1);
    // Slot 0 holds the larger value: a sort that wrongly counted from 0 would swap the two.
    std::int16_t shorts[] = {3, 1};
    SortShortsAdaptive(1, shorts, 1);
    EXPECT_EQ(shorts[0], 3);
}

TEST(SortIndexByFloat, PathsChosenByOrderedness) {
    struct Case {
        std::string name;
        std::vector<float> keys;
        std::vector<std::int32_t> want;
    };
    // The order of ties shows which path ran. In the stable case items 3, 4 and 6 share the key 7
    // and come out as 3, 4, 6. In the long ascending case items 14 and 15 share a key and come out
    // as 15, 14, because the whole index is reversed after an ascending sort. The missing code
    // lies below -1e20, so it ends up last without special treatment.
    const std::vector<Case> cases = {
        {"descending stays", Keys({5.f, 4.f, 3.f, 2.f, 1.f}), {1, 2, 3, 4, 5}},
        {"ten ascending: quicksort",
         Keys({1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f}),
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"eleven ascending: passes and reversal",
         Keys({1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f, 11.f}),
         {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        // One ascent in twelve: descending passes, equal keys keep their input order.
        {"descending passes are stable",
         Keys({9.f, 8.f, 7.f, 7.f, 6.f, 7.f, 5.f, 4.f, 3.f, 2.f, 1.f, 0.f}),
         {1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12}},
        // 28 ascents in 29 pairs: ascending passes, then the reversal turns the tie around.
        {"ascending passes reverse ties",
         Keys({1.f,  2.f,  3.f,  4.f,  5.f,  6.f,  7.f,  8.f,  9.f,  10.f,
               11.f, 12.f, 13.f, 14.f, 14.f, 15.f, 16.f, 17.f, 18.f, 19.f,
               20.f, 21.f, 22.f, 23.f, 24.f, 25.f, 26.f, 27.f, 28.f, 29.f}),
         {30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
          15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1}},  // 15, 14 share a key
        {"missing code sorts last", Keys({3.f, kMissing, 7.f, -1e20f, 0.f}), {3, 1, 5, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.keys.size()) - 1;
        auto index = Identity(n);
        const auto keys = c.keys;
        SortIndexByFloat(n, keys.data(), index.data());
        EXPECT_EQ(Body(index), c.want);
        EXPECT_EQ(index[0], kSentinel);
        EXPECT_EQ(keys, c.keys);

        // Converting a float to double is exact, so the double version sees the same ascents and
        // ties and must give the same index, tie order included.
        std::vector<double> doubles(c.keys.begin(), c.keys.end());
        auto index2 = Identity(n);
        SortIndexByDouble(n, doubles.data(), index2.data());
        EXPECT_EQ(Body(index2), c.want);
    }
}

// Random inputs of several shapes: the result is a permutation whose keys never increase,
// the keys stay put; on the adjacent-exchange paths equal keys keep a defined order.
template <class Key>
void CheckRandomKeySorts(void (*sort)(int, const Key*, std::int32_t*)) {
    // The fixed seed repeats the same inputs on each run, so the trial number in a failure message
    // is enough to find the case again.
    std::mt19937 rng(42);
    for (int trial = 0; trial < 300; ++trial) {
        // The range includes 0 and 1, where there is nothing to sort.
        const int n = std::uniform_int_distribution<int>(0, 3000)(rng);
        const int shape = trial % 5;
        std::vector<Key> keys(n + 1, Key(0));
        for (int i = 1; i <= n; ++i) {
            switch (shape) {
                case 0:
                    keys[i] = Key(std::uniform_real_distribution<double>(-1e3, 1e3)(rng));
                    break;
                case 1:
                    keys[i] = Key(std::uniform_int_distribution<int>(0, 4)(rng));
                    break;
                case 2:
                    // About one key in twenty is raised by 5, so it belongs a few places further
                    // forward; the order is disturbed only locally.
                    keys[i] = Key(n - i + (rng() % 20 == 0 ? 5 : 0));
                    break;  // nearly descending
                case 3:
                    keys[i] = Key(i + (rng() % 20 == 0 ? -7 : 0));
                    break;  // nearly ascending
                default:
                    keys[i] = rng() % 7 == 0 ? Key(kMissing) : Key(rng() % 100);
                    break;
            }
        }
        const auto before = keys;
        auto index = Identity(n);
        sort(n, keys.data(), index.data());
        SCOPED_TRACE("trial " + std::to_string(trial) + ", n = " + std::to_string(n));
        ASSERT_EQ(keys, before);
        ASSERT_EQ(index[0], kSentinel);
        std::vector<Key> got, want(keys.begin() + 1, keys.end());
        // Compares the keys in index order, not the item numbers. Items with equal keys may
        // therefore appear in either order.
        for (int i = 1; i <= n; ++i) got.push_back(keys[index[i]]);
        std::sort(want.begin(), want.end(), std::greater<Key>());
        ASSERT_EQ(got, want);
        auto sortedIndex = Body(index);
        std::sort(sortedIndex.begin(), sortedIndex.end());
        // The sorted item numbers must be exactly 1 to n. The key comparison alone would miss an
        // item listed twice in place of another with the same key.
        ASSERT_EQ(sortedIndex, Body(Identity(n)));
    }
}

TEST(SortIndexByFloat, RandomisedAgainstStdSort) {
    CheckRandomKeySorts<float>(SortIndexByFloat);
}

TEST(SortIndexByDouble, RandomisedAgainstStdSort) {
    CheckRandomKeySorts<double>(SortIndexByDouble);
}

TEST(SortIndexByDouble, FarFromOrderOnTheExchangePathIsStableAndFast) {
    // Two descending runs: one ascent, so the adjacent-exchange path runs, yet the second run
    // must travel far. The result equals a stable descending sort.
    constexpr int n = 200000;
    std::vector<double> keys(n + 1);
    // Integer division makes groups of equal keys: the last three items of this run all get 0.
    // Without ties the test could not tell a stable sort from an unstable one.
    for (int i = 1; i <= n / 2; ++i) keys[i] = (n / 2 - i) / 3;
    // Starts at 99999 / 2 + 7 = 50006, above the 33333 that opens the first run, and ends at 7.
    // Many items must therefore pass most of the first run. Moving them one place at a time would
    // take billions of exchanges, which is the slowness this size would expose.
    for (int i = n / 2 + 1; i <= n; ++i) keys[i] = (n - i) / 2 + 7;
    auto index = Identity(n);
    SortIndexByDouble(n, keys.data(), index.data());
    auto want = Body(Identity(n));
    std::stable_sort(want.begin(), want.end(), [&](int a, int b) { return keys[a] > keys[b]; });
    EXPECT_EQ(Body(index), want);
}

TEST(SortIndexByFloat, MillionSortedReversedAndEqual) {
    constexpr int n = 1000000;
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        std::vector<float> keys(n + 1);
        // Floats hold whole numbers exactly up to 2^24, so a million different keys stay
        // different.
        for (int i = 1; i <= n; ++i) keys[i] = shape == 0 ? float(i) : shape == 1 ? float(-i) : 1.f;
        auto index = Identity(n);
        SortIndexByFloat(n, keys.data(), index.data());
        for (int i = 1; i < n; ++i) ASSERT_GE(keys[index[i]], keys[index[i + 1]]) << i;
    }
}

// The quicksort alone, on the inputs that make a last-element pivot quadratic and deeply
// recursive: depth stays within log2 n and comparisons within a small multiple of n log2 n.
TEST(QuickSortIndex, MillionOrderedInputsNeitherDeepNorQuadratic) {
    constexpr int n = 1000000;
    const double nLogN = n * std::log2(double(n));
    const char* names[] = {"ascending", "descending", "all equal", "organ pipe", "sawtooth"};
    for (int shape = 0; shape < 5; ++shape) {
        SCOPED_TRACE(names[shape]);
        std::vector<double> keys(n + 1);
        for (int i = 1; i <= n; ++i) {
            // The organ pipe rises to the middle and falls again; the sawtooth repeats 0 to 999
            // and so mixes ascents with a thousand copies of each key.
            const double v[] = {double(i), double(-i), 3.0, double(std::min(i, n + 1 - i)),
                                double(i % 1000)};
            keys[i] = v[shape];
        }
        auto index = Identity(n);
        long long comparisons = 0;
        int depth = 0;
        sortdetail::QuickSort(
            index.data(), 1, n,
            [&](std::int32_t a, std::int32_t b) {
                ++comparisons;
                return keys[a] > keys[b];
            },
            &depth);
        // log2 of a million is 19.93. A recursion that always entered the larger part could go far
        // deeper on unevenly split input and exhaust the stack.
        EXPECT_LE(depth, 20);
        // About 80 million, against some 500 billion for a quadratic run.
        EXPECT_LE(comparisons, static_cast<long long>(4 * nLogN));
        for (int i = 1; i < n; ++i) ASSERT_GE(keys[index[i]], keys[index[i + 1]]) << i;
    }
}

TEST(QuickSortIndex, SortsASubrangeOnly) {
    std::vector<double> keys = {0, 5, 1, 9, 3, 7, 2};
    auto index = Identity(6);
    // The bounds are positions in the index, both included. Items 2 to 5 have the keys 1, 9, 3, 7
    // and become 3, 5, 4, 2. Item 6 with key 2 stays behind item 2 with key 1, which shows that
    // nothing outside the bounds moved.
    QuickSortIndexByDouble(keys.data(), index.data(), 2, 5);
    EXPECT_EQ(Body(index), (std::vector<std::int32_t>{1, 3, 5, 4, 2, 6}));
    std::vector<float> fkeys = {0, 5, 1, 9, 3, 7, 2};
    auto findex = Identity(6);
    QuickSortIndexByFloat(fkeys.data(), findex.data(), 1, 6);
    EXPECT_EQ(Body(findex), (std::vector<std::int32_t>{3, 5, 1, 4, 6, 2}));
}

TEST(QuickSortIndex, NotANumberKeysStayInBounds) {
    const int n = 5000;
    std::vector<double> keys(n + 1);
    std::mt19937 rng(3);
    // Every comparison with a NaN is false, so these keys have no consistent order and a scan that
    // relies on a key to stop it could run past the end. No order is expected of the result, only
    // an intact guard slot and each item once.
    for (int i = 1; i <= n; ++i) keys[i] = rng() % 3 == 0 ? NAN : double(rng() % 50);
    auto index = Identity(n);
    SortIndexByDouble(n, keys.data(), index.data());
    EXPECT_EQ(index[0], kSentinel);
    auto sortedIndex = Body(index);
    std::sort(sortedIndex.begin(), sortedIndex.end());
    EXPECT_EQ(sortedIndex, Body(Identity(n)));
}

// The starting index is given separately from the texts, so a sort can begin from an order other
// than 1 to n. Its first element goes into slot 1.
struct StringCase {
    std::string name;
    std::vector<std::string> texts;  // items 1..n
    std::vector<std::int32_t> start;
    int ascending;
};

// Returns the texts in sorted order and in lower case. Texts that differ only in letter case
// become equal, so callers can compare results without fixing the order of such ties.
std::vector<std::string> SortedTexts(const StringCase& c) {
    const int n = static_cast<int>(c.texts.size());
    std::vector<const char*> ptrs{nullptr};
    // These pointers borrow from the texts of the case, which must stay unchanged until the sort
    // is done.
    for (const auto& t : c.texts) ptrs.push_back(t.c_str());
    std::vector<std::int32_t> index{kSentinel};
    index.insert(index.end(), c.start.begin(), c.start.end());
    SortIndexByString(n, ptrs.data(), index.data(), c.ascending);
    EXPECT_EQ(index[0], kSentinel);
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(AsciiLower(c.texts[index[i] - 1]));
    return out;
}

TEST(SortIndexByString, IgnoresLetterCaseInBothDirections) {
    const std::vector<std::string> names = {"delta", "Alpha", "charlie", "ABC", "bravo",
                                            "abc",   "Zulu",  "echo",    "B",   "\xe9t\xe9"};
    // Both directions run from both starting orders, as the result must not depend on the index
    // passed in. The byte 0xe9 comes after z, so bytes compare as unsigned; as a signed char it
    // would be negative and come first.
    for (int asc : {1, 0}) {
        for (bool reversedStart : {false, true}) {
            StringCase c{"", names, {}, asc};
            for (int i = 1; i <= 10; ++i) c.start.push_back(reversedStart ? 11 - i : i);
            SCOPED_TRACE("ascending " + std::to_string(asc) + ", reversed start " +
                         std::to_string(reversedStart));
            std::vector<std::string> want = {"abc",     "abc",   "alpha", "b",    "bravo",
                                             "charlie", "delta", "echo",  "zulu", "\xe9t\xe9"};
            if (!asc) std::reverse(want.begin(), want.end());
            EXPECT_EQ(SortedTexts(c), want);
        }
    }
}

TEST(SortIndexByString, RandomisedAgainstStdSort) {
    std::mt19937 rng(9);
    for (int trial = 0; trial < 100; ++trial) {
        const int n = std::uniform_int_distribution<int>(0, 1500)(rng);
        StringCase c{"", {}, {}, static_cast<int>(trial % 2)};
        for (int i = 0; i < n; ++i) {
            std::string s;
            // Up to three letters from a set of six, with a and b in both cases, give many
            // duplicates and many pairs that differ only in case.
            for (int len = 1 + rng() % 3; len > 0; --len) s.push_back("aAbBcZ"[rng() % 6]);
            c.texts.push_back(s);
        }
        // Thirds: byte order (nearly ascending ignoring case), random, random start index.
        if (trial % 3 == 1) std::sort(c.texts.begin(), c.texts.end());
        for (int i = 1; i <= n; ++i) c.start.push_back(i);
        if (trial % 3 == 0) std::shuffle(c.start.begin(), c.start.end(), rng);
        std::vector<std::string> want;
        for (const auto& t : c.texts) want.push_back(AsciiLower(t));
        std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                    // A plain char may be signed, so the reference order compares unsigned bytes
                    // explicitly.
                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                });
        });
        // Reversing is enough for the descending order, since tied texts are identical after
        // lowering.
        if (!c.ascending) std::reverse(want.begin(), want.end());
        SCOPED_TRACE("trial " + std::to_string(trial));
        ASSERT_EQ(SortedTexts(c), want);
    }
}

TEST(SortShortsAdaptive, SignedValuesEitherWay) {
    struct Case {
        std::vector<std::int16_t> values;
        int ascending;
        std::vector<std::int16_t> want;
    };
    // The first two rows hold both ends of the 16-bit range. Their difference, 65535, does not fit
    // 16 bits, so comparing by a short difference would order them wrongly. The last two rows sort
    // one nearly descending list with a single ascent, 0 to 2, once along its order and once
    // against it.
    const Case cases[] = {
        {{0, -1, 5, -32768, 32767}, 1, {-32768, -1, 0, 5, 32767}},
        {{0, -1, 5, -32768, 32767}, 0, {32767, 5, 0, -1, -32768}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 2, -1}, 0, {9, 8, 7, 6, 5, 4, 3, 2, 2, 1, 0, -1}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 2, -1}, 1, {-1, 0, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> v{123};
        v.insert(v.end(), c.values.begin(), c.values.end());
        SortShortsAdaptive(static_cast<int>(c.values.size()), v.data(), c.ascending);
        EXPECT_EQ(v[0], 123);
        EXPECT_EQ(std::vector<std::int16_t>(v.begin() + 1, v.end()), c.want);
    }
    std::mt19937 rng(1);
    for (int trial = 0; trial < 50; ++trial) {
        const int n = rng() % 5000;
        std::vector<std::int16_t> v(n + 1);
        // Keeps the low 16 bits of each random number, so negative and positive values both occur.
        for (auto& x : v) x = static_cast<std::int16_t>(rng());
        auto want = std::vector<std::int16_t>(v.begin() + 1, v.end());
        std::sort(want.begin(), want.end());
        if (trial % 2) std::reverse(want.begin(), want.end());
        // Even trials ascend and odd ones descend, matching the reversal of the expected values
        // above.
        SortShortsAdaptive(n, v.data(), trial % 2 == 0);
        ASSERT_EQ(std::vector<std::int16_t>(v.begin() + 1, v.end()), want);
    }
}

}  // namespace
}  // namespace tb
