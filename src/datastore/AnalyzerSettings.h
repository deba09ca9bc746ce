// What makes a data set ready for the Vova-Zozorazo: the outcome variables carry a style and
// phrases, the demographic variables a sentence form and a short phrase per category, and the
// header lists the demographic variables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

// Task-mask bit of the Vova-Zozorazo.
inline constexpr std::uint32_t kAnalyzerTaskBit = 0x1;
inline constexpr int kMaxAnalyzerListed = 15;  // variable slots of the header's list

struct AnalyzerDependentSettings {
    std::int16_t style = 0;            // 1 single statement, 2 ordinary, 3 three-point scale
    std::int16_t rowStep = 1;          // categories 1, 1 + step, ... are described
    std::int16_t verbForm = 0;         // 1 have/had, 2 be/are, 3 would
    std::vector<std::string> phrases;  // of the described categories, in order (at most 7)
};

// Current-version files only; each returns 1, or 0 when the variable does not exist or a
// write failed. The header is written.
int PutAnalyzerDependent(DataSetFile& f, std::int32_t n, const AnalyzerDependentSettings& s);
// `texts`: the short phrase of each category in order (at most 7).
int PutAnalyzerDemographic(DataSetFile& f, std::int32_t n, std::int16_t form,
                           const std::vector<std::string>& texts);
// The header's list becomes these variables (at most 15) and the task mask allows the
// Vova-Zozorazo.
int SetAnalyzerList(DataSetFile& f, std::span<const std::int32_t> demographics);

}  // namespace tb
