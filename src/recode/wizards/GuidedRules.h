// The pure rules of the guided recodes of one or two variables (transformations, ranks, rates
// and time-series recodes): their refusals, their descriptions, the rate's interpretation and
// equation, the seasonal choices of a time file and the decimals box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datastore/RecodeHeader.h"
#include "datastore/VarInfo.h"
#include "datastore/VarSpec.h"

namespace tb {

inline constexpr char kPrecisionSourceMessage[] =
    "Precision variables may be used only in custom recodes.";
inline constexpr char kSourceAfterTargetMessage[] =
    "Selected variable must be located before the recoded variable.";
inline constexpr char kZScoreCaption[] = "Z-Score Recode";
inline constexpr char kRankCaption[] = "Rank Recode";
inline constexpr char kTimeCaption[] = "Time Series Recode";
inline constexpr char kNewVariableHeading[] = "New Variable";
// Over the row headings of every preview grid (case numbers, or case names).
inline constexpr char kCaseHeading[] = "Case";
inline constexpr char kMissingWarning[] = " WARNING: categories converted to missing: ";
inline constexpr char kRankStyleMissing[] = "Rank style missing";
inline constexpr char kTimeStyleMissing[] = "Time style missing";
inline constexpr char kTimeEditEndText[] =
    "When you have completed the editing of this recode wizard, click on the [Finish] button "
    "to replace the current information.";
inline constexpr char kTimeNewEndText[] =
    "The new recoded variable will now be added to the data file.  If you save the recode "
    "information, the recode information may be edited at any time.  ";

// What keeps a numeric source from a one-variable recode of target `targetVar`: a precision
// variable, or one not located before the target; "" when it may be used.
std::string SourceRefusal(const VarInfo& source, std::int32_t targetVar);

// The decimals box after a change: 0-5 are taken; any other text is refused (refused set),
// the stored decimals lowered to 5 when above and shown again.
struct DecimalsEntry {
    int decimals = 0;  // the recode's decimals afterwards
    bool refused = false;
};
DecimalsEntry ReadDecimals(std::string_view text, int current);

// The kind a transformation type gives: 6 for a z-score, 10 for the others.
std::int32_t TransformKind(std::int32_t type);

// " WARNING: categories converted to missing: " and the first `assigned` labels of the
// header, one directly after the other; "" when none are assigned.
std::string MissingWarning(const RecodeHeader& header, int assigned);

// Descriptions before the warning. A z-score with a missing mean reads "(All missing data)".
std::string TransformDescription(std::int32_t type, std::string_view source, double mean,
                                 double deviation);
std::string RankDescription(std::int32_t style, std::int32_t ties, std::string_view source);
std::string TimeDescription(std::int32_t style, std::int32_t periods, std::string_view source);

// The rate's multiplier for an exponent: 10^(-exponent).
double RateMultiplier(std::int32_t exponent);
// The interpretation and the equation of a rate, and its description (interpretation,
// " Created by the equation: ", equation).
std::string RateInterpretation(std::int32_t exponent, std::int32_t numeratorBase,
                               std::int32_t denominatorBase, std::string_view numerator,
                               std::string_view denominator);
std::string RateEquation(std::int32_t exponent, std::string_view numerator,
                         std::string_view denominator);
std::string RateDescription(std::int32_t exponent, std::int32_t numeratorBase,
                            std::int32_t denominatorBase, std::string_view numerator,
                            std::string_view denominator);

// The seasonal styles a case-name date format allows.
struct SeasonalChoices {
    bool months = false;
    bool quarters = false;
};
SeasonalChoices SeasonalChoicesFor(int dateFormat);

// The descriptor every guided recode gives its new variable: a 32-bit float with `decimals`,
// no bounds and range checking off.
void SetFloatTarget(VarRecord& target, int decimals);

}  // namespace tb

namespace tb {

struct RecodeInfo;

// The launcher's preparation of a guided recode of `kind` (10 transformation, 5 rank, 2 rate,
// 9 time): a stored recode being edited (editMode 1 with its payload) keeps everything; a new
// one gets the kind's payload and defaults (transformation type 1; rank style 0, ties 0;
// rate exponent 0, bases 0, multiplier 1; time trend, lag 0) and decimals 2 (time: 0).
void PrepareGuidedRecode(RecodeInfo& r, std::int32_t kind);

// The source a stored recode lists first (list 3), 0 when none.
std::int32_t StoredSource(const RecodeInfo& r, int index = 0);

}  // namespace tb
