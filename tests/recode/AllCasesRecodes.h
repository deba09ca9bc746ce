// The recodes worked out over all cases that the tests of data entry and Combine keep on one
// source variable, each with the choices and decimals its wizard gives it. Their expected
// values come from the reference scripts beside those tests (tests/support/refmath.py).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "recode/RecodeInfo.h"

namespace tb::test {

struct AllCasesRecode {
    const char* name;
    std::int32_t kind;
    int decimals;     // -1: the source's, as for a lag or a difference
    bool onSource;    // a trend reads no variable
    std::function<void(RecodeInfo&)> choose;
};

inline std::vector<AllCasesRecode> AllCasesRecodes() {
    return {
        {"RANK", kRecodeRank, 2, true, [](RecodeInfo&) {}},  // low to high, average ties
        {"PCTILE", kRecodeRank, 2, true,
         [](RecodeInfo& r) {
             r.Payload<RankRecodeInfo>()->style = 3;  // percentile from high to low
             r.Payload<RankRecodeInfo>()->ties = 2;   // as the wizard stores it
         }},
        {"Z", kRecodeZScore, 2, true, [](RecodeInfo&) {}},
        {"TREND", kRecodeTime, 0, false,
         [](RecodeInfo& r) { r.Payload<TimeRecodeInfo>()->timeKind = 1; }},
        {"LAG", kRecodeTime, -1, true,
         [](RecodeInfo& r) { *r.Payload<TimeRecodeInfo>() = {.timeKind = 6, .shift = -1}; }},
        {"DIFF", kRecodeTime, -1, true,
         [](RecodeInfo& r) { r.Payload<TimeRecodeInfo>()->timeKind = 7; }},
    };
}

}  // namespace tb::test
