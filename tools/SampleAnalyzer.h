// Vova-Zozorazo settings of a sample data set, given on make_sample's command line:
//   --analyzer-dependent   NAME:STYLE:STEP:VERB:phrase|phrase|...
//   --analyzer-demographic NAME:FORM:text|text|...   (in list order)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SampleData.h"
#include "datastore/DataSetFile.h"

namespace tb::sample {

struct SampleAnalyzerVar {
    std::string name;
    bool dependent = false;
    int form = 0;                       // demographic: sentence form 1..4
    int style = 0, step = 1, verb = 0;  // dependent
    std::vector<std::string> texts;     // phrases or short phrases, UTF-8
};

// False with the reason in *error when the option is not of its form.
bool ParseAnalyzerOption(std::string_view option, bool dependent, SampleAnalyzerVar& out,
                         std::string* error);

// Writes the settings into the laid-out file: each variable's style or form and texts, the
// header's list of demographic variables and the task bit. False with the reason.
bool WriteSampleAnalyzer(DataSetFile& f, const SampleData& data,
                         const std::vector<SampleAnalyzerVar>& vars, std::string* error);

}  // namespace tb::sample
