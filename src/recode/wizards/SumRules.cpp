#include "recode/wizards/SumRules.h"

#include <algorithm>
#include <cmath>

#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "dialogs/VarNumberList.h"
#include "platform/CNumber.h"
#include "stats/CorrelationCompute.h"

namespace tb {

const char* const kSumStyleTexts[4] = {
    "Sum the values of the variables.",
    "Compute the average value (the sum divided by the number of variables).",
    "Count the number of variables with non-zero values.",
    "Compute the proportion of variables with non-zero values.",
};
const char* const kSumRuleTexts[3] = {
    "Assign no value (e.g. missing data) to the case. ",
    "Replace missing data with the value of zero in the calculations.",
    "Ignore missing data in numerator AND denominator.",
};

namespace {

// Reads through another source and gives every missing item value of a case that counts the
// value 0, so that a listwise pass keeps every case read.
class ZeroForMissingSource final : public CaseBlockSource {
public:
    explicit ZeroForMissingSource(CaseBlockSource& inner) : inner_(inner) {}
    std::int32_t CaseCount() const override { return inner_.CaseCount(); }
    std::uint64_t DataVersion() const override { return inner_.DataVersion(); }
    std::int32_t LoadBlock(CaseMatrix& m) override {
        const std::int32_t count = inner_.LoadBlock(m);
        if (count != m.Count()) return count;
        for (int i = 1; i <= m.listed; ++i) {
            float* x = m.Col(i);
            for (std::int32_t j = 1; j <= count; ++j)
                if (x[j] == kMissing) x[j] = 0.0f;
        }
        return count;
    }

private:
    CaseBlockSource& inner_;
};

// Counts the cases of weight other than 0 that miss an item (what listwise deletion leaves
// out), reading through the data once more only for that count.
class DeletedCounter final : public CaseBlockSource {
public:
    explicit DeletedCounter(CaseBlockSource& inner) : inner_(inner) {}
    std::int32_t CaseCount() const override { return inner_.CaseCount(); }
    std::uint64_t DataVersion() const override { return inner_.DataVersion(); }
    std::int32_t LoadBlock(CaseMatrix& m) override {
        const std::int32_t count = inner_.LoadBlock(m);
        if (count != m.Count()) return count;
        const float* w = m.Col(0);
        for (std::int32_t j = 1; j <= count; ++j) {
            if (w[j] == 0.0f) continue;
            for (int i = 1; i <= m.listed; ++i) {
                if (m.Col(i)[j] == kMissing) {
                    ++deleted;
                    break;
                }
            }
        }
        return count;
    }
    double deleted = 0;

private:
    CaseBlockSource& inner_;
};

double Sign(const SumRecodeInfo& p, int item) {
    return p.Reversed(item) ? -1.0 : 1.0;
}

}  // namespace

SumCorrelationWork::SumCorrelationWork() : matrix(std::make_unique<CorrelationMatrix>()) {}

int ComputeSumCorrelations(SumCorrelationWork& work, const CaseMatrix& items, CaseBlockSource& data,
                           int missingRule) {
    work.computed = false;
    work.items = 0;
    work.missingRule = missingRule;
    work.listwiseDeleted = 0;
    if (items.listed < 1 || items.listed > kMostSumItems) return 0;
    auto setup = std::make_unique<CaseMatrix>();
    setup->CopySelectionFrom(items);
    CorrelationMatrix& cm = *work.matrix;
    cm = CorrelationMatrix{};
    cm.setup = setup.get();
    cm.deletion = missingRule == 2 ? kPairwise : kListwise;
    cm.oneTailed = 0;
    int ok = 0;
    if (missingRule == 1) {
        ZeroForMissingSource zeros(data);
        ok = ComputeCorrelationMatrix(cm, zeros);
    } else if (missingRule == 0) {
        DeletedCounter counter(data);
        ok = ComputeCorrelationMatrix(cm, counter);
        work.listwiseDeleted = counter.deleted;
    } else {
        ok = ComputeCorrelationMatrix(cm, data);
        // Pairwise, 0 only tells that some item or pair has no spread: its r stays 0.
        ok = cm.varCount == items.listed ? 1 : 0;
    }
    cm.setup = nullptr;
    if (ok != 1 || cm.varCount != items.listed) return 0;
    work.items = items.listed;
    work.computed = true;
    return 1;
}

double ShownCorrelation(const SumCorrelationWork& work, const SumRecodeInfo& flags, int i, int j) {
    if (!work.computed || i < 1 || j < 1 || i > work.items || j > work.items) return 0;
    return work.matrix->r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] *
           Sign(flags, i) * Sign(flags, j);
}

