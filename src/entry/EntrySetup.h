// The choices of the Data Entry and Listing Data dialogs as values: which case options a file
// offers, how a chosen option becomes the run's case mode and entry form, which combinations
// the dialogs refuse, and the small texts they show. Also the grid's own rules that need no
// window: headings, row-heading width, the shape and fit of a paste, case-name edits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PastedBlock.h"

namespace tb {

inline constexpr char kSurveyOneCaseText[] = "Survey/test file: one case";
inline constexpr char kNextCaseReorderMessage[] =
    "Cannot select 'Next Case' when re-ordering cases.";
inline constexpr char kNextCaseRekeyMessage[] =
    "Cannot select 'Next Case' when using rekey verification.";
inline constexpr char kRekeyNextCaseMessage[] =
    "Cannot activate rekey verification when using 'Next Case' option";
inline constexpr char kReorderNextCaseMessage[] = "Cannot re-order when using 'Next Case' option";
inline constexpr char kReorderQuestionMessage[] = "Cannot re-order cases when using question entry.";
inline constexpr char kQuestionReorderMessage[] =
    "Cannot select question entry when cases are reordered.";
inline constexpr char kOrderCaption[] = "Select Variable for Ordering Cases";
// The ordering variable's entry box and the role OK resolves it under.
inline constexpr char kOrderEntryRole[] = "Ordering Variable";
inline constexpr char kOrderOkRole[] = "Primary variable";
inline constexpr char kNoVariableChosenMessage[] = "You must select at least one variable.";

// What the setup dialogs exchange with the task.
struct EntryChoices {
    int caseOption = -1;      // index in the case combo as shown; -1 none chosen yet
    int varOption = 0;        // 0 all variables, 1 selected variables
    int rekey = 0;
    int formRadio = 0;        // 0 grid, 1 question entry by case, 2 question entry with grid
    int questionDisplay = 0;  // listing: 1 shows questions
    std::int32_t orderVariable = 0;
    std::string orderText;
    std::string typedCases;            // the last list typed in Select Cases
    std::vector<std::int32_t> cases;   // chosen cases (logical numbers)
    bool casesArePositions = false;    // rebuilt from subset conditions: physical slots
};

// What a file offers in the case combo: Enter Data "Next Case", "All Cases", "Selected Cases",
// "Variable Based Subset"; without "Next Case" for a listing, a mapped or a time-series file.
std::vector<std::string> EntryCaseOptions(bool listing, bool mapOrTime);
// The case mode of the option shown at `option`: 0 next case, 1 all cases, 2 listed cases
// (selected or subset). A file without cases is entered case by case (listing: all cases).
int CaseModeForOption(int option, bool listing, bool mapOrTime, std::int32_t numCases);
// The option index of a combo entry text, -1 when the file does not offer it.
int OptionIndex(const std::vector<std::string>& options, std::string_view text);

// The entry form (0 grid, 1 question entry with grid, 2 question entry by case) of a format
// radio index (0 grid, 1 by case, 2 with grid), and back.
int EntryFormForRadio(int radio);
int RadioForEntryForm(int form);

// "using Var. %d) %s".
std::string ReorderText(std::int32_t v, std::string_view name);

// A column heading: "VARn", a line break, the name with each "&" doubled (the heading
// would take a single one as an underline mark).
std::string EntryHeading(std::int32_t v, std::string_view name);
// Width of the row headings that show case names of `width` characters: 10 per character,
// at most 150; 0 (the grid's own) without case names.
int CaseNameHeadingWidth(int width);

// A case name as typed in Edit Case Name: cut to `limit` characters; `cut` tells whether it
// was longer (the dialog then says kNameLimitMessage with the limit).
inline constexpr char kNameLimitFormat[] = "Variable name limited to %d characters.";
std::string LimitCaseName(std::string_view text, int limit, bool& cut);
// The name as stored: blank-padded and cut to the width.
std::string StoredCaseName(std::string_view text, int width);

inline constexpr char kPasteBeyondVariablesMessage[] =
    "Mismatch in areas -- cannot paste beyond variables currently selected.";
inline constexpr char kPasteBeyondEndMessage[] = "Trying to paste beyond end of data file.";
inline constexpr char kPasteAddCasesQuestion[] =
    "This will add cases to the data file.  Do you wish to continue?";
inline constexpr char kPasteListedRowsMessage[] =
    "Cannot paste beyond the cases being shown.";
inline constexpr char kPasteMismatchMessage[] = "Mismatch in areas";
inline constexpr char kPasteBlockOnMessage[] =
    "Block must be turned off for paste.  Position cursor at the upper left cell of the area "
    "to be pasted over.";
inline constexpr char kPasteCaseNameMessage[] =
    "Cannot paste over case name variable or weight variable.";
inline constexpr char kPasteRecodedMessage[] = "Cannot paste over recoded variables.";
inline constexpr char kPasteSkipUndoQuestion[] =
    "With large blocks, paste is faster if the block being replaced is not saved for 'undo'. "
    "Skip saving the block for 'undo'.";
inline constexpr char kPasteColumnsListedMessage[] =
    "Cannot paste variables unless all cases are showing.";
inline constexpr char kPasteRowsChosenMessage[] =
    "Cannot paste case unless all variables are showing.";
inline constexpr char kReadOnlyBlockMessage[] =
    "Variable has been created with recode \n or is a special variable. Values \n cannot be "
    "changed with keyboard entry.";
inline constexpr char kEditNameTimeMessage[] = "Cannot edit name in time series files.";
inline constexpr int kUndoCellLimit = 2000;

// Where a paste of `shape` from (firstCol, firstRow) may go. Refused: `message` says why.
// addCases: the block reaches past the last case and the user is to be asked first; the case
// count then becomes lastRow + 1.
struct PasteFit {
    bool refused = false;
    bool addCases = false;
    std::string message;
    int firstCol = 0, lastCol = -1, firstRow = 0, lastRow = -1;
};
struct PasteRoom {
    int columns = 0;            // entry columns of the run
    std::int32_t numCases = 0;  // cases in the file
    std::int32_t rows = 0;      // rows the run covers
    int caseMode = 0;           // 2: only the listed rows can take values
    bool mapOrTime = false;     // such files never get cases from a paste
};
PasteFit CheckPasteFit(const PasteShape& shape, int firstCol, int firstRow, const PasteRoom& room);

}  // namespace tb
