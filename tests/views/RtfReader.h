// A small reader of the rich text the table views copy: it checks that the groups are
// balanced and gives the text as a plain reader sees it (\par a CR LF, \tab a TAB, a table's
// cells TABs between them and its rows lines, \'hh a byte, font and colour tables skipped,
// other control words ignored). ReadRtfTables gives the tables as a word processor lays them
// out: rows of cells with their right edges and alignment.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tb::test {

inline int HexDigit(char c) {
    return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0';
}

// A group opens: one level deeper, and the font and colour tables are skipped whole.
inline void EnterGroup(std::string_view rest, int& depth, int& skipDepth) {
    ++depth;
    if (skipDepth == 0 && (rest.starts_with("\\fonttbl") || rest.starts_with("\\colortbl")))
        skipDepth = depth;
}

struct RtfReading {
    bool wellFormed = false;  // braces balanced, one outer group, nothing after it
    std::string text;
    std::string problem;
};

inline RtfReading ReadRtf(std::string_view rtf) {
    RtfReading r;
    int depth = 0;
    int skipDepth = 0;  // > 0 while inside a skipped destination group
    bool closedOuter = false;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (closedOuter && c != '\r' && c != '\n') {
            r.problem = "text after the outer group";
            return r;
        }
        if (c == '{') {
            EnterGroup(rtf.substr(i + 1), depth, skipDepth);
            continue;
        }
        if (c == '}') {
            if (depth == skipDepth) skipDepth = 0;
            if (--depth < 0) {
                r.problem = "unbalanced }";
                return r;
            }
            if (depth == 0) closedOuter = true;
            continue;
        }
        if (c == '\r' || c == '\n') continue;
        if (depth == 0) {
            r.problem = "text outside the outer group";
            return r;
        }
        std::string out;
        if (c == '\\') {
            if (i + 1 >= rtf.size()) {
                r.problem = "lone backslash at the end";
                return r;
            }
            const char n = rtf[i + 1];
            if (n == '\\' || n == '{' || n == '}') {
                out = n;
                ++i;
            } else if (n == '\'') {
                out = static_cast<char>(HexDigit(rtf[i + 2]) * 16 + HexDigit(rtf[i + 3]));
                i += 3;
            } else {
                std::size_t j = i + 1;
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
                const std::string_view word = rtf.substr(i + 1, j - i - 1);
                while (j < rtf.size() &&
                       (std::isdigit(static_cast<unsigned char>(rtf[j])) || rtf[j] == '-'))
                    ++j;
                if (j < rtf.size() && rtf[j] == ' ') ++j;  // the delimiter belongs to the word
                i = j - 1;
                if (word == "par") out = "\r\n";
                if (word == "tab" || word == "cell") out = "\t";
                if (word == "row") {
                    if (skipDepth == 0 && !r.text.empty() && r.text.back() == '\t')
                        r.text.pop_back();
                    out = "\r\n";
                }
            }
        } else {
            out = c;
        }
        if (skipDepth == 0) r.text += out;
    }
    if (depth != 0 || !closedOuter) {
        r.problem = "groups left open";
        return r;
    }
    r.wellFormed = true;
    return r;
}

struct RtfCell {
    std::string text;  // Windows-1252
    char align = 'l';  // \ql, \qr or \qc of its paragraph
    int halfPoints = 0;  // the font size it is set in (\fs)
};

struct RtfRow {
    int left = 0;  // \trleft
    int gap = 0;   // \trgaph: space on each side of a cell's text
    std::vector<int> cellx;  // right edge of each cell
    std::vector<RtfCell> cells;
};

// Rows that follow one another with no paragraph between them.
using RtfTable = std::vector<RtfRow>;

struct RtfTables {
    std::vector<RtfTable> tables;
    std::string problem;  // a cell outside a row, a row whose cells and edges differ in number
};

