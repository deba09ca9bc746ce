// Copying variables of a source data set into the open one: their definitions (appended, or
// replacing variables of the same name), then their values placed case by case through the
// case map. The copy-variables wizard holds one of these and runs it at Finish.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "fileops/copy/CaseAlignment.h"
#include "survey/QuestionBank.h"

namespace tb {

class ProgressSink;
struct RecodeInfo;

namespace movemsg {
inline constexpr const char* kCaption = "Copy Variables";
inline constexpr const char* kCopied = "Variables copied to destination file.";
inline constexpr const char* kCopiedWithoutGraphics =
    "Variables copied to destination file, but %d graphic(s) could not be copied with them.";
inline constexpr const char* kCorrupted =
    "Variable %d has corrupted information and can not be copied.  You might be able to "
    "salvage the data by using copy inside the Enter Data task, then pasting into Excel or "
    "Wordpad.";
inline constexpr const char* kBlankQuestion =
    "Variable %d is a Blank Question, which can only be copied to other Survey/Test files or a "
    "Question Bank.";
inline constexpr const char* kFixingNumber = "Fixing bad vinfo.VarNum for #%d";
inline constexpr const char* kUsedInOthers =
    "This variable was used in creating other variables. The data in those variables remains "
    "unchanged and the recode information has been removed.";
inline constexpr const char* kNoCaseSpace =
    "Unable to add empty cases to dest. file (check disk space).";
inline constexpr const char* kNoMemoryOrder =
    "Not enough memory to hold case ordering.  Try closing other programs.";
inline constexpr const char* kNoMemoryBuffers =
    "Not enough memory to move largest variable.  Try closing other programs.";
}  // namespace movemsg

// What to do with a chosen variable whose name the destination has already.
enum class DuplicateChoice { CancelCopy = 0, Drop = 1, Rename = 2, Replace = 3 };

class MoveSheet {
public:
    DataSetFile source;                  // opened read-only by the wizard
    DataSetFile* destination = nullptr;  // the document's working copy
    // The chosen source variables in order. The copy marks them: number 0 when not copied,
    // minus the number when it replaces a destination variable.
    std::vector<VarInfo> chosen;
    CopyMode mode = CopyMode::None;
    std::vector<float> caseMap;            // per source case 1..n: the destination slot, 0 = none
    std::vector<std::int32_t> newNumbers;  // per chosen variable: its destination number
    bool destinationEmpty = true;          // the destination had no variables
    bool copyRecodes = false;              // re-create the copied variables' recodes
    // Asks about a name the destination has (its variable `existing`); a rename puts the new
    // name into `name`. Without one, such variables are dropped.
    std::function<DuplicateChoice(int existing, std::string& name)> resolveDuplicate;
    // Where a copied question's picture goes (a survey destination's folder); when empty, the
    // destination data set's own folder.
    std::filesystem::path graphicFolder;
    // Asked while a copied picture's name is taken in that folder: replace it or use another
    // name. Without one (or when the user gives up) the question is copied without its picture.
    AskGraphicName askGraphic;
    int graphicsLeft = 0;  // copied questions whose picture stayed behind
    // Said with the closing message: the destination cases the case match left without a
    // partner (empty when there are none).
    std::string unpairedNote;

    // Definitions, then values; reports success. 1 always (the wizard then closes).
    int CopyVariables(ProgressSink& progress);
    // 1 done; 0 when the copy was cancelled or a definition could not be written.
    int WriteCopiedDefinitions(ProgressSink& progress);
    // 1 done; 0 failed (after a message) or cancelled.
    int CopyCaseData(ProgressSink& progress);
    // The copied variables' recodes made again in the destination on its own variables, and
    // computed there. 1 done; 0 cancelled.
    int CopyRecodeInformation(ProgressSink& progress);
    // The source recode's sources as destination variables (copied ones, else the same name);
    // false when one has no counterpart that agrees, or would come after the target.
    bool RemapRecodeSources(const RecodeInfo& from, RecodeInfo& to, std::int32_t target,
                            std::int32_t kind);

private:
    bool WriteOne(std::size_t i, const std::string& name);
    // Copies the picture of question `question` beside the source into the destination's
    // folder, asking while its name is taken there. The name it has there, or nullopt when it
    // is not copied (a name that would leave either folder, or a picture that cannot be read,
    // is said with the question's name and counted).
    std::optional<std::string> CopyGraphicFile(const std::string& graphic,
                                               const std::string& question);
    bool CopyValues(std::size_t i, const std::vector<float>& order, int capacity);
    bool CopyOneRecode(std::size_t i);
    void RenameQuotedNames(const RecodeInfo& from, RecodeInfo& to);
    std::vector<std::string> names_;
};

}  // namespace tb
