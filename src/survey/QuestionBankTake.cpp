/*
 * Settles how questions from a bank enter a data set: how many go in, under which name and in what
 * storage form. The three functions share no state and tell the user of limits and refusals
 * through the current reporter.
 */
#include "survey/QuestionBankTake.h"

#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tb {

std::vector<int> QuestionsToTake(const std::vector<int>& chosen, bool insertPending) {
    if (!insertPending || chosen.size() <= 1) return chosen;
    CurrentReporter().Message(kInsertOnlyOneMessage);
    return {chosen.front()};
}

std::optional<std::string> FreeQuestionName(const DataSetFile& f, const std::string& name,
                                            const AskQuestionName& ask) {
    std::string current(Trim(name));
    for (;;) {
        const int holder = FindVarInNameCache(f, current, true);
        if (holder == 0) return current;
        // Without a callback a held name ends as dropped, since nobody could give another.
        std::optional<std::string> typed = ask ? ask(holder, current) : std::nullopt;
        if (!typed) return std::nullopt;
        std::string next(Trim(*typed));
        // Said but not refused here: the next pass finds the same name still held and asks again.
        if (EqualsIgnoreCase(next, current)) CurrentReporter().Message(kNameMustChangeMessage);
        current = next;
    }
}

bool FitQuestionToFile(VarRecord& record, bool surveyFile) {
    if (surveyFile) return true;
    VarInfo info;
    VarInfoFromRecord(record, info);
    if (IsEmptyVariable(info)) {
        CurrentReporter().Message(kSurveyOnlyQuestionMessage);
        return false;
    }
    if (record.kind == static_cast<std::int32_t>(StorageKind::MultiResponse)) {
        record.width = 0;
        record.kind = static_cast<std::int32_t>(record.numCategories >= 16 ? StorageKind::Code8
                                                                           : StorageKind::Code4);
    }
    return true;
}

}  // namespace tb
