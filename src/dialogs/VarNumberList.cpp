// Number lists of the main role list: "5-9,12" written and read.
#include "dialogs/VarNumberList.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CNumber.h"
#include "dialogs/RoleLists.h"
#include "shell/VarSelection.h"

namespace tb {

namespace {

std::string Run(int first, int last) {
    return first == last ? CFormat("%d", first) : CFormat("%d-%d", first, last);
}

}  // namespace

std::string CleanNumberList(std::string_view text) {
    const auto separator = [](char c) { return c == ',' || c == '-'; };
    std::string out;
    for (char c : text) {
        if (!separator(c) && (c < '0' || c > '9')) continue;
        if (separator(c) && !out.empty() && separator(out.back())) continue;
        out += c;
    }
    return out;
}

std::string FormatNumberRuns(const std::vector<int>& numbers) {
    std::string out;
    const std::size_t n = numbers.size();
    for (std::size_t i = 0; i < n;) {
        const int first = numbers[i];
        int last = first;
        std::size_t j = i + 1;
        while (j < n && numbers[j] == last + 1) {
            ++last;
            ++j;
        }
        if (!out.empty()) out += ',';
        out += Run(first, last);
        i = j;
    }
    return out;
}

std::vector<int> ExpandNumberList(std::string_view text, int most) {
    const std::string list = CleanNumberList(text);
    std::vector<int> out;
    std::vector<long long> piece;  // the numbers of one comma-separated piece
    std::string digits;
    const auto endNumber = [&] {
        if (digits.empty()) return;
        long long value = 0;
        for (char c : digits) value = std::min<long long>(value * 10 + (c - '0'), most);
        piece.push_back(std::min<long long>(value, most));
        digits.clear();
    };
    const auto endPiece = [&] {
        endNumber();
        if (piece.size() == 1) {
            out.push_back(static_cast<int>(piece[0]));
        } else if (piece.size() > 1) {
            const long long first = piece.front();
            const long long last = piece.back();
            const long long step = first <= last ? 1 : -1;
            for (long long v = first;; v += step) {
                out.push_back(static_cast<int>(v));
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
    return out;
}

std::string VarSelection::FormatVarNumbers() const {
    std::vector<int> numbers;
    const int n = std::min<int>(matrix.listed, kMatrixVarSlots - 1);
    for (int i = 1; i <= n; ++i) numbers.push_back(matrix.vars[static_cast<std::size_t>(i)].number);
    return FormatNumberRuns(numbers);
}

void VarSelection::AddVariablesFromText(ComboControl& combo, int limit, std::string_view text,
                                        int kind) {
    for (const int n : ExpandNumberList(text, NumVars()))
        AddVariableIfAbsent(n, limit, combo, kind);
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
