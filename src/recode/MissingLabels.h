// While a recode computes or previews values, its own missing-data labels stand in place of
// the data set's missing-data category names: values labelled with one of them count as
// missing. The names are changed in memory only, never in the header.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "datastore/DataSetFile.h"
#include "datastore/RecodeHeader.h"

namespace tb {

struct SavedMissingNames {
    std::array<std::string, kMissingNameCount> names;
    std::int16_t count = 0;
};

// Saves the six names and their switch, empties all six, then puts each non-empty label of
// the header at its own position (1st, 2nd, 3rd); the switch becomes the number of labels.
void SaveMissingLabels(DataSetFile& f, const RecodeHeader& header, SavedMissingNames& saved);
// Puts the saved names and switch back.
void RestoreMissingLabels(DataSetFile& f, const SavedMissingNames& saved);

// Brackets a computation: the recode's labels hold while it lives, and the file's names come
// back however the scope ends (return, failure, cancel or exception).
class MissingLabelScope {
public:
    MissingLabelScope(DataSetFile& f, const RecodeHeader& header);
    ~MissingLabelScope();
    MissingLabelScope(const MissingLabelScope&) = delete;
    MissingLabelScope& operator=(const MissingLabelScope&) = delete;

private:
    DataSetFile& f_;
    SavedMissingNames saved_;
};

}  // namespace tb
