// What the old version-3 layout cannot keep of a data set, listed before Save As writes it, so
// that the user can decide before anything is lost. The rules follow the version-3 writer:
// category labels only for 4- and 8-bit codes of at most 100 categories, short labels only,
// no double-precision or open-ended text values (and so no such weight variable), -9999 as the
// missing code, and the data set alone: no survey/test settings, no recodes, no notes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

struct Tb3Losses {
    std::vector<std::string> labelsLost;      // variables whose category labels are dropped
    std::vector<std::string> longLabelsCut;   // variables that keep only the short labels
    std::vector<std::string> valuesLost;      // double-precision or open-ended text variables
    std::string weightRemoved;                // the weight variable, when it goes
    // Variables with values the old layout reads back as missing, and how many.
    std::vector<std::pair<std::string, std::int64_t>> readAsMissing;
    std::vector<std::string> recodesLost;     // recoded variables: their values stay, plain
    bool surveyFile = false;                  // a survey/test file becomes a plain data set
    // Set by the caller: the notes file already beside the new file that its notes replace.
    std::string notesReplaced;
    // Something of the data set itself is not kept.
    bool LosesData() const {
        return !labelsLost.empty() || !longLabelsCut.empty() || !valuesLost.empty() ||
               !weightRemoved.empty() || !readAsMissing.empty() || !recodesLost.empty() ||
               surveyFile;
    }
    bool Empty() const { return !LosesData() && notesReplaced.empty(); }
};

// The losses of writing the open data set `f` as version 3.
Tb3Losses FindTb3Losses(DataSetFile& f);

// The question shown before writing: every loss with the variables' names, the notes file
// replaced, then "Save as TB3 anyway?". Empty when there is nothing to say.
std::string Tb3LossQuestion(const Tb3Losses& losses);

}  // namespace tb
