#include "analyses/correlation/CorreText.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "settings/ConfigRecord.h"
#include "datastore/CaseConditions.h"
#include "datastore/CaseMatrix.h"
#include "datastore/DataSetFile.h"
#include "datastore/DescriptionTexts.h"
#include "datastore/NameCache.h"
#include "datastore/StoreCaseSource.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "stats/CorrelationCompute.h"
#include "platform/FormatNumber.h"

namespace tb {

std::string SettingLines(DataSetFile& f, const CaseMatrix& setup, int presentation) {
    std::string out;
    if (setup.conditions > 0) {
        std::string subset;
        GetSubsetText(f, setup, subset, false);
        if (!subset.empty()) out += subset + "\r\n";
    }
    const int weight = f.header.WeightVar();
    std::string name;
    if (weight > 0 && GetVarName(f, weight, name) == 0)
        out += "Weight Variable:    " + name + "\r\n";
    if (!presentation) {
        std::string missing;
        GetMissingNamesText(f, missing, true);
        if (!missing.empty()) out += missing + "\r\n";
    }
    return out;
}

std::string AlphaLine(double alpha, int decimals) {
    if (alpha == kAlphaNegative) return "Cronbach's alpha: Not calculated--negative correlations";
    if (alpha == kAlphaNoVariance) return "Cronbach's alpha: Not calculated--no variance";
    return "Cronbach's alpha: " + FormatResult(alpha, decimals, 10);
}

std::string DeletionLine(int deletion, int oneTailed, int presentation,
                         std::string_view significance) {
    std::string out = CFormat("%s deletion (%d-tailed test)",
                              deletion == kPairwise ? "PAIRWISE" : "LISTWISE", oneTailed ? 1 : 2);
    out += presentation ? "\r\n" : "     ";
    out += significance;
    return out;
}

std::string CorreViewText(DataSetFile& f, const CaseMatrix& setup, const CorrelationMatrix& cm,
                          int presentation, int decimals, bool computed) {
    std::string out = "Correlation Coefficients\r\n";
    out += SettingLines(f, setup, presentation);
    if (computed && cm.deletion != kPairwise) {
        out += CFormat("N: %.0f     Missing: %.0f\r\n", cm.n[0][0], cm.missingWeight);
        out += AlphaLine(cm.alpha, decimals) + "\r\n";
    }
    if (!computed) out.append(kNotComputableLine).append("\r\n");
    out += DeletionLine(cm.deletion, cm.oneTailed, presentation, kSignificanceLevels);
    return out;
}

CorreCell CorreCellAt(const CorrelationMatrix& cm, int i, int j) {
    CorreCell cell;
    if (i == j) {
        cell.value = 1.0;
    } else {
        cell.value = cm.r[i][j];
        cell.stars = cm.stars[i][j];
    }
    if (cm.deletion == kPairwise) cell.count = static_cast<float>(cm.n[i][j]);
    return cell;
}

int RunCorrelation(CorrelationMatrix& cm, DataSetFile& f, CaseMatrix& setup) {
    cm.dataSet = &f;
    cm.setup = &setup;
    StoreCaseSource source(f);
    const int ok = ComputeCorrelationMatrix(cm, source);
    const int k = std::clamp<int>(setup.listed, 0, kCorrMaxVars);
    for (int i = 1; i <= k; ++i) {
        std::string name;
        GetVarName(f, setup.vars[static_cast<std::size_t>(i)].number, name);
        auto& slot = cm.names[static_cast<std::size_t>(i)];
        slot.fill('\0');
        std::memcpy(slot.data(), name.data(), std::min(name.size(), slot.size() - 1));
    }
    // A cleared record means the cases could not be read, and the source has said why.
    if (!ok && cm.varCount > 0) ReportMessage(kCorreNotComputable, kCorreCaption);
    return ok;
}

void PlaceConditionsAfterList(CaseMatrix& m) {
    const int k = std::clamp<int>(m.conditions, 0, kMaxConditions);
    std::array<VarInfo, kMaxConditions> vars{};
    for (int i = 1; i <= k; ++i)
        vars[std::size_t(i - 1)] = m.vars[std::size_t(ConditionEntry(m, i))];
    m.firstCondition = static_cast<std::int16_t>(m.listed + 1);
    for (int i = 1; i <= k; ++i) m.vars[std::size_t(m.listed + i)] = vars[std::size_t(i - 1)];
}

int ResultDecimals(const ConfigRecord* config) {
    return config ? config->statDefaults.resultDecimals : 3;
}

}  // namespace tb
