#include "analyses/vova/AnalyzerReport.h"

#include <cerrno>

#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"
#include "platform/CNumber.h"
#include "platform/PermissionsNote.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

namespace {

constexpr int kVariableLineLimit = 512;

// The sentences of entry v, a blank line before each paragraph.
std::string EntrySentences(const AnalyzerData& d, int v) {
    const AnalyzerEntry& e = d.entries[static_cast<std::size_t>(v)];
    std::string out;
    std::size_t mark = 0;
    for (std::int32_t n = e.firstLine; n < e.firstLine + e.lineCount; ++n) {
        if (mark < e.paragraphMarks.size() && e.paragraphMarks[mark] == n) {
            out += "\r\n\r\n";
            ++mark;
        }
        if (n >= 0 && static_cast<std::size_t>(n) < d.lines.size())
            out += d.lines[static_cast<std::size_t>(n)];
    }
    return out;
}

const char* WriteFailureText(int code) {
    return code == ENOSPC || code == EDQUOT || code == EFBIG
               ? "Disk Full Error writing to file."
               : "Error writing to file -- disk may be write-protected.";
}

}  // namespace

AnalyzerTable BuildAnalyzerTable(const CrosstabRecord& t) {
    AnalyzerTable out;
    for (int c = 1; c < t.colCount; ++c) out.columnHeadings.push_back(t.colLabels[c]);
    for (int r = 1; r < t.rowCount; ++r) {
        out.rowHeadings.push_back(t.rowLabels[r]);
        std::vector<std::string> row;
        for (int c = 1; c < t.colCount; ++c) {
            const double total = t.table[0][c];
            row.push_back(CFormat("%.1f", total > 0 ? t.table[r][c] / total * 100 : 0.0));
        }
        out.cells.push_back(std::move(row));
    }
    out.rowHeadings.push_back("Number of cases");
    std::vector<std::string> totals;
    for (int c = 1; c < t.colCount; ++c) totals.push_back(CFormat("%.0f", t.table[0][c]));
    out.cells.push_back(std::move(totals));
    return out;
}

std::string AnalyzerTableText(const AnalyzerTable& table) {
    std::string out;
    for (const auto& h : table.columnHeadings) out += "\t" + h;
    out += "\r\n";
    for (std::size_t r = 0; r < table.cells.size(); ++r) {
        out += table.rowHeadings[r];
        for (const auto& cell : table.cells[r]) out += "\t" + cell;
        out += "\r\n";
    }
    return out;
}

std::string AnalyzerNotes(const AnalyzerData& d, int v) {
    if (v >= 0) return v < d.entryCount ? EntrySentences(d, v) : std::string();
    std::string out;
    bool any = false;
    for (int k = 0; k < d.entryCount; ++k) {
        const AnalyzerEntry& e = d.entries[static_cast<std::size_t>(k)];
        if (!e.done || e.lineCount == 0) continue;
        if (any) out += "\r\n\r\n";
        out += "(" + e.name + ")\r\n" + EntrySentences(d, k);
        any = true;
    }
    return out;
}

std::string AnalyzerVariableLine(DataSetFile& f, const VarInfo& info) {
    std::string name, label;
    GetVarName(f, info.number, name);
    GetVarLabel(f, info, label, kVariableLineLimit - 20);
    return name + " -- " + label + "\r\n";
}

AnalyzerContent BuildAnalyzerContent(AnalyzerData& d, int v) {
    AnalyzerContent c;
    c.text = AnalyzerVariableLine(*d.file, d.dependent);
    c.gridShown = v >= 0;
    if (c.gridShown) c.table = BuildAnalyzerTable(d.table);
    c.notes = AnalyzerNotes(d, v);
    return c;
}

std::string AnalyzerSavedText(AnalyzerData& d, const std::filesystem::path& dataFile,
                              bool allTables) {
    const int current = d.currentSelection;
    std::vector<int> views;
    if (allTables)
        for (int k = 0; k < d.entryCount; ++k) views.push_back(k);
    else
        views.push_back(current);
    std::string out =
        "Data File:  " + (dataFile.empty() ? std::string("(new file)") : TextFromPath(dataFile)) +
        "\r\n\r\n";
    for (std::size_t n = 0; n < views.size(); ++n) {
        const int v = views[n];
        if (v >= 0)
            WriteCrosstabSummary(d, v);
        else
            BuildAnalyzerSummary(d);
        AnalyzerContent c = BuildAnalyzerContent(d, v);
        const std::string name = v >= 0 ? d.entries[static_cast<std::size_t>(v)].name : "";
        if (n > 0)
            c.text = "\r\n\r\n\r\n(" + name + ")\r\n\r\n";
        else if (v >= 0)
            c.text += "\r\n(" + name + ")\r\n\r\n";
        out += c.text;
        if (c.gridShown) out += AnalyzerTableText(c.table) + "\r\n";
        out += c.notes.substr(0, kMaxSavedNotes);
    }
    if (current >= 0) WriteCrosstabSummary(d, current);
    return out;
}

int SaveAnalyzerText(AnalyzerData& d, const std::filesystem::path& target,
                     const std::filesystem::path& dataFile, bool allTables) {
    const std::string text = AnalyzerSavedText(d, dataFile, allTables);
    ReplaceOutcome outcome;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!ReplaceFile(target, {bytes, text.size()}, outcome, LinkRule::Refuse)) {
        ReportMessage(WriteFailureText(outcome.error.code), {}, MsgIcon::Error);
        return 0;
    }
    SayPermissionsNotKept(target, outcome);
    ReportMessage("Vova-Zozorazo Results Saved to File\r\n" + PathShown(target), {},
                  MsgIcon::Information);
    return 1;
}

}  // namespace tb
