#include "analyses/scatter/ScatterLines.h"

#include <algorithm>
#include <new>

#include "datastore/DataSetFile.h"
#include "platform/CNumber.h"
#include "platform/Progress.h"
#include "platform/Reporter.h"
#include "dialogs/CaseNameTables.h"
#include "stats/CorrelationStars.h"
#include "stats/Probability.h"
#include "platform/FormatNumber.h"

namespace tb {

ScatterProblem ScatterProblemOf(const ScatterStats& s) {
    if (s.validCases <= 2) return ScatterProblem::TooFewCases;
    if (s.xRange == 0 || s.yRange == 0) return ScatterProblem::NoVariance;
    return ScatterProblem::None;
}

const char* ScatterProblemText(ScatterProblem p) {
    switch (p) {
        case ScatterProblem::TooFewCases:
            return kTooFewCases;
        case ScatterProblem::NoVariance:
            return kNoVariance;
        default:
            return "";
    }
}

std::string ScatterStatsLine(const ScatterStats& s, int decimals, bool showProbability,
                             bool presentation) {
    const char* gap = presentation ? "   " : "     ";
    std::string line = CFormat("r = %.*f", decimals, s.r) + SignificanceMark(s.probability);
    // Without a probability the line says why no star could be earned.
    if (s.probability < 0)
        line += std::string(gap) + kTooFewCases;
    else if (showProbability)
        line += gap + CFormat("Prob. = %.*f (1-tailed)", decimals, s.probability);
    line += gap + CFormat("N = %.0f", s.sums.n);
    line += gap + CFormat("Missing = %.0f", s.missing);
    return line;
}

std::string ScatterEquationLine(double intercept, double slope, int decimals) {
    // A negative slope reads "a - b X"; neither number rounds away its digits.
    const bool minus = slope < 0 && FormatResult(slope, decimals, 12) != "0";
    return "Line Equation      Y   =   " + FormatResult(intercept, decimals, 12) +
           (minus ? "   -   " : "   +   ") + FormatResult(minus ? -slope : slope, decimals, 12) +
           " X";
}

std::vector<std::string> ScatterMarks(bool subset, bool weight) {
    std::vector<std::string> out;
    if (subset) out.emplace_back("[Subset]");
    if (weight) out.emplace_back("[Weight]");
    return out;
}

ScatterCaseBox MakeScatterCaseBox(const ScatterCase& c, int atPoint, int xDecimals, int yDecimals,
                                  int decimals, bool showProbability) {
    ScatterCaseBox box;
    if (atPoint > 1) box.multiple = CFormat("Multiple Cases(%d)", atPoint);
    box.name = c.name;
    box.lines.push_back("X  =  " + FormatNumber(c.x, xDecimals, 10));
    box.lines.push_back("Y  =  " + FormatNumber(c.y, yDecimals, 10));
    box.lines.emplace_back("New r Value");
    box.lines.push_back(CFormat("if Removed = %.*f", decimals, c.rIfRemoved) +
                        SignificanceMark(c.probIfRemoved));
    if (showProbability)
        box.lines.push_back(c.probIfRemoved < 0
                                ? std::string(kTooFewCases)
                                : CFormat("Prob. = %.*f (1-tailed)", decimals, c.probIfRemoved));
    return box;
}

std::string ScatterCaseName(const std::vector<std::string>* names, std::int32_t caseNumber) {
    if (names != nullptr && caseNumber > 0 && std::size_t(caseNumber) < names->size())
        return (*names)[std::size_t(caseNumber)];
    return CFormat("Case Number %d", caseNumber);
}

bool LoadScatterCaseNames(DataSetFile& f, std::vector<std::string>& names) {
    names.clear();
    const int nameVar = f.header.CaseNameVar();
    if (nameVar < 1 || nameVar > f.header.NumVars()) return false;
    std::vector<std::string> bySlot;
    std::vector<std::int32_t> order;
    if (!LoadCaseNameTables(f, bySlot, order)) return false;
    const std::int32_t cases = std::max(0, f.header.NumCases());
    const bool current = DataSetHeader::IsCurrentVersion(f.header.Version());
    if (current && order.size() != std::size_t(cases)) return false;
    names.assign(std::size_t(cases) + 1, std::string());
    for (std::int32_t n = 1; n <= cases; ++n) {
        const std::int32_t slot = current ? order[std::size_t(n - 1)] : n;
        if (slot >= 1 && std::size_t(slot) <= bySlot.size())
            names[std::size_t(n)] = bySlot[std::size_t(slot - 1)];
    }
    return true;
}

bool PrepareScatterCases(DataSetFile& f, CaseMatrix& setup, std::vector<std::string>& names,
                         const char* noMemory, const char* caption) {
    if (EnsureCaseBuffer(f.header.NumCases(), setup, 2, 0) != 0) {
        ReportMessage(noMemory, caption, MsgIcon::Warning);
        return false;
    }
    names.clear();
    try {
        BusyScope busy;
        LoadScatterCaseNames(f, names);
    } catch (const std::bad_alloc&) {
        names.clear();
        ReportMessage(kScatterNoNameMemory, caption);
    }
    return true;
}

void NameOutlier(ScatterStats& s, const std::vector<std::string>* names, std::int32_t cases) {
    const std::string name = s.outlierCase >= 1 && s.outlierCase <= cases
                                 ? ScatterCaseName(names, s.outlierCase)
                                 : std::string("(no data)");
    s.outlierName.fill(0);
    std::copy_n(name.begin(), std::min(name.size(), s.outlierName.size() - 1),
                s.outlierName.begin());
}

ScatterCase OutlierCase(const ScatterStats& s) {
    ScatterCase c;
    c.caseNumber = s.outlierCase;
    c.y = s.outlierY;
    c.x = s.outlierX;
    c.weight = s.outlierWeight;
    c.name = s.outlierName.data();
    c.rIfRemoved = s.rIfRemoved;
    c.probIfRemoved = s.probIfRemoved;
    return c;
}

void FillIfRemoved(const ScatterStats& s, ScatterCase& c) {
    c.rIfRemoved = CorrelationIfRemoved(s.sums, c.x, c.y, c.weight);
    c.probIfRemoved = CorrelationProbabilityOneTailed(c.rIfRemoved, s.sums.n - c.weight);
}

ScatterBarState ScatterBarOf(const ScatterStats& s) {
    ScatterBarState b;
    b.caseChecked = s.caseSelected != 0;
    b.outlierChecked = s.outlierShown != 0;
    b.removeShown = b.caseChecked || b.outlierChecked;
    return b;
}

void ToggleOutlier(ScatterStats& s) {
    if (s.outlierShown) {
        s.outlierShown = 0;
        return;
    }
    s.outlierShown = 1;
    s.caseSelected = 0;
}

RemoveOutcome RemoveShownCase(ScatterStats& s, std::int32_t selectedCase) {
    if (!s.outlierShown && !s.caseSelected) return RemoveOutcome::Nothing;
    if (s.removed.Count() >= RemovedCases::kCapacity) return RemoveOutcome::Full;
    s.removed.Add(s.outlierShown ? s.outlierCase : selectedCase);
    s.pass = 0;
    s.outlierShown = 0;
    s.caseSelected = 0;
    return RemoveOutcome::Removed;
}

}  // namespace tb
