// Index sorts: put cases or variables in order by keys that stay where they are. All arrays
// are 1-based: slot 0 is never read or written, the items are in slots 1..n (callers allocate
// n + 1 slots). Each sort first counts how ordered its input already is and then either makes
// adjacent-exchange passes (nearly ordered input) or runs a quicksort.
#pragma once

#include <cstdint>

namespace tb {

// Orders index[1..n] so that keys[index[1]], keys[index[2]], ... never increase. The index
// must hold the identity 1..n on entry; the keys are left unchanged (rank computations look
// keys up through the ordered index). The missing-value code is simply a very small key.
void SortIndexByFloat(int n, const float* keys, std::int32_t* index);
void SortIndexByDouble(int n, const double* keys, std::int32_t* index);

// Orders index[1..n] (any permutation of 1..n) by strings[index[k]], ignoring the case of
// ASCII letters and comparing the other bytes as unsigned values; ascending when `ascending`
// is non-zero, otherwise descending.
void SortIndexByString(int n, const char* const* strings, std::int32_t* index, int ascending);

// Sorts values[1..n] in place, ascending when `ascending` is non-zero.
void SortShortsAdaptive(int n, std::int16_t* values, int ascending);

// The quicksorts behind the three index sorts, on index[lo..hi]: descending by key for floats
// and doubles, ascending (case-insensitively) for strings. The order of equal keys is not
// defined. Never deeper than log2 n frames, never quadratic.
void QuickSortIndexByFloat(const float* keys, std::int32_t* index, int lo, int hi);
void QuickSortIndexByDouble(const double* keys, std::int32_t* index, int lo, int hi);
void QuickSortIndexByString(const char* const* strings, std::int32_t* index, int lo, int hi);

// strcmp-like comparison with ASCII letters folded to lower case.
int CompareIgnoreCase(const char* a, const char* b);

}  // namespace tb
