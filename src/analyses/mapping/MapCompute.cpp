#include "analyses/mapping/MapCompute.h"

#include "datastore/CategoryLabels.h"
#include "datastore/DataSetFile.h"
#include "datastore/NameCache.h"
#include "datastore/VarTexts.h"

namespace tb {

namespace {
constexpr std::size_t kTitleDescription = 510;
constexpr int kLabelSlots = 100;
}  // namespace

std::string MapTitle(DataSetFile& f, const VarInfo& var) {
    std::string name, description;
    GetVarName(f, var.number, name);
    GetVarLabel(f, var, description, static_cast<int>(kTitleDescription) + 1);
    if (description.size() > kTitleDescription) description.resize(kTitleDescription);
    return name + " -- " + description;
}

MapLabels ReadMapLabels(DataSetFile& f, const VarInfo& var) {
    MapLabels labels;
    if (var.width != 0 || IsMissing(var.minimum) || IsMissing(var.maximum) ||
        NumericCategoryCount(var.minimum, var.maximum) > kLabelSlots)
        return labels;
    std::vector<std::string> slots(kLabelSlots + 1);
    if (GetCategoryLabelsOrLong(f, var, slots, kLabelSlots, false) == 0) labels.labels = std::move(slots);
    return labels;
}

int ComputeMaps(DataSetFile& f, CaseBlockSource& source, const CaseMatrix& setup,
                const VarInfo* map2, MapData& data) {
    if (ComputeMapValues(source, setup, data) != 0) return -1;
    data.selected = {};
    data.previous = {};
    data.labels = {};
    data.titles[0] = MapTitle(f, data.maps[0].var);
    data.labels[0] = ReadMapLabels(f, data.maps[0].var);
    data.twoMaps = map2 != nullptr;
    if (map2) {
        if (ComputeCompareValues(source, setup, *map2, data) != 0) return -1;
        data.titles[1] = MapTitle(f, *map2);
        data.labels[1] = ReadMapLabels(f, *map2);
    }
    data.transform = MapTransform::For(data.geometry.bounds);
    return 0;
}

}  // namespace tb
