#include "dialogs/SmallDialogRules.h"

#include <algorithm>

#include "datastore/VarNames.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"

namespace tb {

std::string DupVarNameText(int var, std::string_view name) {
    return CFormat("Variable %d already has this name: %s.", var, std::string(name).c_str());
}

const char* NewVarNamePrompt(bool required) {
    return required ? "You must provide a name for this variable."
                    : "An existing variable has the same name.  You must provide a name for the "
                      "new variable:";
}

int CheckNewVarName(DataSetFile& f, std::string_view name, int keeps) {
    const int holder = ValidateVarName(f, name);
    if (holder == 0 || (keeps > 0 && holder == keeps)) return 1;
    // Blanks only: the name rules refuse it without saying so.
    if (holder < 0 && name.find_first_not_of(' ') == std::string_view::npos)
        ReportMessage("Variable must be named.");
    else if (holder > 0)
        ReportMessage(CFormat("Variable %d already has this name.", holder));
    return 0;
}

std::string CollapsedLabel(std::string_view typed, bool convertToMissing) {
    if (convertToMissing) return " ";
    return std::string(typed.substr(0, kNewNameChars));
}

int SelectOneCaseTopRow(int initialCase, int count) {
    if (initialCase <= 5 || initialCase > count) return 0;
    return initialCase - 6;
}

const char* SearchHintText(bool oldFile) {
    return oldFile ? "Type word or phrase to be used in searching variables. (Other options are "
                     "available only for TB4 files.)"
                   : "Type one or more words for phrases to be used in searching variables.";
}

int SearchOptionButton(int remembered) {
    return remembered == kSearchAnyButton ? kSearchAnyButton : kSearchAllButton;
}

int SearchFocusBox(const std::array<std::string, 3>& words, bool oldFile) {
    for (int i = oldFile ? 0 : 2; i > 0; --i)
        if (!words[static_cast<std::size_t>(i)].empty()) return i;
    return 0;
}

}  // namespace tb
