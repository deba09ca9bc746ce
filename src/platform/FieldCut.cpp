#include "platform/FieldCut.h"

#include "platform/CNumber.h"

namespace tb {

void FieldCuts::Note(std::string_view given, std::string_view cut, int fieldLength) {
    if (count++ > 0) return;
    whole.assign(given);
    kept.assign(cut);
    limit = fieldLength;
}

bool CutToField(std::string& text, int limit, FieldCuts* cuts) {
    if (limit < 0 || text.size() <= static_cast<std::size_t>(limit)) return false;
    const std::string given = text;
    text.resize(static_cast<std::size_t>(limit));
    if (cuts) cuts->Note(given, text, limit);
    return true;
}

namespace {

std::string Characters(int n) {
    return CFormat("%d", n) + (n == 1 ? " character" : " characters");
}

}  // namespace

std::string FieldCutMessage(const FieldCuts& cuts) {
    if (cuts.count <= 0) return {};
    const std::string first = "\"" + cuts.whole + "\"";
    const std::string kept = "\"" + cuts.kept + "\"";
    if (cuts.count == 1)
        return first + " is longer than its field of " + Characters(cuts.limit) +
               " and was cut to " + kept + ".";
    return CFormat("%d", cuts.count) +
           " texts were longer than their fields and were cut; the first, " + first + ", to " +
           kept + " (" + Characters(cuts.limit) + ").";
}

}  // namespace tb
