#include "shell/AvailabilityChecks.h"

#include "platform/Reporter.h"
#include "platform/Text.h"
#include "shell/CTabulorDoc.h"

namespace tb {

namespace {

int Refuse(std::string_view text, std::string_view caption) {
    ReportMessage(text, caption, MsgIcon::None);
    return 0;
}

}  // namespace

DataSetFacts FactsOf(const CTabulorDoc& doc) {
    DataSetFacts f;
    f.open = doc.dataSet.open != 0;
    f.title = doc.title;
    if (!f.open) return f;
    const DataSetHeader& h = doc.dataSet.header;
    f.version = h.Version();
    f.variables = h.NumVars();
    f.cases = h.NumCases();
    f.allowedTasks = h.AllowedTasks();
    f.mapAttached = h.MapAttached();
    f.caseNameVar = h.CaseNameVar();
    f.timeFile = h.TimeFile();
    return f;
}

std::string TaskNotAvailableText(std::string_view title) {
    // The title is a file name: the message names the file without its extension. Messages
    // are Windows-1252 bytes.
    const std::string_view stem = title.substr(0, title.find('.'));
    return "Task is not available for " + PathShown(stem) + " file.";
}

std::string TaskNotAllowedText(std::string_view title, std::uint32_t bit) {
    // The three special tasks are switched on and off in File Settings; the rest only by the
    // program that wrote the file.
    const char* special = bit == taskbit::kMapping            ? "Mapping"
                          : bit == taskbit::kVovaZozorazo     ? "Vova-Zozorazo"
                          : bit == taskbit::kHistoricalTrends ? "Historical Trends"
                                                              : nullptr;
    std::string text = TaskNotAvailableText(title) + "\r\n";
    if (special)
        text += std::string("\"") + special +
                "\" is not checked under \"Special Tasks Available\" in the file's File Settings.";
    else
        text += "The file's list of allowed tasks does not include it.";
    return text;
}

int CheckOpenAnalysisFile(const DataSetFacts& facts, std::string_view taskName) {
    if (!facts.open) return Refuse(checkmsg::kOpenFirst, taskName);
    if (facts.version >= 101) return Refuse(checkmsg::kSurveyFile, taskName);
    return 1;
}

int CheckTaskAllowed(const DataSetFacts& facts, std::uint32_t bit, std::string_view taskName) {
    if (!facts.open) return Refuse(checkmsg::kOpenFirst, taskName);
    if (!(facts.allowedTasks & bit)) return Refuse(TaskNotAllowedText(facts.title, bit), taskName);
    return 1;
}

int CheckVariablesAndCases(const DataSetFacts& facts, std::string_view taskName) {
    if (!facts.open) return Refuse(checkmsg::kOpenFirst, taskName);
    if (facts.variables <= 0) return Refuse(checkmsg::kDefineVariables, taskName);
    if (facts.cases <= 0) return Refuse(checkmsg::kEnterData, taskName);
    return 1;
}

}  // namespace tb
