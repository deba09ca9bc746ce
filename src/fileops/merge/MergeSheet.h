// Merging data sets: the union of the variables of a list of files, reconciled by name, and a
// new data set holding the kept variables with the cases of every file, file after file. The
// merge wizard holds one of these and runs its steps; the result becomes the document's data
// set, untitled, on its working file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/FileLayout.h"

namespace tb {

class CTabulorDoc;
class ProgressSink;

namespace mergemsg {
inline constexpr const char* kCaption = "Problem With File";
inline constexpr const char* kCannotOpen = "Could not open the file '%s'";
inline constexpr const char* kSurveyFile = "Survey/Test files can't be merged with other files.";
inline constexpr const char* kNoMemoryUnion = "Not enough memory to hold variable information.";
inline constexpr const char* kCannotCreate =
    "Unable to create merged file (disk full or read-only)";
inline constexpr const char* kEmptyLayout = "Problem creating empty TB4 file";
inline constexpr const char* kNoCaseSpace =
    "Unable to add empty cases to TB4 file (check disk space).";
inline constexpr const char* kNoMemoryCases =
    "Not enough memory to move largest variable.  Try closing other programs.";
inline constexpr const char* kUnknownKind = "Warning: unknown variable type in source file.";
}  // namespace mergemsg

// Which files a variable must be in to be kept.
enum class MergeKeep { AllFiles, AtLeastTwo, OneFile };
// 1: ranges must be equal; 2: close ranges of codes and floats merge too.
enum class MergeRanges { Exact = 1, Close = 2 };

inline constexpr int kMaxMergeFiles = 200;

struct UnionEntry {
    VarRecord record;     // the first file's descriptor, its range reconciled
    std::int32_t number;  // during the union its number in the first file (0: dropped);
                          // once the definitions are written, its number in the merged file
    int firstFile = 0;
    int files = 1;  // how many files contributed a variable
    std::string name;
};

// A file's values that storing them in the merged variable changes: rounded to the decimals
// it keeps (stored so, or for numbers of fewer decimals kept whole but shown so), or made
// Missing Data where its kind cannot hold them.
struct MergeChange {
    int entry = 0;
    int file = 0;
    std::int32_t rounded = 0;
    std::int32_t emptied = 0;
    int decimals = 0;        // the merged variable's decimals (codes: 0)
    bool shownOnly = false;  // stored as they are, shown rounded
};

// A file's variable whose data the merge leaves out: its definition does not match the union
// entry of its name (the entry's descriptor as it stood when the two were compared).
struct MergeMismatch {
    int entry = 0;
    int file = 0;
    VarRecord against;
    VarRecord incoming;
    int variable = 0;     // its number in the file
    MergeChange ifClose;  // what "close" ranges would change, where they would merge it
};

class MergeSheet {
public:
    std::vector<std::filesystem::path> files;  // in merge order
    MergeKeep keep = MergeKeep::AllFiles;
    MergeRanges ranges = MergeRanges::Exact;

    // The union, rebuilt by BuildVariableUnion.
    std::vector<UnionEntry> entries;
    std::vector<std::vector<std::int32_t>> maps;  // per file, per variable 1..n: entry or -1
    std::vector<MergeMismatch> mismatches;        // in the order the files were read
    std::vector<MergeChange> changes;             // values a "close" match changes, in file order
    std::vector<std::int32_t> fileCases;          // per file: its case count
    std::int64_t totalCases = 0;
    std::int32_t variablesKept = 0;
    std::int32_t largestCases = 0;
    bool oldVersion = false;
    bool weighted = false;
    std::string weightName;

    // 1 when the union, the maps and the totals are built; 0 after a message.
    int BuildVariableUnion();
    // Makes the merged data set and gives it to the document (which must have no data set
    // open). 1 done; 0 after a message or a cancel, with no file left behind.
    int CreateMergedFile(CTabulorDoc& doc, ProgressSink& progress);

    // The steps of CreateMergedFile on its new file.
    int WriteMergedDefinitions(DataSetFile& merged, ProgressSink& progress);
    int CopyMergedCases(DataSetFile& merged, ProgressSink& progress);

    // The merged file, once made, before it goes to the document (tests use it directly).
    int MakeMergedFile(DataSetFile& merged, ProgressSink& progress);

private:
    bool OpenSource(int file, bool names);
    void AddVariable(int file, int e, VarRecord record);
    void Match(int file, int e, const VarRecord& incoming, int j);
    // Counts what storing variable e of the open source in a variable defined as `merged`
    // changes. False when its values cannot be read.
    bool CountChanges(int e, const VarRecord& merged, MergeChange& out);
    int CountCloseChanges();
    int CopyFileCases(DataSetFile& merged, ProgressSink& progress, std::int32_t& next,
                      std::vector<char>& text);

    DataSetFile source_;
    int openFile_ = -1;
    struct CloseMatch {
        int file, variable, entry;
    };
    std::vector<CloseMatch> closeMatches_;
};

// Reconciling descriptors of the same name: whether the incoming one merges into the entry
// (close = through the close rule), and the entry's range widened by it.
enum class MergeMatch { None, Exact, Close };
MergeMatch MatchDescriptors(const VarRecord& entry, const VarRecord& incoming, MergeRanges ranges);
void WidenRange(VarRecord& entry, const VarRecord& incoming);

}  // namespace tb
