// Combining respondents: the engine behind the Combine Respondents wizard. It turns the
// response files of a survey/test file into an ordinary data set on a private temporary file
// (one case per respondent, one variable per question, one per category of a multiple-response
// question and, for a test, four score variables), which the wizard's last page saves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "platform/FileStamp.h"
#include "survey/CombineCodec.h"

namespace tb {

struct SurveySettingsBlock;

namespace combinemsg {
inline constexpr char kCannotCreate[] = "Unable to create combined file (disk full or read-only)";
inline constexpr char kEmptyLayout[] = "Problem creating empty TB4 file";
inline constexpr char kNoTempCopy[] =
    "Not enough disk space -- unable to create temporary file in: ";
inline constexpr char kReadOnlyNote[] =
    "Note: file is set read-only, so you must use 'Save As' to save changes.";
inline constexpr char kMemory[] =
    "Memory problem:  not enough memory for temporary information.\r\nExit Tabulor and restart "
    "Windows.";
inline constexpr char kGrowMemory[] =
    "Memory problem:  not enough memory to temporary information.\r\nExit Tabulor and restart "
    "Windows.";
inline constexpr char kBadPattern[] = "Response file name is not valid.";
inline constexpr char kNoMatch[] =
    "No respondent files match the name and folder.  You could be merging from the wrong folder "
    "for this survey.";
inline constexpr char kNoValid[] =
    "No valid respondent files.  You could be merging from the wrong folder for this survey.";
inline constexpr char kNoNew[] =
    "No (new) respondents -- files not from this survey, or are duplicates (if checking).";
inline constexpr char kCannotGrow[] =
    "Unable to add empty cases to combined file (check disk space).";
inline constexpr char kSurveyFile[] = "Can't put responses into the survey/test file.";
inline constexpr char kSurveyFileCaption[] = "Invalid File";
inline constexpr char kFewerVariables[] =
    "The combined file has fewer variables than this survey/test file.\r\nEither the 2 files "
    "are from different surveys, or you have added new variables to this survey/test.";
inline constexpr char kFewerVariablesCaption[] = "Files Don't Match";
inline constexpr char kNotDataSet[] = "The combined file cannot be read as a Tabulor data set.";
inline constexpr char kReadFailed[] =
    "The combined file could not be read -- it may be damaged.";
inline constexpr char kWriteFailed[] =
    "Unable to write a response into the combined file (check disk space).";
inline constexpr char kReplaceSurvey[] =
    "This file is a survey/test file.  Replace it with the combined file?";
inline constexpr char kSaved[] = "File Saved";
inline constexpr char kSaveFailed[] =
    "Save operation failed -- file or directory folder may be set to read-only.  Please try "
    "again.";
inline constexpr char kChangedCaption[] = "File Changed";
// Saving over the data set the responses were added to, when it changed on disk after the
// wizard read it; `name` names it ("\"class.tb4\""). Yes replaces it.
inline std::string ChangedSinceReadText(const std::string& name) {
    return name +
           " has been changed on disk since Combine Respondents read it, by another program or "
           "another Tabulor.  If you save now, those changes are replaced by the combined file "
           "and lost.\r\n\r\nReplace it anyway?  No saves nothing; Save File can save the "
           "combined file under a different name, and a new Combine can add the responses to "
           "the file as it is now.";
}
}  // namespace combinemsg

// One response file that was not taken, and why.
struct RejectedResponse {
    std::string file;  // the file's name (without its folder), Windows-1252
    std::string why;
    bool duplicate = false;  // its respondent's other response is kept: no one is lost
};

// The lines on the files a run skipped, as the FINISHED page shows them (Windows-1252): first
// the reasons that lose a respondent, in the order met, each with all of its files named
// ("Skipped A.tbo and B.tbo: why."); then each reason of duplicates with its count and its
// files one to a line below it.
std::vector<std::string> SkippedFilesLines(const std::vector<RejectedResponse>& rejected);

// A variable of a combined data set that the run could not work out for the cases it added
// or replaced.
struct UnworkedVariable {
    std::string name;  // Windows-1252
    bool recoded = false;  // it has a recode, which could not be run; else it has none
};
// The lines naming them, by what happened to them: empty for the new cases, kept as they were
// in the replaced ones. Empty when there are none (or no case was added or replaced).
std::vector<std::string> UnworkedLines(const std::vector<UnworkedVariable>& unworked,
                                       std::int32_t newCases, std::int32_t replacedCases);

// The pattern Step 1 proposes: the pattern (empty when none), the note to show instead of the
// page's text (empty for none), and whether the page counts as filled.
struct CombinePatternProposal {
    std::string pattern;
    std::string note;
    bool filled = false;
};
// From the settings (stored texts) and the survey folder where it is now; `programFolder`
// ends in a separator. The pattern spells names as the file system does (UTF-8).
CombinePatternProposal CombineProposePattern(const SurveySettingsBlock& block,
                                             const std::filesystem::path& surveyFolder,
                                             const std::string& programFolder);
// The pattern for a response file chosen in the folder dialog: its folder and "*.tbo" when
// its extension is "tbo" in any case, else "*.*".
std::string CombinePatternForChosenFile(const std::string& chosen);
// The folder a file dialog starts in: the first candidate that is an existing folder, else
// empty. A dialog given a missing folder would offer its last part as the file name.
std::filesystem::path CombineDialogFolder(const std::vector<std::filesystem::path>& candidates);

// Whether `name` matches a pattern of "*" and "?" without regard to ASCII case ("*.*" also
// matches a name without a dot). Both are UTF-8; "?" stands for one letter.
bool CombineNameMatches(std::string_view pattern, std::string_view name);

class CombineEngine {
public:
    // `survey` is the open survey/test file (only read); entryType 0 survey, 1 test.
    CombineEngine(DataSetFile& survey, int entryType);
    ~CombineEngine();  // the temporary combined file goes with the engine
    CombineEngine(const CombineEngine&) = delete;
    CombineEngine& operator=(const CombineEngine&) = delete;

