#include "datastore/SavedVarName.h"

#include <string_view>

#include "datastore/VarNames.h"
#include "platform/Reporter.h"

namespace tb {

namespace {

constexpr std::string_view kMarks = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

int MakeSavedVarName(DataSetFile& f, std::string_view prefix, std::int32_t number,
                     std::string& out) {
    std::string name(prefix);
    name += '1';
    name += number >= 1000 ? "V" : ":V";
    name += std::to_string(number);
    for (char mark : kMarks) {
        name[prefix.size()] = mark;
        const int taken = ValidateVarName(f, name);
        if (taken < 0) return 0;
        if (taken == 0) {
            out = name;
            return 1;
        }
    }
    ReportMessage(kTooManySavedMessage);
    return 0;
}

}  // namespace tb
