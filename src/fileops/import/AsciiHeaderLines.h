// The lines before a text file's data that are not data, for the import's first step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

// What Step 1 says of the lines before the data: its note, and the lines (from 0) that hold the
// names, `first` to `last` (a title above them omitted too); none: note empty, both -1. `may`:
// the names are numbers like the data's (years, times) and are said in doubt.
struct HeaderLines {
    std::string note;
    std::int64_t first = -1, last = -1;
    bool may = false;
};

// `text` is the whole file (its first lines are weighed, each cut into fields once),
// `firstTen` the lines Step 1 shows, `comma` whether fields are cut at commas (else at the
// file's fixed columns: runs of columns filled in some line). Linear in the fields weighed.
HeaderLines JudgeHeaderLines(std::string_view text, const std::vector<std::string_view>& firstTen,
                             bool comma);

}  // namespace tb
