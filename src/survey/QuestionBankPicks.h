// The questions chosen in the bank picker, in the order chosen: added one at a time (at most
// 250) or all replaced by a typed list of numbers and ranges (each once, at most 50).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tb {

inline constexpr int kMostPicked = 250;
inline constexpr int kMostTyped = 50;
inline constexpr char kTooManyPickedMessage[] = "Can't add any more variables.";
inline constexpr char kNothingPickedMessage[] = "You must select at least one variable.";

struct QuestionPicks {
    std::vector<int> chosen;  // bank variable numbers, 1-based

    // 1 added (or already there), 0 after kTooManyPickedMessage.
    int Add(int n);
    // The chosen list becomes the variables a typed list names among 1 ... numVars.
    void SetFromText(std::string_view text, int numVars);
    // The chosen list as the entry box shows it ("3,5-7,1").
    std::string Text() const;
    void Clear() { chosen.clear(); }
};

}  // namespace tb
