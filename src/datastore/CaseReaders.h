// Reading case values. Runs of cases are read in logical order through the case-order table
// (the caller's, or the file's read once) unless physical order is asked; an old-version file
// is always read in physical order. Every failure leaves the output filled with missing
// values (texts with spaces or empty), so no caller ever sees stale bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

inline constexpr const char* kGetCaseKindMessage = "Invalid variable type sent to GetCase";
inline constexpr const char* kGetAlphaKindMessage = "Invalid variable type sent to GetAlphaCase";
inline constexpr const char* kObsoleteReadMessage = "This type should not exist. TBFILE 3.";

// Cases first ... last (logical, or physical slots when `physical`) of a variable of kind 0 to
// 5 or 9 into out[0 ... last - first] as f32, missing as kMissing (kind 5: all missing; kind
// 9: the entry numbers). `order`, when given, holds the slots of cases first ... last. Returns
// 1; 0 for kinds 6 to 8, a range outside 1 ... C, an output too small, a variable without a
// sound block, a short read (after kCaseDataDamagedMessage) or no memory for the order.
int GetCaseFloats(DataSetFile& f, const VarInfo& info, std::int32_t first, std::int32_t last,
                  std::span<float> out, bool physical = false, std::span<const float> order = {});

// The same as f64 (missing kMissingD); kinds 6 to 8 show kGetCaseKindMessage.
int GetCase(DataSetFile& f, const VarInfo& info, std::int32_t first, std::int32_t last,
            std::span<double> out, bool physical = false, std::span<const float> order = {});

// Cases first ... last of a text variable (kinds 6 to 8). With `separate`, value k fills
// out[k x (width + 1) ...] with its trailing spaces cut and NUL-padded to width + 1 bytes;
// otherwise the width-byte values follow one another. Other kinds show kGetAlphaKindMessage.
// Returns 1, or 0 as GetCaseFloats.
int GetAlphaCase(DataSetFile& f, const VarInfo& info, std::int32_t first, std::int32_t last,
                 std::span<char> out, bool separate, bool physical = false,
                 std::span<const float> order = {});

// The value at physical slot p as f64: kinds 0, 1, 3 and 4 give their value (codes 0 and the
// missing patterns give kMissingD) and return 1. Every other kind gives kMissingD and returns
// 0: kind 2 after kObsoleteReadMessage, kinds 5 to 9 because they hold no number to give.
// 0 with kMissingD also for a slot outside 1 ... C or a failed read.
int GetCaseValue(DataSetFile& f, const VarInfo& info, std::int32_t p, double& out);

// The text at physical slot p: kinds 6 to 8 the width characters as stored, kind 9 the
// open-ended text (empty when the slot holds none). 1, or 0 with an empty text for other
// kinds, a slot outside 1 ... C or a damaged value.
int GetCaseText(DataSetFile& f, const VarInfo& info, std::int32_t p, std::string& out);

}  // namespace tb
