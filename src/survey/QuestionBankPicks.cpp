/*
 * Keeps picks unique and in the order chosen, under separate limits for adding and typing.
 */
#include "survey/QuestionBankPicks.h"

#include <algorithm>

#include "dialogs/VarNumberList.h"
#include "platform/Reporter.h"

namespace tb {

int QuestionPicks::Add(int n) {
    // Looked up before the limit, so picking a question again succeeds even when the list is full.
    if (std::find(chosen.begin(), chosen.end(), n) != chosen.end()) return 1;
    if (static_cast<int>(chosen.size()) >= kMostPicked) {
        CurrentReporter().Message(kTooManyPickedMessage);
        return 0;
    }
    chosen.push_back(n);
    return 1;
}

void QuestionPicks::SetFromText(std::string_view text, int numVars) {
    chosen.clear();
    if (numVars < 1) return;
    for (int n : ExpandNumberList(text, numVars)) {
        // A repeat keeps its first place: "3,1,3" gives 3, 1.
        if (n < 1 || std::find(chosen.begin(), chosen.end(), n) != chosen.end()) continue;
        chosen.push_back(n);
        if (static_cast<int>(chosen.size()) == kMostTyped) break;
    }
}

std::string QuestionPicks::Text() const {
    return FormatNumberRuns(chosen);
}

}  // namespace tb
