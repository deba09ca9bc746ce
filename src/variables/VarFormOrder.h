// The order Tab and Shift+Tab follow round the define-variables form, by control number: the
// boxes a definition is typed into first, in the order they are read (name, description, the
// bounds and decimals, the labels), then the type and its choices, Continue and Reset, the
// description's side controls, and the question bank last.
#pragma once

#include <vector>

namespace tb {

// `surveyMode`: the rich description and the survey items stand in for the plain description
// box, spelling and Edit Recode. `enhanced`: the label grid is control 1440, else 1301.
std::vector<int> VarFormTabOrder(bool surveyMode, bool enhanced);

}  // namespace tb
