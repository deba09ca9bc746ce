#include "entry/QuestionRun.h"

#include <algorithm>
#include <cmath>

#include "datastore/VarTexts.h"
#include "entry/EntryCells.h"
#include "entry/EntryRecodes.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"

namespace tb {
namespace {

int Decimals(const VarInfo& info) {
    return info.kind == 3 || info.kind == 4 ? std::max<int>(0, info.width) : 0;
}

std::string ShownAnswer(const std::string& text) {
    return text.empty() ? std::string(kNoAnswerItem) : text;
}

}  // namespace

std::int32_t QuestionRun::Slot(int row) const {
    return row >= 0 && row < static_cast<int>(s_.rowOrder.size()) ? s_.rowOrder[row] : 0;
}

bool QuestionRun::Start() {
    // Next case: the case appended below marks the order changed until it is dropped unanswered.
    if (s_.caseMode == 1) s_.rows = f_.header.NumCases();
    // Questions nobody answers here: the case name, the weight, and recoded variables, whose
    // values follow from others after entry.
    std::vector<std::int32_t> kept;
    bool recodesSaid = false;
    for (std::int32_t v : s_.variables) {
        VarInfo info;
        VarRecord rec;
        if (GetVarRecord(f_, info, rec, v) != 0) continue;
        if (v == f_.header.CaseNameVar() && v > 0) {
            CurrentReporter().Message(kCaseNameRekeyMessage);
            continue;
        }
        if (v == f_.header.WeightVar() && v > 0) {
            CurrentReporter().Message(kWeightRekeyMessage);
            continue;
        }
        if (rec.recodeKind > 0) {
            if (!recodesSaid) CurrentReporter().Message(kRecodesLaterMessage);
            recodesSaid = true;
            if (std::find(s_.deferred.begin(), s_.deferred.end(), v) == s_.deferred.end()) {
                if (s_.deferred.size() >= kMaxDeferred) {
                    CurrentReporter().Message(kTooManyDeferredMessage);
                    return false;
                }
                s_.deferred.push_back(v);
            }
            continue;
        }
        if (rec.kind == 2 || rec.kind == 5) continue;  // nothing can be typed into these
        kept.push_back(v);
    }
    s_.variables = kept;
    s_.rescan.assign(kept.size(), 0);
    s_.readOnly.assign(kept.size(), 0);
    if (kept.empty()) return false;
    if (s_.rekey) s_.SizeRekeyFlags(std::max(s_.rows, 1), static_cast<std::int32_t>(kept.size()));
    question_ = 0;
    case_ = 0;
    if (s_.caseMode == 0 && !s_.listing) {
        // A new case, its store grown first when full.
        const std::int32_t row = AppendEntryCase(f_, s_);
        if (row < 0) return false;
        InitNewCase(f_, s_, s_.rowOrder[row], runner_);  // a case once an answer is typed
        case_ = row;
    } else if (s_.rows <= 0) {
        case_ = -1;
    }
    return true;
}

QuestionShown QuestionRun::Show() {
    QuestionShown out;
    opened_ = OpenedAnswer{};
    if (case_ < 0 || question_ < 0 || question_ >= Questions()) return out;
    if (question_ < static_cast<int>(s_.rescan.size())) s_.rescan[question_] = 1;
    out.variable = s_.variables[question_];
    out.caseNumber = s_.caseMode == 2 && case_ < static_cast<int>(s_.listed.size())
                         ? s_.listed[case_]
                         : case_ + 1;
    VarRecord rec;
    info_ = VarInfo{};
    if (GetVarRecord(f_, info_, rec, out.variable) != 0) GetVarInfo(f_, info_, out.variable);
    out.info = info_;
    GetVarDescription(f_, info_, out.description, 4096);
    list_ = false;
    if (UsesCategoryList(info_, rec.hasLabels != 0)) {
        out.items = BuildCategoryItems(f_, info_, f_.header.LabelSetting() == 10, kNoAnswerItem);
        list_ = !out.items.empty();
    }
    out.categoryList = list_;
    noAnswer_ = list_ ? out.items.front().data : 0.0;
    EntryCell stored;
    ReadEntryCell(f_, info_, Slot(case_), stored);
    firstShown_ = stored.text;
    const bool hidden = s_.rekey && !s_.Verified(case_, question_);
    // Rekey: the answer is typed again without seeing the stored one.
    text_ = hidden ? std::string() : stored.text;
    lacking_.clear();
    value_ = !hidden && stored.number ? stored.value : kMissingD;
    out.selected = list_ && !hidden ? CategoryItemOf(out.items, stored.number, stored.value) : -1;
    out.longEdit = info_.kind == 9;
    out.limit = AnswerTypingLimit(info_);
    out.keyLimit = AnswerKeyLimit(info_);
    out.answer = text_;
    out.prompt = list_ ? std::string(kCategoryPromptForm) : FormPrompt(info_);
    out.readOnly = s_.listing != 0;
    Settle();
    return out;
}

bool QuestionRun::Type(const TypedText& typed) {
    // Every key is taken: a number is checked whole when it is written.
    text_ = typed.bytes;
    lacking_ = typed.lacking;
    const std::optional<double> v = ParseDouble(text_);
    value_ = v ? *v : kMissingD;
    return true;
}

void QuestionRun::Choose(double data) {
    value_ = data;
    text_ = ItemIsAnswer(info_, data) ? CFormat("%d", static_cast<int>(data)) : std::string();
    lacking_.clear();
}

int QuestionRun::Write() {
    const std::int32_t v = s_.variables[question_];
    VarInfo info;
    VarRecord rec;
    if (GetVarRecord(f_, info, rec, v) != 0) return 0;
    // Nothing typed or chosen: the stored answer stands unchecked (rekey still compares).
    if (!Dirty() && !(s_.rekey && !s_.Verified(case_, question_))) return 1;
    // A letter the file cannot hold is never stored changed: the answer is refused whole.
    if (!list_ && !CheckStorable(TypedText{text_, lacking_})) return 0;
    std::string text = text_;
    if (list_) text = ItemIsAnswer(info_, value_) ? CFormat("%d", static_cast<int>(value_)) : "";
    // A number too long for its field is refused whole, never stored in part: nothing is
    // written and the box is emptied for the number to be typed again. The emptied box is no
    // answer: the stored one stays until another is typed.
    if (const std::string tooLong = list_ ? std::string() : TooLongNumberMessage(info_, text);
        !tooLong.empty()) {
        text_.clear();
        lacking_.clear();
        value_ = kMissingD;
        Settle();
        CurrentReporter().Message(tooLong);
        return 0;
    }
    if (info.kind <= 4 && info.rangeCheck == 1) {
        const std::optional<double> x = ParseDouble(text);
        const bool outside = x && ((info.minimum != kMissing && *x < info.minimum) ||
                                   (info.maximum != kMissing && *x > info.maximum));
        if (outside && list_) {
            text.clear();
        } else if (outside) {
            CurrentReporter().Message(kOutOfRangeMessage);
            return 0;
        }
    }
    // The checks of the grid: codes, numbers and dates (the date check says its own message).
    const EntryVerdict verdict = CheckEntryText(rec, text);
    if (!verdict.ok) {
        if (!verdict.message.empty()) CurrentReporter().Message(verdict.message);
        return 0;
    }
    bool write = Dirty();
    if (s_.rekey && !s_.Verified(case_, question_)) {
        std::string answer = verdict.text;
        if (info.kind <= 4) answer = verdict.missing ? "" : FormatFixed(verdict.value, Decimals(info));
        if (info.kind == 8) answer.erase(answer.find_last_not_of(' ') + 1);
        if (!RekeyMatches(firstShown_, answer, info_)) {
            const int choice =
                askMismatch ? askMismatch(ShownAnswer(firstShown_), ShownAnswer(answer)) : -1;
            if (choice < 0) return 0;
            s_.SetVerified(case_, question_, true);
            if (choice == 0) {
                // The stored answer stands: the typed one is dropped, so that no later
                // commit (leaving, saving, moving) can write it.
                KeepStored();
                return 1;
            }
            write = true;
        } else {
            write = false;  // the same answer: nothing to write
            Settle();
        }
        s_.SetVerified(case_, question_, true);
    }
    if (!write) return 1;
    const std::int32_t p = Slot(case_);
    if (StoreEntryText(f_, v, p, text) != EntryStore::Written) return 0;
    if (!CommitWrittenRow(f_, s_, case_, !verdict.missing)) {
        CurrentReporter().Message(kWriteProblemMessage);
        return 0;
    }
    RecordEditedValue(f_, s_, v, p, runner_);
    if (question_ < static_cast<int>(s_.rescan.size())) s_.rescan[question_] = 1;
    firstShown_ = verdict.missing ? std::string() : verdict.text;
    Settle();
    if (onWrite) onWrite();
    return 1;
}

void QuestionRun::Revert() {
    if (s_.rekey && !s_.Verified(case_, question_)) {
        // Rekey: the stored answer is never shown before it is verified.
        text_.clear();
        lacking_.clear();
        value_ = list_ ? noAnswer_ : kMissingD;
        Settle();
        return;
    }
    KeepStored();
}

void QuestionRun::KeepStored() {
    text_ = firstShown_;
    lacking_.clear();
    const std::optional<double> v = info_.kind <= 4 ? ParseDouble(firstShown_) : std::nullopt;
    value_ = v ? *v : (list_ ? noAnswer_ : kMissingD);
    Settle();
}

bool QuestionRun::CommitOnly() {
    if (case_ < 0 || !Dirty() || s_.listing) return true;
    return Write() == 1;
}

void QuestionRun::Resume() {
    if (s_.caseMode != 0 || s_.listing || case_ < 0 || case_ < s_.rows) return;
    const std::int32_t row = AppendEntryCase(f_, s_);
    if (row >= 0) InitNewCase(f_, s_, s_.rowOrder[row], runner_);
    case_ = row;
}

QuestionRun::Move QuestionRun::Commit(bool forward) {
    if (case_ < 0) return Move::Finished;
    // Back from an answer nobody typed: there is none to write or compare (the box of a rekey
    // question shows blank, which is not the answer "none").
    if (!s_.listing && (forward || Dirty())) {
        if (Write() != 1) return Move::Stay;
        // The new case of a next-case run is a case once it has been answered through; a
        // move that wrote nothing (an answer kept, a rekey that matched) leaves the file clean.
        const std::int32_t cases = f_.header.NumCases();
        if (!CommitWrittenRow(f_, s_, case_, true)) CurrentReporter().Message(kWriteProblemMessage);
        if (f_.header.NumCases() != cases && onWrite) onWrite();
    }
    if (!forward) {
        if (question_ > 0) --question_;
        return Move::Moved;
    }
    if (question_ + 1 < Questions()) {
        ++question_;
        return Move::Moved;
    }
    if (!CurrentReporter().AskYesNo(kCaseCompleteQuestion)) return Move::Moved;
    if (s_.caseMode != 0 && case_ + 1 < s_.rows) {
        ++case_;
        question_ = 0;
        return Move::Moved;
    }
    case_ = -1;
    return Move::Finished;
}

}  // namespace tb
