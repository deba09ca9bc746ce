// The form's two bank moves: questions picked from the open bank become variables of the data
// set on the form, and the variable on the form is appended to the bank. Both go through the
// form's own loading and writing, so a question is written as a typed variable would be.
#pragma once

#include <filesystem>
#include <vector>

#include "survey/QuestionBank.h"
#include "survey/QuestionBankTake.h"

namespace tb {

class VarEditor;

inline constexpr char kNoRoomForQuestionsMessage[] =
    "No more variables can be added to this file.";

struct BankMoveAsks {
    // The survey folder of a survey file (graphics travel to and from it); unused otherwise.
    std::filesystem::path surveyFolder;
    AskQuestionName askName;
    AskGraphicName askGraphic;
};

// Whether questions can be picked: an open bank that holds questions; otherwise false after
// the reason.
bool BankReadyForPick(const QuestionBank& bank);

// Takes the chosen bank questions (1-based, in the order chosen) into the form's data set.
// A blank insertion pending takes only the first, at its place; otherwise a named variable
// on the form is written first and the questions follow the last variable, the form ending on
// a blank new variable. Returns the number of questions written.
int TakeQuestionsFromBank(VarEditor& form, QuestionBank& bank, const std::vector<int>& chosen,
                          const BankMoveAsks& asks);

// Appends the variable on the form to the bank (the form's changes are written into the data
// set first), then moves the form on: to a blank new variable after the last variable,
// otherwise to the next one. 1 added, 0 not (after the reason).
int AddQuestionToBank(VarEditor& form, QuestionBank& bank, const BankMoveAsks& asks);

}  // namespace tb
