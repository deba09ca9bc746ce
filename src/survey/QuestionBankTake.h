// The order and names of questions taken from a bank into a data set: which chosen questions
// are taken, and a free name for each one whose name a variable already holds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"

namespace tb {

inline constexpr char kNoBankOpenMessage[] = "Question bank is not available.";
inline constexpr char kBankHasNoQuestionsMessage[] = "Question bank has no variables.";
inline constexpr char kInsertOnlyOneMessage[] =
    "May only insert one variable -- first variable on list will be inserted.";
inline constexpr char kNameMustChangeMessage[] = "Name of variable must be changed";
inline constexpr char kSurveyOnlyQuestionMessage[] =
    "This question can only be used in Survey/test files.";
inline constexpr char kOnlyNamedToBankMessage[] =
    "Only named variables can be added to the question bank.";
inline constexpr char kSavedToBankMessage[] = "Variable has been saved to Question Bank.";
inline constexpr char kSavedToBankWithoutGraphicMessage[] =
    "Variable has been saved to Question Bank without its graphic.";

// The questions to take, in the order chosen: with an insertion pending only the first (said
// when more were chosen).
std::vector<int> QuestionsToTake(const std::vector<int>& chosen, bool insertPending);

// Asked when variable `holder` of the data set has the name: a new name, or nullopt to drop the
// question.
using AskQuestionName =
    std::function<std::optional<std::string>(int holder, const std::string& name)>;
// The name the question gets in `f`: its own when free, else one the user gives (the same
// name again is said and asked again); nullopt when the user dropped it. Names compare
// ignoring case, as the data set's names do.
std::optional<std::string> FreeQuestionName(const DataSetFile& f, const std::string& name,
                                            const AskQuestionName& ask);

// A question's descriptor fitted to the data set it is taken into. In a file that is not a
// survey file a description-only question is refused (false, after
// kSurveyOnlyQuestionMessage) and a multiple-response question becomes an ordinary
// categorical variable: width 0, 8-bit codes from 16 categories on, 4-bit codes below.
bool FitQuestionToFile(VarRecord& record, bool surveyFile);

}  // namespace tb
