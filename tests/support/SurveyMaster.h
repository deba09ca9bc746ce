// A small survey/test master for the tests of survey features: a version-104 data set with one
// case whose questions are eight variables of the STATES sample (Alabama's answers), and its
// ".ss4" settings with three skips and two filters. Written by the store and the settings codec.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/DataSetFile.h"
#include "survey/SurveySettings.h"

namespace tb::test {

// The questions, in order (variable 1 first), and their decimals.
struct SurveyQuestion {
    const char* name;
    int decimals;
    float answer;  // the one case's value
};
const std::vector<SurveyQuestion>& SurveyMasterQuestions();

// The settings the maker writes: a survey (entry type 0) whose survey folder is
// `surveyFolder`, code "P1A2B" given, and
//   skips:   1 -> 3 when REGION = 4; 2 -> 4 on no response; 5 -> 7 when ILLITERACY in [1.5, 2.5]
//   filters: REGION = 1 omits 5, 6, 8; LIFE_EXP in [60, 70.5] omits 7, 8
SurveySettingsData SurveyMasterSettings(const std::filesystem::path& surveyFolder);

struct SurveyMasterFiles {
    std::filesystem::path tb4;  // folder / (name + ".tb4")
    std::filesystem::path ss4;  // folder / (name + ".ss4")
    SurveySettingsData settings;
};

// Writes name.tb4 and name.ss4 into `folder` (gtest failures when it cannot); the survey
// folder of the settings is `folder` itself.
SurveyMasterFiles MakeSurveyMaster(const std::filesystem::path& folder,
                                   std::string_view name = "POLL");

// A fresh master as the new-file wizard lays it out in a working copy: version 104, one case,
// no variables (gtest failures when it cannot).
void LayOutWizardMaster(DataSetFile& master);

// Adds to the master at `tb4` one question per picture name, named G1, G2, ... (gtest
// failures when it cannot).
void AddPictureQuestions(const std::filesystem::path& tb4,
                         const std::vector<std::string>& pictures);

// Puts the survey POLL made in `made` at `own` as a user would: copied beside it, or moved
// there with a new survey NOUVEAU made under the old folder's name (`taken`).
void PlaceSurveyAway(const std::filesystem::path& made, const std::filesystem::path& own,
                     bool taken);

// A respondent password file at `path`: PASSWORD (text) "pw1" to "pw3", each marked used
// (USED = 1) (gtest failures when it cannot be made).
void MakePasswordFile(const std::filesystem::path& path);

}  // namespace tb::test
