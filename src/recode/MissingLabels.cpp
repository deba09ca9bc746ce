/*
 * Swaps a recode's missing-data labels into the data set's in-memory category names and back.
 * MissingLabelScope saves in its constructor and restores in its destructor, so the file must
 * outlive it and nested scopes must end in reverse order.
 */
#include "recode/MissingLabels.h"

namespace tb {

void SaveMissingLabels(DataSetFile& f, const RecodeHeader& header, SavedMissingNames& saved) {
    saved.names = f.missingNames;
    saved.count = f.missingNamesPresent;
    for (std::string& n : f.missingNames) n.clear();
    std::int16_t count = 0;
    for (int i = 0; i < RecodeHeader::kLabels; ++i) {
        std::string label = header.Label(i);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        // A label of spaces alone is empty by now and leaves a gap: with only the 1st and 3rd set,
        // positions 0 and 2 are filled and the count is 2.
        if (label.empty()) continue;
        ++count;
        f.missingNames[static_cast<std::size_t>(i)] = std::move(label);
    }
    f.missingNamesPresent = count;
}

void RestoreMissingLabels(DataSetFile& f, const SavedMissingNames& saved) {
    f.missingNames = saved.names;
    f.missingNamesPresent = saved.count;
}

MissingLabelScope::MissingLabelScope(DataSetFile& f, const RecodeHeader& header) : f_(f) {
    SaveMissingLabels(f_, header, saved_);
}

MissingLabelScope::~MissingLabelScope() {
    RestoreMissingLabels(f_, saved_);
}

}  // namespace tb
