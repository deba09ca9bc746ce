#include "app/TaskFactory.h"

#include "analyses/covariance/CovarTask.h"
#include "codebook/CodebookTask.h"
#include "analyses/curvefit/CurveFitTask.h"
#include "analyses/factor/FactorIds.h"
#include "analyses/factor/FactorTask.h"
#include "analyses/logistic/LogisticTask.h"
#include "analyses/logistic/LogisticText.h"
#include "analyses/manova/ManovaTask.h"
#include "analyses/timeseries/TimeSeriesTask.h"
#include "analyses/vova/AnalyzerTask.h"
#include "analyses/vova/AnalyzerViews.h"
#include "entry/DataEntryTask.h"
#include "entry/QuestionEntryView.h"
#include "analyses/crosstab/CrosstabDisplay.h"
#include "analyses/crosstab/CrosstabTask.h"
#include "analyses/mapping/MapTask.h"
#include "analyses/univariate/UnivarTask.h"
#include "analyses/scatter/ScatterTask.h"
#include "analyses/trends/TimelineTask.h"
#include "analyses/anova/AnovaTask.h"
#include "analyses/correlation/CorreTask.h"
#include "analyses/correlation/CorreText.h"
#include "analyses/correlation/RegressRun.h"
#include "analyses/correlation/RegressTask.h"
#include "shell/DialogBarRegistry.h"
#include "menu/MenuTask.h"
#include "recode/collapse/CollapseTask.h"
#include "recode/wizards/RecodeTask.h"
#include "shell/PlaceholderTask.h"
#include "shell/TaskTable.h"
#include "variables/NewVarTask.h"

namespace tb {

std::unique_ptr<TaskBase> MakeTask(int index, CTabulorDoc& doc) {
    if (!TaskInfoOf(index).className) return nullptr;
    // Each task's own class takes its index here as it is written.
    if (index == 2) return std::make_unique<UnivarTask>(doc);
    if (index == 6) return std::make_unique<CorreTask>(doc);
    if (index == 7) return std::make_unique<RegressTask>(doc);
    if (index == kLogisticTaskIndex) return std::make_unique<LogisticTask>(doc);
    if (index == 8) return std::make_unique<AnalyzerTask>(doc);
    if (index == kCrosstabTaskIndex) return std::make_unique<CrosstabTask>(doc);
    if (index == kMapTaskIndex) return std::make_unique<MapTask>(doc);
    if (index == kScatterTaskIndex) return std::make_unique<ScatterTask>(doc);
    if (index == 11) return std::make_unique<TimelineTask>(doc);
    if (index == 9 || index == 10) return std::make_unique<AnovaTask>(doc, index);
    if (index == kCurveFitTaskIndex) return std::make_unique<CurveFitTask>(doc);
    if (index == kTimeSeriesTaskIndex) return std::make_unique<TimeSeriesTask>(doc);
    if (index == kFactorTaskIndex) return std::make_unique<FactorTask>(doc);
    if (index == kManovaTaskIndex) return std::make_unique<ManovaTask>(doc);
    if (index == kCovarTaskIndex) return std::make_unique<CovarTask>(doc);
    if (index == kTaskMenu) return std::make_unique<MenuTask>(doc);
    if (index == kRecodeTaskIndex) return std::make_unique<RecodeTask>(doc);
    if (index == kCollapseTaskIndex) return std::make_unique<CollapseTask>(doc);
    if (index == kCodebookTaskIndex) return std::make_unique<CodebookTask>(doc);
    if (index == 16 || index == 18) return std::make_unique<NewVarTask>(doc);
    if (index == 14 || index == 15) return std::make_unique<DataEntryTask>(doc, index);
    return std::make_unique<PlaceholderTask>(doc, index);
}

void RegisterTaskDialogBars(DialogBarRegistry& registry) {
    // Each task registers its bar's builder here as it is written.
    registry.Register(kAnalyzerBar, BuildAnalyzerBar);
    registry.Register(kCrosstabBarTemplate, BuildCrosstabBar);
    registry.Register(kMapBar, BuildMapBar);
    registry.Register(kMapCompareBar, BuildMapCompareBar);
    registry.Register(kUnivarBar, BuildUnivarBar);
    registry.Register(kScatterBar, BuildScatterBar);
    registry.Register(kAnovaBar, BuildAnovaBar);
    registry.Register(kCorreBar, BuildCorreBar);
    registry.Register(kRegressBar, BuildRegressBar);
    registry.Register(kCurveFitBar, BuildCurveFitBar);
    registry.Register(kTsBar, BuildTimeSeriesBar);
    registry.Register(kLogisticBar, BuildLogisticBar);
    registry.Register(kFactorBar, BuildFactorBar);
    registry.Register(kManovaBar, BuildManovaBar);
    registry.Register(kCovarBar, BuildCovarBar);
    registry.Register(kDefineVariablesBar, BuildNewVarBar);
    registry.Register(kCollapseBar, BuildCollapseBar);
    registry.Register(kCodebookBar, BuildCodebookBar);
    registry.Register(kQuestionEntryBar, BuildQuestionEntryBar);
}

}  // namespace tb