inline RtfTables ReadRtfTables(std::string_view rtf) {
    RtfTables out;
    RtfRow row;
    RtfRow definition;
    RtfCell cell;
    bool inTable = false;
    bool paragraphSince = true;  // a paragraph outside a table since the last row
    int halfPoints = 24;
    char align = 'l';
    int depth = 0;
    int skipDepth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            EnterGroup(rtf.substr(i + 1), depth, skipDepth);
            continue;
        }
        if (c == '}') {
            if (depth == skipDepth) skipDepth = 0;
            --depth;
            continue;
        }
        if (c == '\r' || c == '\n' || skipDepth != 0) continue;
        std::string text;
        if (c != '\\') {
            text = c;
        } else if (i + 1 < rtf.size() && (rtf[i + 1] == '\\' || rtf[i + 1] == '{' ||
                                          rtf[i + 1] == '}')) {
            text = rtf[++i];
        } else if (i + 3 < rtf.size() && rtf[i + 1] == '\'') {
            text = static_cast<char>(HexDigit(rtf[i + 2]) * 16 + HexDigit(rtf[i + 3]));
            i += 3;
        } else {
            std::size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
            const std::string word(rtf.substr(i + 1, j - i - 1));
            const std::size_t numberAt = j;
            while (j < rtf.size() &&
                   (std::isdigit(static_cast<unsigned char>(rtf[j])) || rtf[j] == '-'))
                ++j;
            const bool hasNumber = j > numberAt;
            const int n = hasNumber ? std::atoi(std::string(rtf.substr(numberAt, j - numberAt)).c_str()) : 0;
            if (j < rtf.size() && rtf[j] == ' ') ++j;
            i = j - 1;
            if (word == "trowd") {
                definition = RtfRow{};
            } else if (word == "trgaph") {
                definition.gap = n;
            } else if (word == "trleft") {
                definition.left = n;
            } else if (word == "cellx") {
                definition.cellx.push_back(n);
            } else if (word == "pard") {
                inTable = false;
                align = 'l';
            } else if (word == "intbl") {
                inTable = true;
            } else if (word == "ql" || word == "qr" || word == "qc") {
                align = word[1];
            } else if (word == "fs") {
                halfPoints = n;
            } else if (word == "tab") {
                text = "\t";
            } else if (word == "cell") {
                if (!inTable) out.problem = "a cell outside a table: " + cell.text;
                cell.align = align;
                cell.halfPoints = halfPoints;
                row.cells.push_back(cell);
                cell = RtfCell{};
            } else if (word == "row") {
                row.left = definition.left;
                row.gap = definition.gap;
                row.cellx = definition.cellx;
                if (row.cells.size() != row.cellx.size())
                    out.problem = "a row of " + std::to_string(row.cells.size()) + " cells and " +
                                  std::to_string(row.cellx.size()) + " edges";
                if (paragraphSince || out.tables.empty()) out.tables.emplace_back();
                out.tables.back().push_back(row);
                row = RtfRow{};
                paragraphSince = false;
            } else if (word == "par") {
                if (!inTable) paragraphSince = true;
                text = "\n";
            }
        }
        if (inTable && text != "\n") cell.text += text;
    }
    return out;
}

// What keeps a table from standing in columns in a word processor: rows of unequal cell
// counts, cell edges that do not grow, a cell too narrow for its text in its font (a
// character is 0.6 of the font size: 6 twips a half-point; the first row and the first column
// may wrap at blanks), a row wider than `pageWidth`. Empty when nothing does.
inline std::vector<std::string> RtfTableFaults(const RtfTable& table, int pageWidth) {
    std::vector<std::string> faults;
    if (table.empty()) return {"no rows"};
    const auto longestWord = [](const std::string& t) {
        std::size_t longest = 0, run = 0;
        for (const char c : t) longest = std::max(longest, run = c == ' ' ? 0 : run + 1);
        return longest;
    };
    for (std::size_t r = 0; r < table.size(); ++r) {
        const RtfRow& row = table[r];
        const std::string at = "row " + std::to_string(r) + ": ";
        if (row.cells.size() != table[0].cells.size())
            faults.push_back(at + std::to_string(row.cells.size()) + " cells, the first row " +
                             std::to_string(table[0].cells.size()));
        int edge = row.left;
        for (std::size_t c = 0; c < row.cells.size() && c < row.cellx.size(); ++c) {
            const RtfCell& cell = row.cells[c];
            const int room = row.cellx[c] - edge - 2 * row.gap;
            const std::size_t chars =
                r == 0 || c == 0 ? longestWord(cell.text) : cell.text.size();
            if (row.cellx[c] <= edge)
                faults.push_back(at + "cell " + std::to_string(c) + " does not move right");
            else if (room < static_cast<int>(chars) * 6 * cell.halfPoints)
                faults.push_back(at + "\"" + cell.text + "\" in " + std::to_string(room) +
                                 " twips at " + std::to_string(cell.halfPoints) + " half-points");
            edge = row.cellx[c];
        }
        if (edge - row.left > pageWidth)
            faults.push_back(at + std::to_string(edge - row.left) + " twips wide");
    }
    return faults;
}

}  // namespace tb::test
