#include "analyses/crosstab/CrosstabSummary.h"

#include <algorithm>

#include "datastore/DataSetFile.h"
#include "datastore/DescriptionTexts.h"
#include "datastore/NameCache.h"
#include "platform/CNumber.h"
#include "platform/FormatNumber.h"

namespace tb {

namespace {

std::string NameOf(DataSetFile& f, int n) {
    std::string name;
    if (n < 1 || GetVarName(f, n, name) != 0) return {};
    return name;
}

std::string ByLine(const CrosstabNames& names) {
    return names.rowName + "      by      " + names.colName;
}

// The chi-square and its probability as the panel's line shows them.
std::string ChiSquareText(double chiSquare, int decimals) {
    return FormatResult(chiSquare, decimals, 8);
}
std::string ChiProbText(double prob, int decimals) {
    return FormatResult(prob, decimals, 10);
}

std::string PadLeft(std::string t, std::size_t width) {
    return t.size() < width ? std::string(width - t.size(), ' ') + t : t;
}

}  // namespace

std::string SummaryValueText(double value, int decimals, bool presentation) {
    // Right-aligned in 6 or 7 places; a small statistic keeps its digits.
    const std::size_t width = presentation ? 6 : 7;
    return PadLeft(FormatResult(value, decimals, 12), width);
}

CrosstabNames ReadCrosstabNames(DataSetFile& f, const CaseMatrix& setup, bool presentation) {
    CrosstabNames out;
    out.rowName = NameOf(f, setup.vars[1].number);
    out.colName = NameOf(f, setup.vars[2].number);
    for (int i = 0; i < setup.conditions; ++i) {
        const int slot = setup.firstCondition + i;
        if (slot > 0 && slot < kMatrixVarSlots)
            out.subsetNames.push_back(NameOf(f, setup.vars[static_cast<std::size_t>(slot)].number));
    }
    if (setup.conditions > 0) GetSubsetText(f, setup, out.subsetText, presentation);
    out.weightName = NameOf(f, f.header.WeightVar());
    if (f.missingNamesPresent) GetMissingNamesText(f, out.missingNamesText, true);
    return out;
}

std::string CrosstabControlsText(const CrosstabResults& res, bool copyForm) {
    if (res.controlCount <= 0) return {};
    std::string out = copyForm ? "\r\nControls:\t" : "Controls:\t";
    for (int i = 0; i < res.controlCount; ++i) {
        const ControlState& c = res.controls[static_cast<std::size_t>(i)];
        if (i > 0) out += ",\t";
        const std::string& label = c.level >= 1 && c.level < static_cast<int>(c.labels.size())
                                       ? c.labels[static_cast<std::size_t>(c.level)]
                                       : std::string();
        out += c.name + (copyForm ? " = " : ":  ");
        out +=
            !label.empty() ? label : CFormat("%d", static_cast<int>(c.info.minimum) + c.level - 1);
    }
    return out;
}

std::string CrosstabTableText(const CrosstabNames& names, const CrosstabResults& res,
                              bool presentation, bool tableEmpty) {
    std::string t = ByLine(names) + "\r\n";
    if (!names.subsetText.empty()) t += "\r\n" + names.subsetText + "\r\n";
    if (res.controlCount > 0) t += "\r\n" + CrosstabControlsText(res, false) + "\r\n";
    if (!names.weightName.empty()) t += "\r\nWeight Variable:    " + names.weightName + "\r\n";
    if (!presentation && !names.missingNamesText.empty()) t += names.missingNamesText + "\r\n";
    if (tableEmpty) return t + "\r\n(TABLE IS EMPTY)\r\n";
    if (res.chiDF >= 1 && res.record && res.record->N() < 7)
        t += "\r\n(Too few non-missing cases -- summary not available)";
    else if (res.chiDF < 1)
        t += "\r\n(Only one row or column -- summary not available)";
    return t;
}

std::vector<std::string> CrosstabMarkers(const CrosstabNames& names, const CrosstabResults& res) {
    std::vector<std::string> out;
    if (!names.subsetNames.empty()) out.push_back("[Subset]");
    if (res.controlCount > 0) out.push_back("[Control]");
    if (!names.weightName.empty()) out.push_back("[Weight]");
    return out;
}

std::vector<SummaryLine> CrosstabSummaryLines(const CrosstabNames& names,
                                              const CrosstabResults& res, bool presentation,
                                              int decimals) {
    const auto v = [&](double x) { return SummaryValueText(x, decimals, presentation); };
    using L = SummaryLine;
    std::vector<SummaryLine> out;
    out.push_back({L::kText, {ByLine(names)}});
    // A control page's statistics say which level of the controls they are for.
    if (res.controlCount > 0) {
        std::string controls = CrosstabControlsText(res, false);
        for (char& ch : controls)
            if (ch == '\t') ch = ' ';
        out.push_back({L::kText, {controls}});
    }
    out.push_back({L::kHeading, {"Nominal Statistics"}});
    out.push_back({L::kText,
                   {CFormat("Chi-Square: %s    (DF = %5.0f;  Prob. = %6s)",
                            ChiSquareText(res.chiSquare, decimals).c_str(), res.chiDF,
                            ChiProbText(res.chiProb, decimals).c_str())}});
    out.push_back({L::kValues, {"V:", v(res.cramersV), "C:", v(res.contingencyC)}});
    out.push_back({L::kValues,
                   {"Lambda:", v(res.lambdaColDependent), "Lambda:", v(res.lambdaRowDependent),
                    "Lambda:", v(res.lambdaSymmetric)}});
    out.push_back({L::kValues,
                   {"", "(DV=" + names.colName + ")", "", "(DV=" + names.rowName + ")"}});
    if (res.statsStatus > 0 && res.lowExpectedWarning)
        out.push_back({L::kWarning,
                       {presentation ? "Chi-Sq. significance prob.: Exp. Freq. lower than 5."
                                     : "Chi-Square significance problem:  Expected Frequencies "
                                       "fewer than 5."}});
    out.push_back({L::kHeading, {"Ordinal Statistics"}});
    out.push_back(
        {L::kValues, {"Gamma:", v(res.gamma), "Tau-b:", v(res.tauB), "Tau-c:", v(res.tauC)}});
    out.push_back(
        {L::kValues,
         {"s.error", v(res.gammaSE), "s.error", v(res.tauBSE), "s.error", v(res.tauCSE)}});
    out.push_back({L::kValues, {"Dyx:", v(res.somersDyx), "Dxy: ", v(res.somersDxy)}});
    out.push_back({L::kValues, {"s.error", v(res.somersDyxSE), "s.error", v(res.somersDxySE)}});
    out.push_back({L::kValues, {"Prob. =", v(res.ordinalProb)}});
    if (res.controlCount > 0 && res.partialGammaDone) {
        if (presentation)
            out.push_back(
                {L::kText, {CFormat("Partial Gamma =  %6.*f", decimals, res.partialGamma)}});
        else
            out.push_back({L::kValues, {"Partial Gamma:", v(res.partialGamma)}});
    }
    if (auto markers = CrosstabMarkers(names, res); !markers.empty())
        out.push_back({L::kMarkers, markers});
    return out;
}

SummaryColumns LayOutSummaryColumns(const std::vector<SummaryLine>& lines,
                                    const std::function<int(const std::string&)>& textWidth,
                                    int left, int charWidth) {
    std::vector<int> labels, values;
    int widestLine = 0;
    for (const SummaryLine& line : lines) {
        if (line.kind != SummaryLine::kValues) {
            if (line.kind != SummaryLine::kMarkers && !line.cells.empty())
                widestLine = std::max(widestLine, textWidth(line.cells[0]));
            continue;
        }
        const std::size_t columns = (line.cells.size() + 1) / 2;
        if (labels.size() < columns) {
            labels.resize(columns, 0);
            values.resize(columns, 0);
        }
        for (std::size_t i = 0; i < line.cells.size(); ++i) {
            int& widest = i % 2 == 0 ? labels[i / 2] : values[i / 2];
            widest = std::max(widest, textWidth(line.cells[i]));
        }
    }
    SummaryColumns out;
    int x = left;
    for (std::size_t c = 0; c < labels.size(); ++c) {
        out.labelX.push_back(x);
        out.valueRight.push_back(x + labels[c] + charWidth + values[c]);
        x = out.valueRight.back() + 2 * charWidth;
    }
    out.right = std::max(out.valueRight.empty() ? left : out.valueRight.back(), left + widestLine);
    return out;
}

std::string CrosstabSummaryCopy(const CrosstabNames& names, const CrosstabResults& res,
                                int decimals) {
    // Every value as the panel shows it (its normal layout), so the copy has the panel's digits.
    const auto v = [&](double x) { return SummaryValueText(x, decimals, false); };
    std::string t =
        "Row Variable:  " + names.rowName + "\r\nColumn Variable:  " + names.colName + "\r\n";
    if (!names.subsetNames.empty()) {
        t += "\r\nSubset:    ";
        for (std::size_t i = 0; i < names.subsetNames.size(); ++i)
            t += (i ? ",\t" : "") + names.subsetNames[i];
        t += "\r\n";
    }
    if (res.controlCount > 0) t += CrosstabControlsText(res, true) + "\r\n";
    if (res.statsStatus > 0 && res.lowExpectedWarning)
        t += "Chi-Square significance problem: Expected Frequencies fewer than 5.\r\n\r\n";
    t += "Nominal Statistics:\r\n\r\n";
    t += "Chi-Square:   " + PadLeft(ChiSquareText(res.chiSquare, decimals), 7) +
         CFormat("    (DF  =  %7.0f;   Prob. =  ", res.chiDF) +
         PadLeft(ChiProbText(res.chiProb, decimals), 7) + ")\r\n";
    t += "V:\t" + v(res.cramersV) + "\tC:\t" + v(res.contingencyC) + "\r\n";
    t += "Lambda:\t" + v(res.lambdaColDependent) + "\tLambda:\t" + v(res.lambdaRowDependent) +
         "\tLambda:\t" + v(res.lambdaSymmetric) + "\r\n";
    // The dependent variable by name: its number means nothing to a reader.
    t += "(DV=" + names.colName + ")\t\t(DV=" + names.rowName + ")\r\n";
    t += "\r\nOrdinal Statistics:\r\n\r\n";
    t += "Gamma:\t" + v(res.gamma) + "\tTau-b:\t" + v(res.tauB) + "\tTau-c:\t" + v(res.tauC) +
         "\r\n";
    t += "s.error\t" + v(res.gammaSE) + "\ts.error\t" + v(res.tauBSE) + "\ts.error\t" +
         v(res.tauCSE) + "\r\n\r\n";
    t += "Dyx:\t" + v(res.somersDyx) + "\tDxy: \t" + v(res.somersDxy) + "\r\n";
    t += "s.error\t" + v(res.somersDyxSE) + "\ts.error\t" + v(res.somersDxySE) + "\r\n";
    t += "Prob. =\t" + v(res.ordinalProb) + "\r\n";
    if (res.partialGammaDone) t += "Partial Gamma =\t" + v(res.partialGamma) + "\r\n";
    return t;
}

}  // namespace tb
