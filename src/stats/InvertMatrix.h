// In-place inversion of a square matrix by Gauss-Jordan elimination.
#pragma once

namespace tb {

// Replaces the n x n row-major matrix (element (i, j) at (i - 1) * n + (j - 1)) by its
// inverse. Returns the product of the pivots, or 0 when its magnitude is below 1e-10, when
// it is not a number, or when the work memory cannot be had: callers treat 0 as "cannot be
// inverted". Column exchanges do not correct the sign, so use the result only as that test.
double InvertMatrix(double* matrix, int n);

}  // namespace tb
