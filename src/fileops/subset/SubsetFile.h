// Subset File: the cases of the open data set that pass its subset conditions, with all or a
// chosen list of its variables, written as a new data set. The source is only read; the new
// data set is made on a work file in the private temporary folder, deleted on failure or
// cancel, and handed to the document once complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "datastore/TaskBits.h"
#include "recode/RecodeInfo.h"

namespace tb {

class CTabulorDoc;
class ProgressSink;

namespace subsetmsg {
inline constexpr const char* kNoMemory = "Not enough memory";
inline constexpr const char* kCannotCreate = "Unable to create subset file (disk full or read-only)";
inline constexpr const char* kEmptyLayout = "Problem creating empty TB4 file";
inline constexpr const char* kNoCaseSpace =
    "Unable to add empty cases to TB4 file (check disk space).";
inline constexpr const char* kNoMemoryCases =
    "Not enough memory to move largest variable.  Try closing other programs.";
inline constexpr const char* kMapNotFound =
    "Unable to locate map file '%s'.  Subset File can still be created, but it will not support "
    "the mapping task.";
inline constexpr const char* kMapOpenError = "Error opening map file.";
inline constexpr const char* kMapOld =
    "Map is an older map file which cannot be subsetted: '%s'.  Subset File can still "
    "be created, but it will not support the mapping task.";
inline constexpr const char* kMapCreateFailed =
    "Unable to create the subset map.  Your source file is probably using an older .MTB map file "
    "that is not fully compatible with Tabulor 4.";
inline constexpr const char* kMapCreateCaption = "Map Create Failed";
inline constexpr const char* kMustSave = "You MUST save the subset file now, so the map can be added.";
inline constexpr const char* kSaveFailed =
    "Save operation failed -- file or directory folder may be set to read-only.  Please try again.";
inline constexpr const char* kMapSaveFailed =
    "Save operation failed -- disk may be full.  Please try again.";
// The subset and its map saved half-way (SetPendingText): the subset is no longer open to be
// saved again, so the message ends with what the folder will hold.
inline constexpr const char* kSavePendingLead = "The save could not be finished: ";
inline constexpr const char* kSavePendingClose =
    ": the saved subset and its map then replace the old ones as a whole.";
inline constexpr const char* kReplaceMap =
    "A map named %s is already there, and another subset may use it.  Replace it?";
inline constexpr const char* kNoMapName = "Please type in a map name";
inline constexpr const char* kIllegalMapName =
    "Map name contains an illegal character--use letters and numbers";
}  // namespace subsetmsg

// The questions of a subset with a map: where to save the data set (empty: Cancel) and the
// map name for it (nullopt: the window was closed).
class SubsetSaveUi {
public:
    virtual ~SubsetSaveUi() = default;
    virtual std::filesystem::path ChooseSubsetPath() = 0;
    virtual std::optional<std::string> AskMapName(const std::filesystem::path& dataSet) = 0;
};

inline constexpr int kMapNameLength = 5;
// Empty when `name` may name a map ("Map" + name + ".mtb"): 1 to 5 letters, digits or '_';
// otherwise the message refusing it.
std::string CheckMapName(const std::string& name);

inline constexpr int kMaxSubsetVariables = 1000;

// Pass flags of case positions 1..cases (index 0 unused): 1 when the case's value of every
// condition of `conditions` is present and passes it. Returns the passing count, or -1 after
// "Not enough memory" (also when a condition's values cannot be read).
std::int32_t CountSubsetCases(DataSetFile& f, const CaseMatrix& conditions,
                              std::vector<std::int32_t>& pass);

class SubsetSheet {
public:
    explicit SubsetSheet(DataSetFile& source) : source_(source) {}

    // Options.
    bool includeAll = false;
    bool dropAllMissing = true;
    bool dropNoVariance = false;
    bool createMap = false;
    bool rescaleMap = false;
    std::filesystem::path sourceMap;       // found and checked by CheckSourceMap
    bool copyRecodes = true;

    CaseMatrix conditions;                 // Step 1's list: its subset conditions
    std::vector<std::int32_t> chosen;      // Step 3's list: source variable numbers

    // Tables.
    std::vector<std::int32_t> pass;        // 1..cases
    std::int32_t passing = 0;
    std::vector<std::int32_t> oldToNew;    // 1..source variables, 0 = not copied
    std::vector<std::int32_t> newToOld;    // 1..kept
    std::int32_t kept = 0;
    std::int32_t textWidth = 10;
    std::int32_t bytesPerCase = 4;
    // A saved subset was opened: its file summary is still to be shown.
    bool summaryDue = false;

    // Looks for the source's map when one is to be made: found and current, it is kept in
    // sourceMap; otherwise the warning and no map (createMap cleared).
    void CheckSourceMap();
    // The pass flags and their count; -1 after a message.
    std::int32_t CountCases();
    // The variables to copy and their new numbers (the case-name variable first); 0 after a
    // message or a cancel.
    int TestSubsetVariables(ProgressSink& progress);
    // Makes the subset and gives it to the document. 1 done; 0 after a message or a cancel,
    // with no work file left and the source untouched.
    // With a map (and `ui`), the data set is saved where the user says with its map beside
    // it and then opened; Cancel in Save As finishes without the map.
    int CreateSubsetFile(CTabulorDoc& doc, ProgressSink& progress, SubsetSaveUi* ui = nullptr);
    // The subset on `made`'s new work file, header written (tests use it directly); on 0 the
    // caller discards `made`.
    int MakeSubsetFile(DataSetFile& made, ProgressSink& progress);

    int WriteSubsetDefinitions(DataSetFile& made, ProgressSink& progress);
    int CopySubsetCases(DataSetFile& made, ProgressSink& progress);
    // The recodes of the kept variables, their sources renumbered, recomputed over the kept
    // cases; a recode with a source left out (or above its target) is not copied and its
    // variable keeps its values. Only for a current-version source.
    int CopySubsetRecodes(DataSetFile& made, ProgressSink& progress);
    // Lists 1 and 3 of `r` in new numbers; false when a source has none or one above `target`.
    bool RenumberRecodeLists(RecodeInfo& r, std::int32_t target) const;

private:
    bool SaveWithMap(CTabulorDoc& doc, DataSetFile& made, const std::filesystem::path& map,
                     SubsetSaveUi& ui);
    bool CopyOneRecode(DataSetFile& made, std::int32_t s, std::int32_t t);

    DataSetFile& source_;
    std::vector<float> order_;  // the source's case order (current version)
};

}  // namespace tb
