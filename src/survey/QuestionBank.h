// Question banks: data sets of ready-made questions kept in the "QBank" folder of the user
// folder, one file "<name>.qb" a bank. A bank is opened in place; its names are plain (no
// folder parts), found whatever their case and created in lower case. Graphics that travel
// with survey questions are copied between the bank folder and a survey folder; their names
// may hold subfolders and never leave the folder they are read from or written to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

struct ReplaceOutcome;

inline constexpr char kBankFolderName[] = "QBank";
inline constexpr char kBankExtension[] = ".qb";
inline constexpr int kBankNameLength = 8;
inline constexpr int kBankDescriptionLength = 80;
// Header 18 of a bank: questions are read with enhanced category descriptions.
inline constexpr std::int16_t kBankLabelSetting = 12;
inline constexpr std::int16_t kBankNewVersion = 104;
inline constexpr std::int32_t kBankCaseCapacity = 4;
inline constexpr int kMostBankQuestions = 32767;

inline constexpr char kBankNotAvailableMessage[] = "Question banks are not available.";
inline constexpr char kBankExistsMessage[] = "Unable to create new file--file may already exist.";
inline constexpr char kBankDiskMessage[] = "Unable to create new file (disk full or read-only)";
inline constexpr char kBankWriteFailedMessage[] = "The question bank could not be written.";
inline constexpr char kBankLeftAsItWasMessage[] =
    "The question could not be added: the question bank has been left as it was.";
// The bank and a graphic of the add put in half-way (SetPendingText): there is no document to
// save again, and opening the bank puts the rest in.
inline constexpr char kBankPendingLead[] = "Adding the question could not be finished: ";
inline constexpr char kBankPendingClose[] =
    ": the question bank then has the question with its graphic.";
inline constexpr char kNoBanksMessage[] = "There are no existing question banks";
inline constexpr char kBankProblemText[] = "Problem with file.";
inline constexpr char kBankNeedsNameMessage[] = "New file must be given name.";
inline constexpr char kBankNameRuleMessage[] =
    "A question bank name is at most 8 letters, digits, '_' or '-', without folder parts.";
inline constexpr char kBankFullMessage[] =
    "The question bank is full (%d questions).  Create a new question bank for more questions.";
inline constexpr char kGraphicNameRuleMessage[] =
    "A graphic name may hold subfolders but no \"..\", drive or leading separator.";
// The question's name, then the graphic's.
inline constexpr char kGraphicMissingMessage[] =
    "Question %s: the graphic %s could not be read; the question is kept without it.";
inline constexpr char kGraphicRefusedMessage[] =
    "Question %s: the graphic %s lies outside its folder; the question is kept without it.";

// The message for a bank whose file is damaged: that banks are not available, and the bank's
// name with what is wrong with it.
std::string BankDamagedText(std::string_view name, std::string_view problem);

// The bank folder: the user folder followed by "QBank".
std::filesystem::path BankFolder();

// 1 to 8 characters, each a letter, a digit, '_' or '-'.
bool IsPlainBankName(std::string_view name);

// The bank files of a folder: regular files whose extension is ".qb" in any case and whose
// stem is a plain bank name. Names in capitals, sorted; empty when the folder is missing.
struct BankEntry {
    std::string name;  // in capitals
    std::filesystem::path path;
};
std::vector<BankEntry> ListBanks(const std::filesystem::path& folder);
// The file of the bank with this name, whatever the case of either; nullopt when none or the
// name is not plain.
std::optional<std::filesystem::path> FindBank(const std::filesystem::path& folder,
                                              std::string_view name);
// The description at header 24 of a bank file, trailing blanks cut; nullopt when the file
// cannot be read as a data set. The unfinished saves of the folder and its subfolders are
// finished first, as Open does.
std::optional<std::string> ReadBankDescription(const std::filesystem::path& file);

