// The value of one case for each recode kind that is computed case by case. The executor and
// the preview grid both call these, so a previewed value is the value written. Values are
// doubles with the missing value kMissingD; any result that is not finite is missing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "datastore/VarInfo.h"
#include "recode/RecodeInfo.h"

namespace tb {

inline constexpr char kRecodeKindMessage[] = "Recode identifier incorrect";
inline constexpr char kSumStyleMessage[] = "Sum style missing";
inline constexpr char kSumRuleMessage[] = "Missing data default problem";

// Values above this or below its negative never fit seven digits.
inline constexpr double kSevenDigitLimit = 10'000'000.0;

// 0 when the value is missing or its whole part and `decimals` fit seven digits; -1 otherwise.
int CheckSevenDigits(double value, int decimals);

// The value a numeric target stores for v: missing when not finite or, for a float target and
// every time recode, when it needs more than seven digits with the target's decimals (tooLong
// is then set); rounded to the decimals of a float target (time recodes excepted).
double StoredRecodeValue(double v, const VarRecord& target, bool time, bool& tooLong);

// A recode kind the program computes (case by case or over all cases): the others are kept
// for the record only.
bool RecodeKindRuns(std::int32_t recodeKind);

// What is wrong with a recode before any case is computed: the message for a kind that is not
// computed case by case or by the executor, a payload that does not belong to the kind, or a
// sum whose style or missing rule is unknown; "" when it can run.
std::string RecodeRunProblem(const RecodeInfo& r);

// The value of one case. `row` holds the source values in the order the kind expects (rate:
// numerator, denominator; sum: the items; typology: its 2 or 3 variables; the others: one
// source) and `sources` their descriptors. Kinds 2, 3, 4, 6, 10 and 11.
double RecodeRowValue(const RecodeInfo& r, std::span<const double> row,
                      std::span<const VarInfo> sources);

// A result that is not finite becomes missing.
inline double FiniteOrMissing(double v) {
    return v - v == 0 ? v : kMissingD;
}

}  // namespace tb
