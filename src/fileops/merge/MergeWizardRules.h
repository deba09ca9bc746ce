// The merge wizard's rules apart from its windows: which chosen files join the list, and
// the texts its pages show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fileops/merge/MergeSheet.h"

namespace tb {

namespace mergewiz {
inline constexpr const char* kTooManyCaption = "Too Many Files";
inline constexpr const char* kTooMany =
    "You can only merge %d files at once.\r\nYou should merge sets of files into temporary "
    "files, then merge those temporary files.";
inline constexpr const char* kTb3Note =
    "One or more files are in TB3 format.  You should probably [cancel] then use File Open and "
    "Save As to save the file(s) in TB4 format.\r\n";
inline constexpr const char* kDuplicatesCaption = "Invalid Files";
inline constexpr const char* kDuplicates = "Duplicate file name(s) removed";
inline constexpr const char* kNotEnoughCaption = "Not Enough Files";
inline constexpr const char* kNotEnough =
    "Need at least 2 files to be merged.\r\n(use [Browse...] to choose files).";
inline constexpr const char* kNoCasesCaption = "No Cases";
inline constexpr const char* kNoCases =
    "Merged file would have 0 cases.  You must use Copy Variables to combine empty files.";
inline constexpr const char* kNoVariablesCaption = "No Variables";
inline constexpr const char* kNoVariables =
    "Merged file would have 0 variables.  If you are requiring variables to be present in "
    "'ALL FILES' you might change to 'AT LEAST TWO' instead.";
inline constexpr const char* kTb3Warning =
    "At least one file is in TB3 format.  If you do not open and save the file(s) in TB4 format "
    "before merging, you will lose any enhanced category labels (long labels) and also any "
    "Vova-Zozorazo information.";
}  // namespace mergewiz

// "Merged file would have 0 variables." with advice that fits the settings chosen: `keep` 1
// ALL FILES, 2 AT LEAST TWO, 3 ONE FILE; `ranges` 1 exact, 2 close.
std::string MergeNoVariablesText(int keep, int ranges);

struct MergeBrowse {
    std::vector<std::filesystem::path> added;  // to append, in this order
    bool tooMany = false;                      // the list would pass its limit
    bool duplicates = false;                   // a chosen path was already listed or chosen twice
    bool oldFormat = false;                    // an added path ends in "tb3"
};

// The files chosen in one Browse, as they join `listed` (at most `limit` in all): the last
// chosen first and the first chosen last, the ones between in their order; paths already
// listed or chosen before (in any letter case) are dropped.
MergeBrowse MergeBrowseCandidates(const std::vector<std::filesystem::path>& listed,
                                  const std::vector<std::filesystem::path>& chosen, int limit);

// What the list box shows of a path: the part after the last separator.
std::string ListedFileName(const std::filesystem::path& path);

// The last page's summary and weight note.
std::string MergeSummaryText(std::int64_t cases, int variables, int files);
std::string MergeWeightText(bool weighted, const std::string& weightName);

// How a file's definition of a variable differs from the one it was merged against, the first
// file's value before the other's ("text widths 17 and 14; ranges 11-16 and 10-16").
std::string MergeDefinitionDifference(const VarRecord& first, const VarRecord& other,
                                      MergeRanges ranges);

// The last page's list of the variables the union leaves out and of those whose values some
// files lose, each with the files, why and what would keep it; empty when there are none. At
// most `most` variables are named, the rest counted (a message box cannot scroll).
std::string MergeLossText(const MergeSheet& sheet, std::size_t most = SIZE_MAX);

}  // namespace tb
