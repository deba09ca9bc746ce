// A text longer than its field is never cut without a word: the cut is noted as it is made,
// and whatever put the texts in (a paste, an edit left) tells the user once what was cut. The
// length of a field is counted in stored characters (Windows-1252 bytes), the one rule of the
// typing limits of the edits, of pastes and of the checks before a text is stored.
#pragma once

#include <string>
#include <string_view>

namespace tb {

// The texts cut so far: how many, and the first of them as given and as its field kept it.
struct FieldCuts {
    int count = 0;
    std::string whole;
    std::string kept;
    int limit = 0;  // the first one's field length
    void Note(std::string_view given, std::string_view cut, int fieldLength);
};

// Cuts `text` to `limit` stored characters (a negative limit is none) and notes a cut in
// `cuts`, when given. True when the text was longer than its field.
bool CutToField(std::string& text, int limit, FieldCuts* cuts);

// What the user is told after texts were cut: the first one whole and as kept, and how many
// were cut. Empty when none was.
std::string FieldCutMessage(const FieldCuts& cuts);

}  // namespace tb
