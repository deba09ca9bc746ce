#include "stats/InvertMatrix.h"

#include <cmath>
#include <new>
#include <numeric>
#include <utility>
#include <vector>

namespace tb {

namespace {

constexpr double kSingular = 1e-10;

struct Matrix {
    double* data;
    int n;
    double& operator()(int i, int j) const { return data[(i - 1) * n + (j - 1)]; }
};

// Column c of row k with the largest magnitude among columns k..n; the first of equals wins.
int PivotColumn(const Matrix& m, int k) {
    int best = k;
    for (int j = k + 1; j <= m.n; ++j)
        if (std::fabs(m(k, j)) > std::fabs(m(k, best))) best = j;
    return best;
}

// Eliminates column k from every other row, after dividing row k by its pivot.
void Eliminate(const Matrix& m, int k, double pivot) {
    m(k, k) = 1.0;
    if (pivot != 0.0)
        for (int j = 1; j <= m.n; ++j) m(k, j) /= pivot;
    for (int i = 1; i <= m.n; ++i) {
        const double f = m(i, k);
        if (i == k || f == 0.0) continue;
        m(i, k) = 0.0;
        for (int j = 1; j <= m.n; ++j) m(i, j) -= f * m(k, j);
    }
}

}  // namespace

double InvertMatrix(double* matrix, int n) {
    if (n < 1) return 0.0;
    std::vector<int> perm;
    try {
        perm.resize(n + 1);
    } catch (const std::bad_alloc&) {
        return 0.0;
    }
    std::iota(perm.begin(), perm.end(), 0);
    const Matrix m{matrix, n};
    double det = 1.0;
    for (int k = 1; k <= n; ++k) {
        const int c = PivotColumn(m, k);
        if (c != k) {
            std::swap(perm[c], perm[k]);
            for (int i = 1; i <= n; ++i) std::swap(m(i, c), m(i, k));
        }
        const double pivot = m(k, k);
        det *= pivot;
        Eliminate(m, k, pivot);
    }
    // Column exchanges of the matrix are row exchanges of its inverse.
    for (int i = 1; i <= n; ++i) {
        if (perm[i] == i) continue;
        int j = i + 1;
        while (perm[j] != i) ++j;
        perm[j] = perm[i];
        for (int col = 1; col <= n; ++col) std::swap(m(i, col), m(j, col));
        perm[i] = i;
    }
    // A NaN product (from NaN or overflowing elements) must not pass for success.
    if (!(std::fabs(det) >= kSingular)) return 0.0;
    return det;
}

}  // namespace tb
