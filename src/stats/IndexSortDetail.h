// The sorting machinery behind the index sorts, on 1-based arrays. `before(x, y)` is a strict
// order on items ("x belongs before y"); items that are neither before nor after each other
// count as equal. Nothing here assumes that order is consistent (NaN keys stay memory-safe).
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace tb::sortdetail {

// Adjacent pairs (k, k+1), k = 1..n-1, whose first member is strictly smaller.
template <class T, class Less>
std::int64_t CountAscents(const T* a, int n, Less less) {
    std::int64_t count = 0;
    for (int k = 1; k < n; ++k)
        if (less(a[k], a[k + 1])) ++count;
    return count;
}

// Exchanges entry k with entry n+1-k.
template <class T>
void ReverseAll(T* a, int n) {
    std::reverse(a + 1, a + n + 1);
}

// Stable merge sort of a[1..n]; equal items keep their input order.
template <class T, class Before>
void StableSort(T* a, int n, Before before) {
    constexpr int kRun = 16;
    T* const base = a + 1;
    for (int s = 0; s < n; s += kRun) {
        const int e = std::min(s + kRun, n);
        for (int i = s + 1; i < e; ++i) {
            T v = base[i];
            int j = i;
            for (; j > s && before(v, base[j - 1]); --j) base[j] = base[j - 1];
            base[j] = v;
        }
    }
    if (n <= kRun) return;
    std::vector<T> buffer(n);
    T* src = base;
    T* dst = buffer.data();
    for (int width = kRun; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            const int mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            int i = lo, j = mid, out = lo;
            while (i < mid && j < hi) dst[out++] = before(src[j], src[i]) ? src[j++] : src[i++];
            while (i < mid) dst[out++] = src[i++];
            while (j < hi) dst[out++] = src[j++];
        }
        std::swap(src, dst);
    }
    if (src != base) std::copy(src, src + n, base);
}

// One pass of adjacent exchanges over a[1..n]; true when it exchanged anything.
template <class T, class Before>
bool BubblePass(T* a, int n, Before& before) {
    bool exchanged = false;
    for (int k = 1; k < n; ++k) {
        if (before(a[k + 1], a[k])) {
            std::swap(a[k], a[k + 1]);
            exchanged = true;
        }
    }
    return exchanged;
}

// Repeated adjacent-exchange passes until one makes no exchange. Nearly ordered input is done
// in a pass or two; input that needs many more is finished by the stable merge sort, whose
// result is the same (both keep equal items in input order) without the quadratic cost.
template <class T, class Before>
void BubblePasses(T* a, int n, Before before) {
    constexpr int kCheapPasses = 4;
    for (int pass = 0; pass < kCheapPasses; ++pass)
        if (!BubblePass(a, n, before)) return;
    try {
        StableSort(a, n, before);
    } catch (const std::bad_alloc&) {
        while (BubblePass(a, n, before)) {
        }
    }
}

template <class T, class Before>
void SiftDown(T* base, int root, int count, Before& before) {
    for (;;) {
        int child = 2 * root + 1;
        if (child >= count) return;
        if (child + 1 < count && before(base[child], base[child + 1])) ++child;
        if (!before(base[root], base[child])) return;
        std::swap(base[root], base[child]);
        root = child;
    }
}

// Heap sort of a[lo..hi]: the guaranteed n log n fallback of the quicksort.
template <class T, class Before>
void HeapSort(T* a, int lo, int hi, Before& before) {
    T* base = a + lo;
    const int count = hi - lo + 1;
    for (int i = count / 2 - 1; i >= 0; --i) SiftDown(base, i, count, before);
    for (int end = count - 1; end > 0; --end) {
        std::swap(base[0], base[end]);
        SiftDown(base, 0, end, before);
    }
}

// Moves the median of the first, middle and last entries to hi, where the partition takes
// its pivot: sorted and reversed runs then split in the middle.
template <class T, class Before>
void MedianToHi(T* a, int lo, int hi, Before& before) {
    const int mid = lo + (hi - lo) / 2;
    if (hi - lo < 2) return;
    if (before(a[mid], a[lo])) std::swap(a[mid], a[lo]);
    if (before(a[hi], a[lo])) std::swap(a[hi], a[lo]);
    if (before(a[mid], a[hi])) std::swap(a[mid], a[hi]);
}

// Partition around the pivot at hi; returns its final position. Runs of equal items are
// exchanged pairwise, so all-equal input splits in the middle.
template <class T, class Before>
int Partition(T* a, int lo, int hi, Before& before) {
    const T pivot = a[hi];
    int i = lo - 1, j = hi;
    for (;;) {
        ++i;
        while (i < hi && before(a[i], pivot)) ++i;
        --j;
        while (j >= lo && before(pivot, a[j])) --j;
        if (i >= j) break;
        std::swap(a[i], a[j]);
    }
    std::swap(a[i], a[hi]);
    return i;
}

inline int DepthBudget(int count) {
    int levels = 0;
    while (count > 1) {
        count >>= 1;
        ++levels;
    }
    return 2 * levels + 2;
}

// Quicksort of a[lo..hi]. It recurses only into the smaller part (so at most log2 n frames
// deep) and hands a range to the heap sort once its partitions stop halving it.
// `maxDepth`, when given, receives the deepest recursion reached (tests and benchmarks).
template <class T, class Before>
void QuickSortRange(T* a, int lo, int hi, Before& before, int budget, int depth, int* maxDepth) {
    if (maxDepth && depth > *maxDepth) *maxDepth = depth;
    while (lo < hi) {
        if (budget-- <= 0) {
            HeapSort(a, lo, hi, before);
            return;
        }
        MedianToHi(a, lo, hi, before);
        const int p = Partition(a, lo, hi, before);
        if (p - lo < hi - p) {
            QuickSortRange(a, lo, p - 1, before, budget, depth + 1, maxDepth);
            lo = p + 1;
        } else {
            QuickSortRange(a, p + 1, hi, before, budget, depth + 1, maxDepth);
            hi = p - 1;
        }
    }
}

template <class T, class Before>
void QuickSort(T* a, int lo, int hi, Before before, int* maxDepth = nullptr) {
    if (lo >= hi) return;
    QuickSortRange(a, lo, hi, before, DepthBudget(hi - lo + 1), 0, maxDepth);
}

}  // namespace tb::sortdetail
