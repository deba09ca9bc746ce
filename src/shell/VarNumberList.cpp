// Number lists of the main role list: "5-9,12" written and read.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/CNumber.h"
#include "shell/RoleLists.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

// Keeps digits, ',' and '-', and drops a separator that follows another one.
std::string CleanNumberList(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool separator = c == ',' || c == '-';
        if (!separator && (c < '0' || c > '9')) continue;
        if (separator && !out.empty() && (out.back() == ',' || out.back() == '-')) continue;
        out += c;
    }
    return out;
}

std::string Run(int first, int last) {
    return first == last ? CFormat("%d", first) : CFormat("%d-%d", first, last);
}

}  // namespace

std::string VarSelection::FormatVarNumbers() const {
    std::string out;
    const int n = std::min<int>(matrix.listed, kMatrixVarSlots - 1);
    for (int i = 1; i <= n;) {
        const int first = matrix.vars[static_cast<std::size_t>(i)].number;
        int last = first;
        int j = i + 1;
        while (j <= n && matrix.vars[static_cast<std::size_t>(j)].number == last + 1) {
            ++last;
            ++j;
        }
        if (!out.empty()) out += ',';
        out += Run(first, last);
        i = j;
    }
    return out;
}

void VarSelection::AddVariablesFromText(ComboControl& combo, int limit, std::string_view text,
                                        int kind) {
    const std::string list = CleanNumberList(text);
    const long long most = NumVars();
    std::vector<long long> piece;  // the numbers of one comma-separated piece
    std::string digits;
    const auto endNumber = [&] {
        if (digits.empty()) return;
        long long value = 0;
        for (char c : digits) value = std::min(value * 10 + (c - '0'), most);
        piece.push_back(std::min(value, most));
        digits.clear();
    };
    const auto endPiece = [&] {
        endNumber();
        if (piece.size() == 1) {
            AddVariableIfAbsent(static_cast<int>(piece[0]), limit, combo, kind);
        } else if (piece.size() > 1) {
            const long long first = piece.front();
            const long long last = piece.back();
            const long long step = first <= last ? 1 : -1;
            for (long long v = first;; v += step) {
                AddVariableIfAbsent(static_cast<int>(v), limit, combo, kind);
                if (v == last) break;
            }
        }
        piece.clear();
    };
    for (char c : list) {
        if (c == ',') {
            endPiece();
        } else if (c == '-') {
            endNumber();
        } else {
            digits += c;
        }
    }
    endPiece();
}

int VarSelection::AddVariableIfAbsent(int n, int limit, ComboControl& combo, int kind) {
    if (n <= 0) return 0;
    const int listed = std::min<int>(matrix.listed, kMatrixVarSlots - 1);
    for (int i = 1; i <= listed; ++i)
        if (matrix.vars[static_cast<std::size_t>(i)].number == n) return 0;
    if (matrix.listed >= limit) return 0;
    return AddToRole(*this, combo, kind, n);
}

}  // namespace tb