// A graphic name with '\' read as '/': relative, any depth of subfolders, no empty, "." or
// ".." part, no drive or control character. The cleaned name, or nullopt.
std::optional<std::string> CleanGraphicName(std::string_view name);
// folder / name when the name is clean and the path, with every link followed, stays inside
// the folder; nullopt otherwise.
std::optional<std::filesystem::path> GraphicPathIn(const std::filesystem::path& folder,
                                                   std::string_view name);

enum class GraphicCopy { Copied, Exists, SourceMissing, Refused, Failed };
// Copies the graphic `fromName` of `fromFolder` to `toName` in `toFolder` (making its
// subfolder). Without `overwrite` an existing target gives Exists and is left alone; with it
// the target is replaced whole (never through a link). Refused: a name that is not clean or
// leaves its folder. Nothing half-written stays on failure.
GraphicCopy CopyGraphic(const std::filesystem::path& fromFolder, std::string_view fromName,
                        const std::filesystem::path& toFolder, std::string_view toName,
                        bool overwrite);

// A graphic read whole and bound for `target`, to be put there with the change it belongs to.
struct StagedGraphic {
    std::filesystem::path target;
    std::vector<std::uint8_t> bytes;
};
// As CopyGraphic, but nothing is written: the graphic is read and checked against the target
// folder as it stands, and on Copied `out` holds what to put where.
GraphicCopy StageGraphic(const std::filesystem::path& fromFolder, std::string_view fromName,
                         const std::filesystem::path& toFolder, std::string_view toName,
                         bool overwrite, StagedGraphic& out);

// What the user chose when a graphic name is taken: replace it, or the new name typed;
// nullopt gives the graphic up.
struct GraphicChoice {
    bool replace = false;
    std::string name;
};
using AskGraphicName = std::function<std::optional<GraphicChoice>(const std::string& taken)>;
// Puts graphic `name` (of `fromFolder`) at a name of `toFolder`, overwriting or not; CopyGraphic
// by default.
using PlaceGraphic =
    std::function<GraphicCopy(std::string_view name, std::string_view target, bool overwrite)>;
// Copies the graphic of question `question`, asking while its name is taken (a refused typed
// name is said and asked again). The name used, or nullopt when the graphic does not travel:
// a name that leaves its folder or a graphic that cannot be read is said with the question's
// name and the graphic's; a graphic the user gave up is not.
std::optional<std::string> TransferGraphic(const std::filesystem::path& fromFolder,
                                           const std::filesystem::path& toFolder,
                                           const std::string& name, const std::string& question,
                                           const AskGraphicName& ask,
                                           const PlaceGraphic& place = {});

// Case 1 of variable `fromVar` of `from` into case 1 of variable `toVar` of `to` (the value a
// survey question carries between a survey file and a bank): texts as text, numbers as a
// value. 1 written; 0 nothing to carry (no case 1, or one side a text and the other not); -1
// a read or write failed.
int CopyCaseOneValue(DataSetFile& from, int fromVar, DataSetFile& to, int toVar);

// The long category labels of variable `fromVar` of `from` become the long labels of variable
// record.number of `to` (its list replaced when `replace`): a question's labels carried into a
// data set, or a bank, that keeps them nowhere else. 1 written; 0 nothing to carry; -1 failed.
int CopyLongLabels(DataSetFile& from, int fromVar, DataSetFile& to, const VarRecord& record,
                   bool replace);

// A survey description that carries a graphic begins with the graphic reference "\{",
// the decimal length of the graphic name, "}", then the name; the text follows (the store's
// prefixed-text rule). A description without the reference is all text.
struct GraphicReference {
    std::string graphic;
    std::string text;
};
GraphicReference SplitGraphicReference(std::string_view description);
std::string JoinGraphicReference(const std::string& graphic, const std::string& text);

class QuestionBank {
public:
    explicit QuestionBank(std::filesystem::path folder = BankFolder());