double ComputeCronbachAlpha(const SumCorrelationWork& work, const SumRecodeInfo& flags) {
    if (!work.computed) return kAlphaNotAvailable;
    const CorrelationMatrix& cm = *work.matrix;
    std::vector<int> in;
    for (int i = 1; i <= work.items; ++i)
        if (!flags.Excluded(i)) in.push_back(i);
    const int k = static_cast<int>(in.size());
    if (k < 2) return kAlphaNotAvailable;
    // Every covariance as r times the two spreads, in the record's own scale (listwise N times
    // the sums of squares, pairwise each item's variance scaled alike): the ratio below does
    // not depend on the scale, and a pair without spread adds nothing.
    auto var = [&](int i) {
        const double v = cm.cov[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
        return v > 0 ? v : 0.0;
    };
    double items = 0, total = 0;
    for (int a = 0; a < k; ++a) {
        items += var(in[a]);
        for (int b = a + 1; b < k; ++b) {
            const double r = ShownCorrelation(work, flags, in[a], in[b]);
            total += 2 * r * std::sqrt(var(in[a]) * var(in[b]));
        }
    }
    total += items;
    if (!(items > 0) || !(total > items * 1e-12) || !std::isfinite(total))
        return kAlphaNotAvailable;
    return k / (k - 1.0) * (1 - items / total);
}

std::string SumAlphaText(double alpha, int missingRule, double listwiseDeleted) {
    if (alpha == kAlphaNotAvailable) return "na";
    if (missingRule == 1)
        return CFormat("Cronbach's alpha is %.2f (missing data treated as zero). ", alpha);
    if (missingRule == 2) return CFormat("Cronbach's alpha is %.2f (pairwise deletion). ", alpha);
    return CFormat("Cronbach's alpha is %.2f (listwise deletion). There are %.0f missing cases.",
                   alpha, listwiseDeleted);
}

std::string SumDescription(const SumRecodeInfo& p, const std::vector<std::string>& names,
                           double alpha, double listwiseDeleted,
                           const std::vector<std::string>& missingLabels) {
    static const char* const kPrefix[4] = {
        "Sum of the following variables: ",
        "Average of the following variables: ",
        "Count of non-zero responses on the following variables: ",
        "Proportion non-zero responses on the following variables: ",
    };
    std::string text = p.style >= 0 && p.style <= 3 ? kPrefix[p.style] : "Sum style missing";
    const int k = static_cast<int>(names.size());
    for (int i = 1; i <= k; ++i) {
        if (p.Excluded(i)) continue;
        text += names[static_cast<std::size_t>(i - 1)];
        if (p.Reversed(i)) text += "(flipped)";
        if (i != k) text += ",  ";
    }
    if (alpha != kAlphaNotAvailable)
        text += " -- " + SumAlphaText(alpha, p.missingRule, listwiseDeleted);
    if (!missingLabels.empty()) {
        text += " WARNING: categories converted to missing: ";
        for (const std::string& l : missingLabels) text += l;
    }
    return text;
}

void CarrySumFlags(SumRecodeInfo& p, const std::vector<std::int32_t>& oldVars,
                   const std::vector<std::int32_t>& newVars) {
    auto carry = [&](std::vector<std::int32_t>& flags) {
        std::vector<std::int32_t> remembered;
        for (std::size_t i = 0; i < oldVars.size() && i < flags.size(); ++i)
            if (flags[i] != 0) remembered.push_back(oldVars[i]);
        flags.assign(newVars.size(), 0);
        for (std::size_t j = 0; j < newVars.size(); ++j)
            if (std::find(remembered.begin(), remembered.end(), newVars[j]) != remembered.end())
                flags[j] = newVars[j];
    };
    carry(p.reverse);
    carry(p.exclude);
}

void FlipSumItem(SumRecodeInfo& p, int item, std::int32_t var) {
    if (item < 1 || item > p.ItemCount()) return;
    auto& rev = p.reverse[static_cast<std::size_t>(item - 1)];
    rev = rev != 0 ? 0 : var;
    p.exclude[static_cast<std::size_t>(item - 1)] = 0;
}

void DropSumItem(SumRecodeInfo& p, int item, std::int32_t var) {
    if (item < 1 || item > p.ItemCount()) return;
    auto& ex = p.exclude[static_cast<std::size_t>(item - 1)];
    ex = ex != 0 ? 0 : var;
    p.reverse[static_cast<std::size_t>(item - 1)] = 0;
}

std::string CheckSumItems(const std::vector<VarInfo>& items, std::int32_t targetVar) {
    for (const VarInfo& v : items)
        if (v.Kind() == StorageKind::Float64) return kPrecisionItemMessage;
    for (const VarInfo& v : items)
        if (v.number >= targetVar) return kItemAfterTargetMessage;
    return "";
}

int SumStyleDecimals(int style) {
    return style == 1 || style == 3 ? 2 : 0;
}

std::string SumItemDetails(const std::string& description, const VarInfo& info,
                           const std::vector<float>& values, const std::vector<std::string>& labels) {
    std::string text = description.substr(0, 2000) + "\r\n";
    if (info.kind > 3) text += CFormat("ALPHA: %d characters\r\n", info.width);
    if (info.minimum == kMissing || info.maximum == kMissing)
        text += "RANGE: open";
    else
        text += CFormat("RANGE: %.*f to %.*f\r\n", info.width, static_cast<double>(info.minimum),
                        info.width, static_cast<double>(info.maximum));
    const std::size_t n = std::min<std::size_t>({values.size(), labels.size(), 101});
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 2 == 1) text += ",  ";
        text += CFormat("%2.0f) %s", static_cast<double>(values[i]), labels[i].c_str());
        if (i % 2 == 1) text += "\r\n";
    }
    return text;
}

