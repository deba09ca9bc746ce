// What the question forms show and decide, without windows: the category list of a coded
// question and which item stands for a value, the prompts with the allowed range, typing
// limits, the refusal of a number too long for its field, and where the cursor of the
// question panel and of the entry grid goes when an answer is committed or Tab is pressed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"

namespace tb {

inline constexpr char kBlankItem[] = "[blank]";
inline constexpr char kNoAnswerItem[] = "[no answer]";
inline constexpr char kCategoryPromptPanel[] = "Double click on category to select:";
inline constexpr char kCategoryPromptForm[] = "Double click on category to select.";
inline constexpr char kTooLongNumberMessage[] =
    "Number including decimal digits too long for field:";
inline constexpr char kOutOfRangeMessage[] = "Value is out of range.";
inline constexpr char kTextPrompt[] = "Type your answer and press [Enter].";
inline constexpr char kCaseCompleteQuestion[] = "Data entry for this case is complete. Continue?";
// Said when a move would leave the last case of a run that adds no cases: the cursor stays.
inline constexpr char kLastCaseMessage[] =
    "This is the last case. New cases are added in Next Case mode (Change Variables).";
inline constexpr char kLastListedCaseMessage[] =
    "This is the last of the cases chosen. New cases are added in Next Case mode (Change "
    "Variables).";
inline constexpr char kLastCaseMapMessage[] =
    "This is the last case. No cases are added to a file with a map or a time series.";
inline constexpr char kLastCaseMasterMessage[] =
    "This is the last case. No cases are added by typing in a survey or test master.";

struct CategoryItem {
    std::string text;
    double data = 0.0;
};

// The items of a coded question: `firstItem` ("[blank]" or "[no answer]") with the value
// minimum - 1, then "%d) %s" for every value from the minimum to the maximum with its label
// (short labels placed at their values when `shortLabels`, long labels in stored order).
std::vector<CategoryItem> BuildCategoryItems(DataSetFile& f, const VarInfo& info,
                                             bool shortLabels, const char* firstItem);
// The item that stands for a value: the one whose data equal it, the first item for a
// missing value; -1 when none does.
int CategoryItemOf(const std::vector<CategoryItem>& items, bool present, double value);
// A question answered from its list: labelled, fewer than 100 categories, codes or integers.
bool UsesCategoryList(const VarInfo& info, bool hasLabels);
// The answer an item gives: the value when it is at least the variable's minimum (so a
// category 0 of a range from 0 is an answer), none for the first item.
bool ItemIsAnswer(const VarInfo& info, double data);

// The range prompt of the question panel: "Current range: open", "Current range: %s to %s"
// or, with range checking, "Limited to range: %s to %s".
std::string PanelRangePrompt(const VarInfo& info);
// The prompt of the question form for a question answered in an edit.
std::string FormPrompt(const VarInfo& info);
// Characters the answer's field holds (the form sizes its edit by it): text kinds their width
// (open-ended 2000); floats 7 digits and doubles 15 with a sign, and a point with decimals;
// codes the longer of the bounds printed as integers.
int AnswerTypingLimit(const VarInfo& info);
// The most keys the answer edit lets through: a text its typing limit; a number any count, so
// that it is checked whole (too long, out of range) and never cut to the limit unseen.
int AnswerKeyLimit(const VarInfo& info);
// Which edit a panel answer uses: 2 the long one (open-ended text or wider than 50), 1 the
// medium one (fixed text wider than 10), 0 the short one.
int PanelEditSize(const VarInfo& info);

// A typed number of a float or double question that needs more digits at the decimals than
// the field holds (NeedsMoreDigits: 7 for a float, 15 for a double; sign and point are no
// digits): the message to show (the text followed by the printed value); empty when it fits
// or is no number.
std::string TooLongNumberMessage(const VarInfo& info, std::string_view text);
// The same for a pasted number. Into a double it may also be one the variable already holds
// (copied from one of its cells): such a value comes back from the field exactly as it was
// pasted, and is taken whatever its length. Any other number too long for the field, and into
// a float any at all, is refused as if typed.
std::string PastedNumberMessage(const VarInfo& info, std::string_view text);

// The question panel's cursor after a committed answer.
struct PanelRoom {
    int firstEditable = 0;
    int lastEditable = 0;
    int rows = 0;      // rows that hold cases (the grid's rows for listed cases)
    int caseMode = 0;  // 0 next case, 1 all cases, 2 listed cases
    std::vector<bool> readOnly;  // per column
};
struct PanelMove {
    int col = 0;
    int row = 0;
    bool appendCase = false;  // a new case is to be added; the cursor goes to its first column
    bool lastCase = false;    // the move would leave the last case of a run that adds none:
                              // the cursor stays where it is
};
// The room of a grid with these read-only columns: its first and last editable columns (the
// first editable is the last column, and the last the first editable, when none is).
PanelRoom MakePanelRoom(std::vector<bool> readOnly, int rows, int caseMode);
// direction -1 back, 0 forward.
PanelMove NextPanelCell(int col, int row, int direction, const PanelRoom& room);
// The entry grid's cursor after Tab, Shift+Tab, Return or an arrow key from (col, row), given
// the cell the grid proposes (a column step wrapped onto the next or previous row, a row step
// not held to the grid's rows): column steps as NextPanelCell; a row step past the last case
// adds a case in next-case mode and keeps the cursor otherwise.
PanelMove NextGridCell(int col, int row, int nextCol, int nextRow, const PanelRoom& room);
// Why the cursor stays at the last case: which run, which file.
const char* LastCaseMessage(int caseMode, bool mapOrTime, bool survey);

}  // namespace tb