    // 1 opened; 0 with "Question banks are not available." (then closed). A save of the
    // bank folder or of its pictures' subfolders stopped half-way (SweepSaveLeftovers) is
    // finished first.
    int Open(std::string_view name);
    // 1 created and open; 0 with a message, nothing left behind.
    int Create(std::string_view name, std::string_view description);
    void Close();

    bool IsOpen() const { return open_; }
    const std::string& Name() const { return name_; }
    const std::filesystem::path& Folder() const { return folder_; }
    DataSetFile& File() { return file_; }
    int NumQuestions() const { return open_ ? file_.header.NumVars() : 0; }
    bool EnhancedLabels() const { return file_.header.LabelSetting() > 11; }

    // Whether one more question fits (the bank grows as questions are appended): 1, or 0 with
    // the reason.
    int HasRoom();
    // The version of the data set a question was last added from; the header is written.
    // 0, or -1 when the write failed.
    int TakeDonorVersion(std::int16_t version);

    // A change of the bank (an added question) is written into a private copy of it; Commit
    // replaces the bank file with the copy whole, Abandon drops the copy. Either way the bank
    // is open on its own file again afterwards. Begin: 1, or 0 after a message. Commit: 1, or
    // 0 after a message, the bank file as it was, or kChangeWaits after the message that the
    // bank is in and a graphic waits for the next sweep. Abandon says so when `say` or when a
    // write into the copy failed (other failures have said their reason).
    static constexpr int kChangeWaits = 2;
    int BeginChange();
    int CommitChange();
    void AbandonChange(bool say);
    bool Changing() const { return !workPath_.empty(); }
    // A graphic that goes into the bank folder with the change: put in place together with
    // the bank file at Commit (both or neither), dropped by Abandon.
    void StageGraphicWithChange(StagedGraphic g) { staged_.push_back(std::move(g)); }

private:
    void DropWorkCopy();
    // The bank file and the staged graphics replaced together; false with the reason.
    bool ReplaceWithGraphics(ReplaceOutcome& outcome, bool& waits);

    std::filesystem::path folder_;
    std::filesystem::path bankPath_;  // the bank file while a change is written elsewhere
    std::filesystem::path workPath_;  // the private copy a change is written into
    std::vector<StagedGraphic> staged_;  // graphics that go in with the change
    std::string name_;  // as given to Open
    bool open_ = false;
    DataSetFile file_;
};

// After variable `var` of `open` was appended to the bank as question q: the question's
// description (for a survey file, `surveyFolder` not null, with its graphic copied into the
// bank folder, asking while the name is taken - staged with the bank's change when one is
// open; otherwise the text alone), the long labels when `open` keeps no enhanced labels, and
// for a survey file the value of case 1. 1 done, 0 when a write failed (the caller says so
// once the bank is known to be as it was). `graphicLeft`, when given, is set when the
// question's graphic stays behind.
int FinishQuestionAdded(DataSetFile& open, int var, const std::filesystem::path* surveyFolder,
                        QuestionBank& bank, int q, const AskGraphicName& ask,
                        bool* graphicLeft = nullptr);

// After question q was taken from the bank and written as variable t of a survey file: the value
// of case 1 travels unless the bank's last donor was of version 4. 1 written, 0 nothing to
// carry, -1 failed.
int CarryCaseOneFromBank(QuestionBank& bank, int q, DataSetFile& open, int t);

// What the bank dialog gave back. choice 0 creates a bank from name and description; 1 changes
// to the highlighted bank.
struct BankChoice {
    bool accepted = false;
    int choice = 1;
    std::string highlighted;
    std::string name;
    std::string description;
};
// "Select New Bank" after its dialog: the bank held so far (`previous`, "" when none) is
// closed, the chosen bank created or opened (a cancelled dialog reopens the previous one), and
// when that fails the previous bank is opened again. The name the bank box shows: the bank now
// held in capitals, or "" when none is open.
std::string ApplyBankChoice(QuestionBank& bank, const std::string& previous, const BankChoice& c);

}  // namespace tb