ItemRefusal AddSumItem(DataSetFile& f, CaseMatrix& items, int v) {
    if (items.listed >= kMostSumItems) return {kMoreItemsMessage, kSumCaption};
    VarInfo info;
    if (v < 1 || v > f.header.NumVars() || GetVarInfo(f, info, v) != 0 || !info.IsNumeric())
        return {kNotNumericMessage, kNotNumericCaption};
    for (int i = 1; i <= items.listed; ++i) {
        if (items.vars[static_cast<std::size_t>(i)].number == v) {
            std::string name;
            GetVarName(f, v, name);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            return {CFormat(kDuplicateItemMessage, name.c_str()), kDuplicateItemCaption};
        }
    }
    items.vars[static_cast<std::size_t>(++items.listed)] = info;
    return {};
}

void SetSumItemsFromText(DataSetFile& f, CaseMatrix& items, const std::string& text) {
    items.listed = 0;
    for (int v : ExpandNumberList(text, f.header.NumVars())) {
        if (items.listed >= kMostSumItems) break;
        if (v > 0) AddSumItem(f, items, v);
    }
}

std::vector<std::int32_t> SumItemVars(const CaseMatrix& items) {
    std::vector<std::int32_t> out;
    for (int i = 1; i <= items.listed; ++i) out.push_back(items.vars[static_cast<std::size_t>(i)].number);
    return out;
}

std::string SumItemNumbers(const CaseMatrix& items) {
    std::vector<int> numbers;
    for (std::int32_t v : SumItemVars(items)) numbers.push_back(v);
    return FormatNumberRuns(numbers);
}

void PrepareSumRecode(DataSetFile& f, RecodeInfo& r, CaseMatrix& selection) {
    if (r.editMode == 1 && r.Payload<SumRecodeInfo>()) {
        selection.listed = 0;
        for (std::int16_t v : r.wizardVars) {
            if (selection.listed >= kMostSumItems) break;
            VarInfo info;
            if (GetVarInfo(f, info, v) == 0) selection.vars[static_cast<std::size_t>(++selection.listed)] = info;
        }
        return;
    }
    r.SetKind(kRecodeSum);
    r.target.record.width = 2;
    selection.listed = 0;
}

void FitSumFlags(RecodeInfo& r, const CaseMatrix& selection) {
    auto* p = r.Payload<SumRecodeInfo>();
    if (!p) return;
    p->reverse.resize(static_cast<std::size_t>(selection.listed), 0);
    p->exclude.resize(static_cast<std::size_t>(selection.listed), 0);
}

}  // namespace tb
