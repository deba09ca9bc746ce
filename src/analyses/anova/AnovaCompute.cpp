#include "analyses/anova/AnovaCompute.h"

#include "datastore/CategoryLabels.h"
#include "datastore/DataSetFile.h"
#include "datastore/NameCache.h"

namespace tb {

int ComputeAnovaTask(DataSetFile& f, CaseBlockSource& source, const CaseMatrix& setup,
                     AnovaComputation& c) {
    const VarInfo& dep = setup.vars[1];
    const VarInfo& grp = setup.vars[2];
    c.dependentName.clear();
    c.independentName.clear();
    GetVarName(f, dep.number, c.dependentName);
    GetVarName(f, grp.number, c.independentName);
    c.groupLabels.assign(kAnovaGroups + 1, std::string());
    c.labelsPresent = GetCategoryLabelsOrLong(f, grp, c.groupLabels, kAnovaGroups, true) == 0;
    c.results.upToDate = 0;
    return ComputeAnova(c.results, source, setup);
}

}  // namespace tb
