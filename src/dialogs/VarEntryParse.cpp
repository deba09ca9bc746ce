// Typed variable entries, the one-variable role check, and the small number parsers.
#include <algorithm>
#include <string>

#include "datastore/VarNames.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

void EntryMessage(const char* format, std::string_view roleName) {
    ReportMessage(CFormat(format, std::string(roleName).c_str()), kAppCaption);
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The variable whose name matches the text: the first equal one ignoring case, else the
// first that begins with it, else the first that contains it; 0 when none does.
int MatchName(VarSelection& s, std::string_view text) {
    int prefix = 0;
    int contains = 0;
    const int count = s.NumVars();
    for (int n = FindVarNameContaining(*s.dataSet, 1, text); n > 0 && n <= count;
         n = FindVarNameContaining(*s.dataSet, n + 1, text)) {
        const std::string name = s.VarName(n);
        if (EqualsIgnoreCase(name, text)) return n;
        if (!prefix && StartsWithIgnoreCase(name, text)) prefix = n;
        if (!contains) contains = n;
    }
    return prefix ? prefix : contains;
}

}  // namespace

int VarSelection::ParseVariableEntry(TextControl& entry, std::string_view roleName, int current,
                                     bool required) {
    std::string text = entry.Text();
    if (text.size() > kEntryChars) text.resize(kEntryChars);
    if (text.empty()) {
        if (required) EntryMessage("You must choose a %s", roleName);
        return 0;
    }
    if (!dataSet) return -1;
    int n = 0;
    long long number = 0;
    if (current > 0 && text == VarName(current)) {
        n = current;
    } else if (ParseWholeNumber(text, number) == 0) {
        if (number < 1 || number > NumVars()) {
            EntryMessage("Bad variable number for %s", roleName);
            return -1;
        }
        n = static_cast<int>(number);
    } else {
        n = MatchName(*this, text);
        if (n == 0) {
            EntryMessage("Can't match name for %s", roleName);
            return -1;
        }
    }
    entry.SetText(VarName(n));
    return n;
}

int CheckVarForRole(const VarInfo& info, int code, std::string_view roleName) {
    const std::string role(roleName);
    const auto refuse = [&](const char* format) {
        ReportMessage(CFormat(format, role.c_str()), kAppCaption);
        return 0;
    };
    const bool numeric = info.IsNumeric();
    switch (code) {
        case 2:
            return numeric ? 1 : refuse("%s must be a numeric variable, not alpha or date.");
        case 16:
        case 32:
            if (!numeric) return refuse("%s must be a numeric variable, not alpha or date.");
            if (info.width != 0 || info.numCategories > 100)
                return refuse("%s must have range <= 100 and no decimal digits. Choose a "
                              "variable of whole numbers with at most 100 categories.");
            return 1;
        case 128:
            return numeric && info.width != 0 ? refuse("%s cannot contain decimal digits.") : 1;
        case 256:
            if (!numeric) return refuse("%s must a be numeric variable, not alpha or date.");
            if (info.width != 0 || info.numCategories > 30)
                return refuse("%s must have range <= 30 and no decimal digits. Choose a "
                              "variable of whole numbers with at most 30 categories.");
            return 1;
        default:
            return 1;
    }
}

int ParseWholeNumber(std::string_view text, long long& out) {
    if (text.empty()) return -1;
    long long value = 0;
    for (char c : text) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return -1;
        value = std::min(value * 10 + (c - '0'), 1'000'000'000'000LL);
    }
    out = value;
    return 0;
}

int ParseNumber(std::string_view text, double& out) {
    if (text.empty()) return -1;
    const bool allowed = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '.' || c == 'e' ||
               c == 'E';
    });
    if (!allowed) return -1;
    std::size_t used = 0;
    out = ParseDoublePrefix(text, &used);
    if (used == 0) out = 0;
    return 0;
}

}  // namespace tb
