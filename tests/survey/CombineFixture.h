// A survey/test file for the tests of combining respondents, and helpers to make response
// files and read the combined data set:
//   1 ID (text 8, case names)  2 SCORE (8-bit 1..5)  3 COLOR (multiple response, 3 categories)
//   4 HEIGHT (real, 1 decimal)  5 EMPTYV (empty)  6 WORD (text 6)  7 NOTE (open-ended)
// and, for a test, the key in case 1: "", 3, "1*1", 2.5, "APPLE", "".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb::combinetest {

constexpr int kSurveyVars = 7;

struct SurveyOptions {
    int entryType = 0;
    bool colorDx = false;  // a variable COLORDX after the questions
    int caseNameVar = 1;
};

std::filesystem::path MakeSurvey(const std::filesystem::path& path, const SurveyOptions& o);
void OpenDataSet(const std::filesystem::path& path, DataSetFile& f);
// Every variable's value of case k as text (numbers to 6 decimals, "." for missing).
std::vector<std::string> CaseValues(DataSetFile& f, int k);
std::string Record(const std::string& id, const std::string& score = "3",
                   const std::string& color = "1,0,1,2", const std::string& height = "2.5",
                   const std::string& word = "\"apple\"", const std::string& note = "\"ok\"");
void WriteFile(const std::filesystem::path& path, const std::string& text);
void WriteResponse(const std::filesystem::path& path, const std::string& record,
                   int vars = kSurveyVars);
// Sets the file's last-write time to an hour ago plus the seconds given.
void SetAge(const std::filesystem::path& path, int secondsAfterBase);

}  // namespace tb::combinetest
