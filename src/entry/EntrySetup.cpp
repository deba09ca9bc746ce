/*
 * Turns dialog choices into run settings and applies the grid's text and paste rules, using only
 * the values passed in. The functions keep no state and show nothing themselves: a refused paste
 * or a shortened name is reported through the result, and the caller acts on it.
 */
#include "entry/EntrySetup.h"

#include <algorithm>

#include "platform/CNumber.h"

namespace tb {

std::vector<std::string> EntryCaseOptions(bool listing, bool mapOrTime) {
    std::vector<std::string> out;
    if (!listing && !mapOrTime) out.push_back("Next Case");
    out.insert(out.end(), {"All Cases", "Selected Cases", "Variable Based Subset"});
    return out;
}

// The shift makes up for the absent "Next Case" entry: option 0 gives mode 1 in a listing but 0 in
// plain entry. Option 3 is capped to mode 2, and -1 (none chosen) counts as 0.
int CaseModeForOption(int option, bool listing, bool mapOrTime, std::int32_t numCases) {
    if (numCases <= 0) return listing ? 1 : 0;
    const int shift = listing || mapOrTime ? 1 : 0;
    const int mode = std::clamp(option, 0, 3) + shift;
    return std::min(mode, 2);
}

int OptionIndex(const std::vector<std::string>& options, std::string_view text) {
    auto it = std::find(options.begin(), options.end(), text);
    return it == options.end() ? -1 : static_cast<int>(it - options.begin());
}

int EntryFormForRadio(int radio) { return radio == 1 ? 2 : radio == 2 ? 1 : 0; }

int RadioForEntryForm(int form) { return form == 2 ? 1 : form == 1 ? 2 : 0; }

std::string ReorderText(std::int32_t v, std::string_view name) {
    return CFormat("using Var. %d) ", v) + std::string(name);
}

std::string EntryHeading(std::int32_t v, std::string_view name) {
    std::string out = CFormat("VAR%d", v) + "\n";
    std::string_view trimmed = name.substr(0, name.find_last_not_of(' ') + 1);
    if (name.find_last_not_of(' ') == std::string_view::npos) trimmed = {};
    // "R&D" followed by blanks becomes "R&&D".
    for (char c : trimmed) {
        out.push_back(c);
        if (c == '&') out.push_back('&');
    }
    return out;
}

// Width 12 gives 120, while 20 would give 200 and is held at 150.
int CaseNameHeadingWidth(int width) { return width <= 0 ? 0 : std::min(150, 10 * width); }

// A negative limit means no limit.
std::string LimitCaseName(std::string_view text, int limit, bool& cut) {
    cut = limit >= 0 && static_cast<int>(text.size()) > limit;
    return std::string(cut ? text.substr(0, static_cast<std::size_t>(limit)) : text);
}

// "Ann" at width 5 is stored with two trailing blanks; a negative width gives an empty text.
std::string StoredCaseName(std::string_view text, int width) {
    std::string out(text.substr(0, static_cast<std::size_t>(std::max(0, width))));
    out.resize(static_cast<std::size_t>(std::max(0, width)), ' ');
    return out;
}

// Rows and columns count from 0. The target rectangle is filled in before the checks, so a refused
// fit carries it too.
PasteFit CheckPasteFit(const PasteShape& shape, int firstCol, int firstRow, const PasteRoom& room) {
    PasteFit fit;
    fit.firstCol = firstCol;
    fit.firstRow = firstRow;
    fit.lastCol = firstCol + shape.columns - 1;
    fit.lastRow = firstRow + shape.rows - 1;
    auto refuse = [&fit](const char* message) {
        fit.refused = true;
        fit.message = message;
        return fit;
    };
    if (shape.rows <= 0 || shape.columns <= 0) return refuse("");
    if (firstCol < 0 || firstRow < 0 || fit.lastCol >= room.columns)
        return refuse(kPasteBeyondVariablesMessage);
    if (room.caseMode == 2) {
        // Rows past the listed ones stand for no case of the run.
        if (fit.lastRow >= room.rows) return refuse(kPasteListedRowsMessage);
        return fit;
    }
    // The appended row of a next-case run takes values as typing into it does.
    const std::int32_t open = room.numCases + (room.rows > room.numCases ? 1 : 0);
    // With 10 cases and 11 rows, open is 11: a block ending in row 10 fits, one ending in row 11
    // needs new cases.
    if (fit.lastRow >= open) {
        if (room.mapOrTime) return refuse(kPasteBeyondEndMessage);
        fit.addCases = true;
    }
    return fit;
}

}  // namespace tb
