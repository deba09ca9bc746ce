// Significance marks of a correlation, shared by the correlation matrix and the graphs.
#pragma once

namespace tb {

// 2 ("**") when p <= .01, 1 ("*") when .01 < p <= .05, else 0. A negative p is the marker of
// a probability that could not be computed (too few cases) and never earns a mark.
inline int SignificanceStars(double p) {
    if (p < 0) return 0;
    if (p <= 0.01) return 2;
    return p <= 0.05 ? 1 : 0;
}

// The marks as shown: "**", "*" or "".
inline const char* SignificanceMark(double p) {
    static const char* const marks[] = {"", "*", "**"};
    return marks[SignificanceStars(p)];
}

}  // namespace tb
