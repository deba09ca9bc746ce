#include "variables/QuestionBankMoves.h"

#include <utility>

#include "datastore/RtfText.h"
#include "datastore/VarInfo.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "variables/VarEditor.h"
#include "variables/VarSurveyTexts.h"

namespace tb {

namespace {

// While a move sets the form's definition itself, the rich editor's widget (still showing the
// previous variable) must not replace the description at the commit.
class RichTakeOff {
public:
    explicit RichTakeOff(VarEditor& e) : e_(e), kept_(std::move(e.takeRichBody)) {
        e_.takeRichBody = nullptr;
    }
    ~RichTakeOff() { e_.takeRichBody = std::move(kept_); }

private:
    VarEditor& e_;
    std::function<bool(std::string&)> kept_;
};

struct LoadedQuestion {
    VarDefinition current;
    VarSpec def;
    VarEditor::SurveyItem item;
};

// Question q of the bank as the form loads a variable. It is read as a survey item whatever
// data set the bank's last question came from, so the graphic reference, a description-only
// item and multiple response are recognised.
bool LoadQuestion(QuestionBank& bank, int q, LoadedQuestion& out) {
    DataSetFile& b = bank.File();
    const std::int16_t version = b.header.Version();
    b.header.SetVersion(static_cast<std::int16_t>(kSurveyVersion));
    VarEditor loader(b);
    b.header.SetVersion(version);
    if (loader.LoadVariable(q) != 0) return false;
    out.current = loader.current;
    out.def = loader.def;
    out.item = loader.item;
    return true;
}

// The form shows `q` as a changed new definition at number t.
void PutOnForm(VarEditor& form, const LoadedQuestion& q, const VarDefinition& setAside, int t) {
    form.current = q.current;
    if (form.current.analyzerMarker == 1) form.current.analyzerMarker = 2;
    form.current.recodeKind = 0;
    form.def = q.def;
    form.def.record.number = t;
    form.def.record.recodeKind = 0;
    if (form.SurveyMode()) form.item = q.item;
    form.saved = setAside;
    form.labelsChanged = true;
    form.ShowBoundsText();
}

bool OpenWriteHeader(DataSetFile& f) {
    if (f.WriteHeader() == 0) return true;
    f.damaged = 1;
    return false;
}

}  // namespace

bool BankReadyForPick(const QuestionBank& bank) {
    if (!bank.IsOpen()) {
        CurrentReporter().Message(kNoBankOpenMessage);
        return false;
    }
    if (bank.NumQuestions() < 1) {
        CurrentReporter().Message(kBankHasNoQuestionsMessage);
        return false;
    }
    return true;
}

int TakeQuestionsFromBank(VarEditor& form, QuestionBank& bank, const std::vector<int>& chosen,
                          const BankMoveAsks& asks) {
    if (!BankReadyForPick(bank) || chosen.empty()) return 0;
    DataSetFile& open = form.File();
    const bool survey = form.SurveyMode();
    RichTakeOff richOff(form);

    // Only a blank insertion takes a question at its place; anything typed on the form is
    // written first and the questions follow the last variable.
    const bool unnamed = form.current.name.empty() && !form.ExistingShown();
    const bool insertAt = form.InsertPending() && unnamed;
    // An unnamed new variable is replaced by the first question; anything else on the form is
    // written first.
    if (!unnamed) {
        // A written new variable stays shown: the blank one after it is reached by a second move.
        if (!form.MoveTo(form.NewNumber())) return 0;
        if (form.ExistingShown() && !form.MoveTo(form.NewNumber())) return 0;
    }
    int t = form.CurrentNumber();

    const VarDefinition setAside = form.saved;
    int taken = 0;
    for (int q : QuestionsToTake(chosen, insertAt)) {
        if (q < 1 || q > bank.NumQuestions()) continue;
        if (form.ExistingShown()) {
            // The form offers no new variable beyond its data set's capacity.
            CurrentReporter().Message(kNoRoomForQuestionsMessage);
            break;
        }
        LoadedQuestion question;
        if (!LoadQuestion(bank, q, question)) {
            CurrentReporter().Message(kBankNotAvailableMessage);
            break;
        }
        if (!FitQuestionToFile(question.def.record, survey)) continue;
        const std::optional<std::string> name =
            FreeQuestionName(open, question.current.name, asks.askName);
        if (!name) continue;
        question.current.name = *name;

        std::string& text = question.current.description;
        if (survey) {
            if (!question.item.graphic.empty()) {
                const auto used =
                    TransferGraphic(bank.Folder(), asks.surveyFolder, question.item.graphic,
                                    question.current.name, asks.askGraphic);
                question.item.graphic = used.value_or(std::string());
            }
        } else {
            // An ordinary data set keeps plain text without a graphic.
            if (!text.empty() && text[0] == '\\') RtfToPlainText(text);
            text = std::string(TrimRight(text));
            question.item = VarEditor::SurveyItem{};
        }

        PutOnForm(form, question, setAside, t);
        // MoveTo writes the changed definition (the pending insertion, or a new variable) and
        // shows the variable written.
        if (!form.MoveTo(t) || form.CurrentNumber() != t || !form.ExistingShown()) {
            form.OnReset();
            break;
        }
        bool ok = true;
        if (!form.Enhanced() && bank.EnhancedLabels()) {
            VarInfo info;
            VarRecord record;
            ok = GetVarRecord(open, info, record, t) == 0 &&
                 CopyLongLabels(bank.File(), q, open, record, true) >= 0;
            open.modified = 1;
        }
        // A survey question carries its one case's value, also when it was inserted.
        if (ok && survey) ok = CarryCaseOneFromBank(bank, q, open, t) >= 0;
        ok = OpenWriteHeader(open) && ok;
        if (!ok) CurrentReporter().Message(kBankWriteFailedMessage);
        ++taken;
        ++t;
        if (insertAt) {
            form.MoveTo(t - 1);  // shows it as now stored
            break;
        }
        form.MoveTo(form.NewNumber());
        if (!ok) break;
    }
    return taken;
}

int AddQuestionToBank(VarEditor& form, QuestionBank& bank, const BankMoveAsks& asks) {
    if (!bank.IsOpen()) {
        CurrentReporter().Message(kNoBankOpenMessage);
        return 0;
    }
    if (TrimRight(form.current.name).empty()) {
        CurrentReporter().Message(kOnlyNamedToBankMessage);
        return 0;
    }
    if (!bank.HasRoom()) return 0;
    DataSetFile& open = form.File();
    // The variable as the form shows it is written first, so the bank and the data set agree
    // and no edit is lost when the form moves on.
    if (form.Changed() && !form.MoveTo(form.CurrentNumber())) return 0;
    if (!form.ExistingShown()) return 0;
    const int var = form.CurrentNumber();

    // Everything the add writes goes into a copy of the bank, which then replaces it whole.
    if (!bank.BeginChange()) return 0;
    if (bank.TakeDonorVersion(open.header.Version()) != 0) {
        bank.AbandonChange(true);
        return 0;
    }
    // The bank's own editor appends the question as the form appends a new variable.
    int q = 0;
    {
        VarEditor toBank(bank.File());
        toBank.saved = form.saved;
        toBank.current = form.current;
        toBank.current.name = std::string(TrimRight(form.current.name));
        if (toBank.current.analyzerMarker == 1) toBank.current.analyzerMarker = 2;
        toBank.current.recodeKind = 0;
        toBank.def = form.def;
        toBank.def.record.recodeKind = 0;
        toBank.def.record.number = bank.NumQuestions() + 1;
        if (form.SurveyMode() && toBank.SurveyMode()) toBank.item = form.item;
        toBank.labelsChanged = true;
        toBank.ShowBoundsText();
        if (toBank.CommitNewVariable() != 1) {
            bank.AbandonChange(false);
            return 0;
        }
        q = bank.NumQuestions();
    }

    const std::filesystem::path* folder = form.SurveyMode() ? &asks.surveyFolder : nullptr;
    bool graphicLeft = false;
    if (!FinishQuestionAdded(open, var, folder, bank, q, asks.askGraphic, &graphicLeft)) {
        bank.AbandonChange(true);
        return 0;
    }
    const bool last = q == bank.NumQuestions();
    const int committed = bank.CommitChange();
    if (committed == 0) return 0;
    // A change that waits in part (kChangeWaits) has said what the user has: no second word.
    if (committed == 1 && graphicLeft)
        CurrentReporter().Message(kSavedToBankWithoutGraphicMessage);
    else if (committed == 1 && last)
        CurrentReporter().Message(kSavedToBankMessage, {}, MsgIcon::Information);

    if (var == open.header.NumVars())
        form.MoveTo(form.NewNumber());
    else
        form.MoveTo(var + 1);
    return 1;
}

}  // namespace tb