    // Set by the wizard.
    std::string namePattern;           // folder and file-name pattern of the response files
    std::filesystem::path existingFile;  // an existing combined data set (create new = 0)
    std::int32_t duplicateMode = 0;    // 0 none, 1 keep the first, 2 keep the last
    std::int32_t createNew = 1;

    // Counters of the last run.
    std::int32_t storedCount = 0;
    std::int32_t duplicateCount = 0;
    std::int32_t replacedCount = 0;     // replaced a case that existed before the run
    std::int32_t runReplacedCount = 0;  // replaced a response stored earlier in the run
    std::int32_t startingCaseCount = 0;
    std::int32_t stopFlag = 0;
    std::vector<RejectedResponse> rejected;
    // Why the last record refused was refused: the question and the answer.
    std::string misfit;
    // Variables other than the questions and scores that no recode gave a value for the cases
    // this run added or replaced.
    std::vector<UnworkedVariable> unworked;

    DataSetFile combined;

    // The expected variable count of the combined data set; also sets the first score variable.
    std::int32_t CombineExpectedVariables();
    std::int32_t FirstScoreVariable() const { return firstScore_; }
    // A new combined data set on a temporary file with every variable and no cases. 1 or 0.
    int CombineCreateFile();
    // The existing file copied to a temporary file and opened. 1 or 0.
    int CombineOpenExisting();
    // Every matching response file read into the combined data set; 1 when one was stored.
    int CombineFindResponses();
    // One response file; the number of responses stored from it (0 or 1). `fileTime` orders
    // duplicates (later files have larger times).
    int CombineAddResponses(const std::filesystem::path& file, std::int64_t fileTime);
    // One decoded record into physical slot `position`: the whole record is checked before
    // anything is written. 1, or 0 for an invalid record (the slot left as it was).
    int ParseResponseRecord(std::int32_t position, std::string_view record);

    // The whole run of Step 2: create or open, find the responses, write the header. 1 when
    // responses were stored.
    int Run();

    // The FINISHED page's summary: the counts, then the skipped files and the variables not
    // worked out (SkippedLines).
    std::string SummaryText() const;
    // The counts of cases, variables, new cases and duplicates.
    std::string CountsText() const;
    // The skipped files that lose a respondent, the variables not worked out, then the
    // duplicates.
    std::vector<std::string> SkippedLines() const;
    // Cases of the last run that replaced a case from before it.
    std::int32_t ReplacedSlots() const { return static_cast<std::int32_t>(replacedSlots_.size()); }

    // Saves the combined data set as `target`: the survey/test file itself is refused, another
    // survey/test file is replaced only when the user agrees, and so is the file the responses
    // were added to when it changed on disk after the run read it. 1 saved, 0 not.
    int SaveCombined(const std::filesystem::path& target);

    const std::filesystem::path& TempPath() const { return tempPath_; }

private:
    struct Question {
        std::int32_t number = 0;
        VarRecord record;
        VarInfo info;
        std::string name;
        bool empty = false;
        std::int32_t categories = 0;  // multiple response: n
    };
    // A value waiting to be written into combined variable `var`.
    struct PendingWrite {
        std::int32_t var = 0;
        bool text = false;
        double value = 0;
        std::string str;
    };

    bool LoadQuestions();
    int AddQuestionVariables(const Question& q, std::int32_t& next);
    int AddScoreVariables(std::int32_t& next);
    void DiscardCombined();
    bool ReadCombinedInfos();
    bool ReadKey();
    bool Grow();
    bool SettleNewCases();
    bool WidenFoundRanges();
    // Gives the cases this run added or replaced their recoded values, as data entry does for
    // a case it writes; what cannot be worked out goes into `unworked`. False when a write
    // failed.
    bool WorkOutRecodes();
    void Reject(const std::filesystem::path& file, std::string why, bool duplicate = false);
    bool IsExistingFile(const std::filesystem::path& target, const FileStamp& now) const;

    DataSetFile& survey_;
    int entryType_;
    std::vector<Question> questions_;
    std::int32_t firstScore_ = 0;
    std::int32_t expected_ = 0;
    std::filesystem::path tempPath_;
    // The existing file as it stood when the run began to copy it.
    FileStamp existingStamp_;
    std::vector<VarInfo> infos_;          // combined variables, index = number - 1
    std::vector<VarRecord> scoreRecords_;  // the four score descriptors
    // Range of the values written to each real-number question variable this run, by number.
    std::map<std::int32_t, std::pair<float, float>> written_;
    std::vector<float> order_;            // case-order list, index = case - 1
    std::vector<std::string> ids_;        // duplicate checking, index = case - 1
    std::vector<std::int64_t> times_;
    std::vector<std::int32_t> replacedSlots_;  // slots of cases from before the run replaced
    // Answer key (case 1 of the survey file), per question index.
    std::vector<double> keyValues_;
    std::vector<std::string> keyTexts_;
};

}  // namespace tb
