/*
 * Reorders 1-based index arrays, or short values directly, by adaptive sorting. The full-array
 * sorts count adjacent ascents, then pick the pass direction that needs the fewest exchanges. If
 * passing in that direction gives the opposite of the wanted order, the array is reversed at the
 * end. Mixed input goes to the quicksort, except for shorts, which rely on the passes and their
 * merge-sort fallback.
 */
#include "stats/IndexSort.h"

#include "stats/IndexSortDetail.h"

namespace tb {

namespace sd = sortdetail;

namespace {

// The float and double sorts: nearly descending input gets descending passes, nearly
// ascending input ascending passes and a reversal, anything else the quicksort.
template <class Key>
void SortIndexByKey(int n, const Key* keys, std::int32_t* index) {
    if (n < 2) return;
    auto less = [keys](std::int32_t x, std::int32_t y) { return keys[x] < keys[y]; };
    auto greater = [keys](std::int32_t x, std::int32_t y) { return keys[x] > keys[y]; };
    // Equal neighbours are not ascents, so all-equal keys count 0 and finish after one descending
    // pass without exchanges.
    const double ascents = static_cast<double>(sd::CountAscents(index, n, less));
    const double count = n;
    if (ascents < count * 0.1) {
        sd::BubblePasses(index, n, greater);
    } else if (ascents > count * 0.9) {
        sd::BubblePasses(index, n, less);
        // Reversal also flips ties: equal keys leave this branch in reverse input order, while the
        // descending branch keeps their input order.
        sd::ReverseAll(index, n);
    } else {
        sd::QuickSort(index, 1, n, greater);
    }
}

unsigned char FoldedByte(char c) {
    // Where char is signed, bytes from 0x80 up would otherwise compare as negative and sort before
    // ASCII.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace

int CompareIgnoreCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = FoldedByte(*a), cb = FoldedByte(*b);
        // A shorter string's terminator differs from the other's byte, so "ab" against "abc" gives
        // 0 - 99 and neither string is read past its end.
        if (ca != cb || ca == 0) return ca - cb;
    }
}

void SortIndexByFloat(int n, const float* keys, std::int32_t* index) {
    SortIndexByKey(n, keys, index);
}

void SortIndexByDouble(int n, const double* keys, std::int32_t* index) {
    SortIndexByKey(n, keys, index);
}

void QuickSortIndexByFloat(const float* keys, std::int32_t* index, int lo, int hi) {
    sd::QuickSort(index, lo, hi,
                  [keys](std::int32_t x, std::int32_t y) { return keys[x] > keys[y]; });
}

void QuickSortIndexByDouble(const double* keys, std::int32_t* index, int lo, int hi) {
    sd::QuickSort(index, lo, hi,
                  [keys](std::int32_t x, std::int32_t y) { return keys[x] > keys[y]; });
}

void QuickSortIndexByString(const char* const* strings, std::int32_t* index, int lo, int hi) {
    sd::QuickSort(index, lo, hi, [strings](std::int32_t x, std::int32_t y) {
        return CompareIgnoreCase(strings[x], strings[y]) < 0;
    });
}

void SortIndexByString(int n, const char* const* strings, std::int32_t* index, int ascending) {
    if (n < 2) return;
    auto less = [strings](std::int32_t x, std::int32_t y) {
        return CompareIgnoreCase(strings[x], strings[y]) < 0;
    };
    auto greater = [strings](std::int32_t x, std::int32_t y) {
        return CompareIgnoreCase(strings[x], strings[y]) > 0;
    };
    const std::int64_t ascents = sd::CountAscents(index, n, less);
    bool reachedAscending = true;
    // Integer division: with n = 25, 0 or 1 ascents qualify here and 23 or 24 below. With n under
    // 10 this branch is never taken.
    if (ascents < n / 10) {
        sd::BubblePasses(index, n, greater);
        reachedAscending = false;
    } else if (ascents > (std::int64_t{9} * n) / 10) {
        sd::BubblePasses(index, n, less);
    } else {
        // Must stay ascending, because reachedAscending is still true here.
        QuickSortIndexByString(strings, index, 1, n);
    }
    if (reachedAscending != (ascending != 0)) sd::ReverseAll(index, n);
}

void SortShortsAdaptive(int n, std::int16_t* values, int ascending) {
    if (n < 2) return;
    auto less = [](std::int16_t x, std::int16_t y) { return x < y; };
    auto greater = [](std::int16_t x, std::int16_t y) { return x > y; };
    bool reachedAscending = true;
    if (sd::CountAscents(values, n, less) < n / 10) {
        sd::BubblePasses(values, n, greater);
        reachedAscending = false;
    } else {
        // Also takes mixed input.
        sd::BubblePasses(values, n, less);
    }
    if (reachedAscending != (ascending != 0)) sd::ReverseAll(values, n);
}

}  // namespace tb
