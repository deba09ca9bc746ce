#include "shell/TaskTable.h"

#include <algorithm>

namespace tb {

namespace {

TaskInfo Entry(int index, const char* name, int command, std::initializer_list<int> panels,
               bool any = false, bool silent = false) {
    TaskInfo t;
    t.index = index;
    t.className = name;
    t.command = command;
    std::copy(panels.begin(), panels.end(), t.panelIds.begin());
    t.panelCount = int(panels.size());
    t.anyPanel = any;
    t.silentViews = silent;
    return t;
}

const std::array<TaskInfo, kTaskCount + 1>& Table() {
    static const std::array<TaskInfo, kTaskCount + 1> table = {
        TaskInfo{},
        Entry(1, "MenuTask", 32813, {2}),
        Entry(2, "UnivarTask", 32797, {4, 5, 6}),
        Entry(3, "CrosstabTask", 32798, {7, 8, 9}),
        Entry(4, "MapTask", 32800, {10, 11, 12}),
        Entry(5, "ScatterTask", 32807, {13}, true),
        Entry(6, "CorreTask", 32808, {14}),
        Entry(7, "RegressTask", 32809, {15, 16, 17, 18}),
        Entry(8, "AnalyzerTask", 32811, {19}),
        Entry(9, "AnovaTask", 32799, {20, 21, 22}),
        Entry(10, "AnovaTask", 32819, {20, 21, 22}),
        Entry(11, "TimelineTask", 32818, {23}, true),
        Entry(12, "CollapseTask", 32805, {40, 41}),
        Entry(13, "CodebookTask", 32834, {42}),
        Entry(14, "DataEntryTask", 32801, {44, 50, 51}),
        Entry(15, "DataEntryTask", 32802, {44, 50, 51}),
        Entry(16, "NewVarTask", 32794, {45}),
        Entry(17, "RecodeTask", 32833, {}, false, true),
        Entry(18, "NewVarTask", 0, {45}),
        Entry(19, "CurveFitTask", 32796, {24, 25}),
        Entry(20, "LogisticTask", 32828, {26, 27, 28}),
        Entry(21, "TimeSeriesTask", 32863, {32, 33, 34, 35, 36}),
        Entry(22, "FactorTask", 32827, {37, 38, 39, 47, 48, 49}),
        Entry(23, nullptr, 0, {}),
        Entry(24, "ManovaTask", 32829, {29, 30, 31}),
        Entry(25, "CovarTask", 32868, {55, 56, 57}),
    };
    return table;
}

}  // namespace

int TaskInfo::SlotOf(int panelId) const {
    if (anyPanel) return 0;
    for (int i = 0; i < panelCount; ++i)
        if (panelIds[i] == panelId) return i;
    return -1;
}

const TaskInfo& TaskInfoOf(int index) {
    static const TaskInfo none;
    if (index < 1 || index > kTaskCount) return none;
    return Table()[index];
}

bool TaskCanStart(int index) {
    return TaskInfoOf(index).className != nullptr;
}

}  // namespace tb
