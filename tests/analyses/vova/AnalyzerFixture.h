// Data sets laid out for the Vova-Zozorazo: a dependent and demographic variables with their
// phrases, cases made from a table of counts, and the record run over them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyses/vova/AnalyzerData.h"
#include "datastore/AnalyzerSettings.h"
#include "support/TestSupport.h"

namespace tb::test {

struct FixtureVar {
    std::string name;
    float minimum = 1, maximum = 2;
    std::vector<std::pair<float, std::string>> labels;
};

class AnalyzerTest : public ::testing::Test {
protected:
    ScratchDir dir;
    DataSetFile f;
    RecordingReporter reporter;
    ScopedReporter scope{reporter};
    CaseMatrix setup;
    std::unique_ptr<AnalyzerData> data;

    // A new file of `cases` cases (capacity at least 100) whose variables hold `values`.
    void MakeFile(const std::vector<FixtureVar>& vars,
                  const std::vector<std::vector<float>>& values);
    // Cases of a dependent (variable 1) by one demographic (variable 2) from counts[row][col]:
    // counts[r][c] cases with dependent category r + 1 and demographic category c + 1.
    void MakeTable(const FixtureVar& dependent, const FixtureVar& demographic,
                   const std::vector<std::vector<int>>& counts);
    void Dependent(int n, std::int16_t style, std::int16_t step, std::int16_t verb,
                   std::vector<std::string> phrases);
    void Demographic(int n, std::int16_t form, std::vector<std::string> texts);
    void List(std::vector<std::int32_t> vars);
    // Creates the record, loads the entries and prepares dependent `n`; ok when all succeed.
    bool Run(int n = 1);
    // The sentences of entry b after generating it.
    std::vector<std::string> Sentences(int b);
};

// Two-category dependent "lost their lives" / "survived" and the usual verb form 1.
inline FixtureVar Outcome() {
    return {"FATE", 1, 2, {{1, "Died"}, {2, "Lived"}}};
}

}  // namespace tb::test
