// Data sets for the codebook tests: copies of the samples, and a small built file with a
// stratifier that has an empty category, a variable with an empty category and a missing
// value, an empty-marker variable, a multiple-response variable and a recoded variable.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datastore/DataSetFile.h"
#include "platform/RecordingReporter.h"
#include "support/ReferenceCsv.h"
#include "support/TestSupport.h"

namespace tb::test {

// The built file's variables.
inline constexpr int kGroupVar = 1;    // 1..3, category 2 has no cases
inline constexpr int kAnswerVar = 2;   // 1..4, category 3 empty, case 6 missing
inline constexpr int kEmptyVar = 3;    // the empty-variable marker
inline constexpr int kChecksVar = 4;   // multiple response, case 1 "0101"
inline constexpr int kRecodedVar = 5;  // a collapse of ANSWER, recode record kept

// Copies resources/samples/<name> into `dir` and opens it.
std::filesystem::path OpenSample(const ScratchDir& dir, const char* name, DataSetFile& f);
// Writes the built file (with `cases` of its six cases) to dir/<name> and opens it. With
// `longGroupLabels` GROUP's labels are long ones only: "Group one", "Group two", "Group three".
std::filesystem::path OpenBuiltFile(const ScratchDir& dir, const char* name, DataSetFile& f,
                                    int cases = 6, bool longGroupLabels = false);

// The reference table's text for (what, key).
std::string Expected(const ReferenceCsv& csv, const std::string& what, const std::string& key);

}  // namespace tb::test
