// The six functions of X that a curve fit can combine, with their fixed codes 1..6 (code 7 is
// Y). The code is the column of the term sums, the order of terms in every fit and the index
// of the function's name.
#pragma once

#include <array>
#include <cmath>
#include <vector>

namespace tb {

inline constexpr int kCurveFunctionCount = 6;
inline constexpr int kCurveYCode = 7;

enum CurveCode { kCurveLinear = 1, kCurveSquare, kCurveCube, kCurveLog, kCurveSqrt, kCurveRecip };

struct CurveFunction {
    int code;
    int buttonId;         // its check box on the dialog bar
    const char* caption;  // the check box's text
    const char* name;     // in tables and texts
    int bit;              // in the function mask
};

// Codes 1..6 in order.
const std::array<CurveFunction, kCurveFunctionCount>& CurveFunctions();
// The function of a code 1..6, or of a dialog-bar button id; null for anything else.
const CurveFunction* CurveFunctionOf(int code);
const CurveFunction* CurveFunctionOfButton(int buttonId);

// The term of code 1..6 for x: false (out untouched) where the function is undefined (log for
// x <= 0, square root for x < 0, reciprocal for x = 0).
// Inline: the scan and the residuals evaluate it for every case.
inline bool CurveTermValue(int code, double x, double& out) {
    switch (code) {
        case kCurveLinear:
            out = x;
            return true;
        case kCurveSquare:
            out = x * x;
            return true;
        case kCurveCube:
            out = x * x * x;
            return true;
        case kCurveLog:
            if (x <= 0) return false;
            out = std::log(x);
            return true;
        case kCurveSqrt:
            if (x < 0) return false;
            out = std::sqrt(x);
            return true;
        case kCurveRecip:
            if (x == 0) return false;
            out = 1.0 / x;
            return true;
        default:
            return false;
    }
}

// The codes of the functions of `mask`, ascending: the order of the terms of a fit whatever
// the order in which they were switched on.
std::vector<int> CurveTermList(int mask);

}  // namespace tb
