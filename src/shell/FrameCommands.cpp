/*
 * Keeps one table of menu commands, each row pairing an id with what it starts and the checks that
 * guard it, and runs those checks against the facts of the open data set. A caller looks up a row
 * with FindFrameCommand and passes it to RunCommandChecks, which hands the checks one by one to
 * RunCheck. A failed check decides the outcome at once, so the order within a list settles which
 * refusal the user meets. Nothing here starts the task or opens the dialog; the row only says
 * which one it is.
 */
#include "shell/FrameCommands.h"

#include <array>

#include "platform/Reporter.h"

namespace tb {

namespace {

using C = CommandCheck;
using D = FrameDialog;
namespace bit = taskbit;

// The table rows keep spans into these lists rather than copies, so the lists must live as long as
// the table. Reordering a list changes which message appears when several checks would fail.
constexpr C kBasic[] = {C::Mask, C::AnalysisFile, C::VariablesAndCases};
constexpr C kMapping[] = {C::Mask, C::AnalysisFile, C::VariablesAndCases, C::MapAttached,
                          C::CaseNameEnabled};
constexpr C kVovaZozorazo[] = {C::Mask, C::AnalysisFile, C::VariablesAndCases, C::CurrentFormat};
constexpr C kTrends[] = {C::Mask, C::AnalysisFile, C::VariablesAndCases, C::TimeFile};
constexpr C kCollapse[] = {C::Mask, C::AnalysisFile, C::Open, C::Variables};
constexpr C kCodebook[] = {C::Mask, C::Open, C::Variables};
constexpr C kEnterData[] = {C::Open, C::Variables, C::Mask};
constexpr C kListData[] = {C::VariablesAndCases, C::Mask};
constexpr C kDefine[] = {C::Open, C::Mask};
constexpr C kRecode[] = {C::AnalysisFile, C::Mask};
constexpr C kAdvanced[] = {C::AnalysisFile, C::VariablesAndCases};
constexpr C kFileSettings[] = {C::Open, C::Mask};
constexpr C kOpenOnly[] = {C::Open};
constexpr C kVariableList[] = {C::Open, C::Variables};
constexpr C kCaseNames[] = {C::OpenPlain, C::CaseNameInRange};

// A row whose mask is 0 has no Mask check in its list; a row that gains that check needs a mask
// bit too. Each row has either a task index or a dialog, never both. Variable List appears twice
// because two command ids open the same dialog.
const std::array kCommands = {
    FrameCommand{32797, "Univariate", bit::kUnivariate, 2, D::None, kBasic},
    FrameCommand{32798, "Cross-Tabulation", bit::kCrosstab, 3, D::None, kBasic},
    FrameCommand{32800, "Mapping", bit::kMapping, 4, D::None, kMapping},
    FrameCommand{32807, "Scatterplot", bit::kScatterplot, 5, D::None, kBasic},
    FrameCommand{32808, "Correlation", bit::kCorrelation, 6, D::None, kBasic},
    FrameCommand{32809, "Regression", bit::kRegression, 7, D::None, kBasic},
    FrameCommand{32811, "Vova-Zozorazo", bit::kVovaZozorazo, 8, D::None, kVovaZozorazo},
    FrameCommand{32799, "ANOVA", bit::kAnova, 9, D::None, kBasic},
    FrameCommand{32819, "t Test", bit::kTTest, 10, D::None, kBasic},
    FrameCommand{32818, "Historical Trends", bit::kHistoricalTrends, 11, D::None, kTrends},
    FrameCommand{32805, "Collapse", bit::kCollapse, 12, D::None, kCollapse},
    FrameCommand{32834, "Codebook", bit::kCodebook, 13, D::None, kCodebook},
    FrameCommand{32801, "Enter Data", bit::kEnterData, 14, D::None, kEnterData},
    FrameCommand{32802, "List Data", bit::kListData, 15, D::None, kListData},
    FrameCommand{32794, "Define Variables", bit::kDefineVariables, 16, D::None, kDefine},
    FrameCommand{32833, "Recode Variables", bit::kRecode, 17, D::None, kRecode},
    FrameCommand{32796, "Curve Fitting", 0, 19, D::None, kAdvanced},
    FrameCommand{32828, "Logistic Regression", 0, 20, D::None, kAdvanced},
    FrameCommand{32863, "Time Series", 0, 21, D::None, kAdvanced},
    FrameCommand{32827, "Factor", 0, 22, D::None, kAdvanced},
    FrameCommand{32829, "MANOVA", 0, 24, D::None, kAdvanced},
    FrameCommand{32868, "Covariance", 0, 25, D::None, kAdvanced},
    FrameCommand{32821, "File Settings", bit::kFileSettings, 0, D::FileSettings, kFileSettings},
    FrameCommand{32853, "File Notes", 0, 0, D::FileNotes, kOpenOnly},
    FrameCommand{32771, "Variable List", 0, 0, D::VariableList, kVariableList},
    FrameCommand{32851, "Variable List", 0, 0, D::VariableList, kVariableList},
    FrameCommand{32823, "Case Name List", 0, 0, D::CaseNames, kCaseNames},
    FrameCommand{32852, "Program Settings", 0, 0, D::ProgramSettings, {}},
    FrameCommand{32858, "Statistical Defaults", 0, 0, D::StatisticalDefaults, {}},
};

// Returns false in every case, so a check can be written as "condition || Refuse(...)": the
// message appears only when the condition fails, and the whole expression is then false. An empty
// caption brings the warning icon, a captioned message has none.
bool Refuse(std::string_view text, std::string_view caption) {
    ReportMessage(text, caption, caption.empty() ? MsgIcon::Warning : MsgIcon::None);
    return false;
}

// Turns one check into pass (true) or refusal (false). The cases that pass {} instead of the
// caption are the plain ones.
bool RunCheck(const DataSetFacts& f, const FrameCommand& c, CommandCheck check) {
    const std::string_view caption = c.caption;
    switch (check) {
        case C::Mask:
            return CheckTaskAllowed(f, c.mask, caption) != 0;
        case C::AnalysisFile:
            return CheckOpenAnalysisFile(f, caption) != 0;
        case C::VariablesAndCases:
            return CheckVariablesAndCases(f, caption) != 0;
        case C::Open:
            return f.open || Refuse(checkmsg::kOpenFirst, caption);
        case C::OpenPlain:
            return f.open || Refuse(checkmsg::kOpenFirst, {});
        case C::Variables:
            return f.variables > 0 || Refuse(checkmsg::kDefineVariables, caption);
        case C::MapAttached:
            return f.mapAttached != 0 || Refuse(checkmsg::kNeedsMapFile, caption);
        case C::CaseNameEnabled:
            return f.caseNameVar != 0 || Refuse(checkmsg::kNeedsCaseName, caption);
        case C::CaseNameInRange:
            // Variables count from 1 here, and 0 means that none is set. With 12 variables the
            // values 1 to 12 pass, while 0 and 13 are refused; with no variables nothing passes.
            return (f.caseNameVar >= 1 && f.caseNameVar <= f.variables) ||
                   Refuse(checkmsg::kCaseNameNotSet, {});
        case C::CurrentFormat:
            return f.version > 3 || Refuse(checkmsg::kNeedsTb4, {});
        case C::TimeFile:
            return f.timeFile != 0 || Refuse(checkmsg::kNeedsTimeFile, caption);
    }
    // Reached only for a value that has no case above. It counts as a refusal but shows no
    // message, so a new CommandCheck needs its own case.
    return false;
}

}  // namespace

std::span<const FrameCommand> FrameCommands() {
    return kCommands;
}

// Ids are unique in the table, so the first match is the only one. Test the result for null before
// passing it on, as RunCommandChecks takes a reference.
const FrameCommand* FindFrameCommand(int id) {
    for (const FrameCommand& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

// With no file open, Enter Data stops at its Open check, and its Variables and Mask checks are not
// run. An empty list passes, so Program Settings and Statistical Defaults are available without a
// data set.
bool RunCommandChecks(const DataSetFacts& facts, const FrameCommand& command) {
    for (CommandCheck check : command.checks)
        if (!RunCheck(facts, command, check)) return false;
    return true;
}

}  // namespace tb
