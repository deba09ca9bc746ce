#include "analyses/curvefit/CurveFitTerms.h"

#include <cmath>

namespace tb {

const std::array<CurveFunction, kCurveFunctionCount>& CurveFunctions() {
    static const std::array<CurveFunction, kCurveFunctionCount> table{{
        {kCurveLinear, 1364, "Linear", "Linear", 0x01},
        {kCurveSquare, 1365, "Square", "Square", 0x02},
        {kCurveCube, 1366, "Cube", "Cube", 0x04},
        {kCurveLog, 1367, "Log", "Log", 0x08},
        {kCurveSqrt, 1370, "Sq.root", "Square Root", 0x10},
        {kCurveRecip, 1371, "Recipro.", "Reciprocal", 0x20},
    }};
    return table;
}

const CurveFunction* CurveFunctionOf(int code) {
    if (code < 1 || code > kCurveFunctionCount) return nullptr;
    return &CurveFunctions()[static_cast<std::size_t>(code - 1)];
}

const CurveFunction* CurveFunctionOfButton(int buttonId) {
    for (const CurveFunction& f : CurveFunctions())
        if (f.buttonId == buttonId) return &f;
    return nullptr;
}

std::vector<int> CurveTermList(int mask) {
    std::vector<int> codes;
    for (const CurveFunction& f : CurveFunctions())
        if (mask & f.bit) codes.push_back(f.code);
    return codes;
}

}  // namespace tb
