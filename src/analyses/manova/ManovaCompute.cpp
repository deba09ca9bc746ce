#include "analyses/manova/ManovaCompute.h"

#include "analyses/manova/ManovaDesign.h"
#include "analyses/manova/ManovaTable.h"
#include "datastore/CaseMatrix.h"
#include "datastore/CategoryLabels.h"
#include "datastore/NameCache.h"
#include "platform/CNumber.h"

namespace tb {

namespace {

constexpr int kLabelSlots = 100;

bool Finish(CaseBlockSource& source, const CaseMatrix& setup, ManovaResults& r) {
    ComputeManovaDesign(source, setup, r);
    if (r.Failed()) return false;
    BuildManovaTable(r);
    return true;
}

// Labels of categories 1 .. k of a factor: its own short labels, else the values.
std::vector<std::string> NumberedLabels(const VarInfo& v, int k) {
    std::vector<std::string> labels(std::size_t(k) + 1);
    for (int c = 1; c <= k; ++c) labels[std::size_t(c)] = CFormat("%.0f", v.minimum + c - 1);
    return labels;
}

}  // namespace

bool ComputeManova(DataSetFile& f, CaseBlockSource& source, const CaseMatrix& setup,
                   ManovaResults& r) {
    r.names.assign(std::size_t(setup.listed) + 1, std::string());
    for (int i = 1; i <= setup.listed; ++i)
        GetVarName(f, setup.vars[std::size_t(i)].number, r.names[std::size_t(i)]);
    r.labels.clear();
    for (int i = setup.controls + 2; i <= setup.listed; ++i) {
        const VarInfo& v = setup.vars[std::size_t(i)];
        const int k = std::max(1, NumericCategoryCount(v.minimum, v.maximum));
        std::vector<std::string> slots(kLabelSlots + 1);
        if (k > kLabelSlots || GetCategoryLabelsOrLong(f, v, slots, kLabelSlots, true) < 0)
            slots = NumberedLabels(v, k);
        slots.resize(std::size_t(std::max(k, kLabelSlots)) + 1);
        for (int c = 1; c <= k; ++c)
            if (slots[std::size_t(c)].empty())
                slots[std::size_t(c)] = CFormat("%.0f", v.minimum + c - 1);
        r.labels.push_back(std::move(slots));
    }
    return Finish(source, setup, r);
}

bool ComputeManova(CaseBlockSource& source, const CaseMatrix& setup, ManovaResults& r) {
    r.names.assign(std::size_t(setup.listed) + 1, std::string());
    r.labels.clear();
    for (int i = 1; i <= setup.listed; ++i) {
        const VarInfo& v = setup.vars[std::size_t(i)];
        r.names[std::size_t(i)] = CFormat("V%d", int(v.number));
        if (i >= setup.controls + 2)
            r.labels.push_back(
                NumberedLabels(v, std::max(1, NumericCategoryCount(v.minimum, v.maximum))));
    }
    return Finish(source, setup, r);
}

}  // namespace tb
