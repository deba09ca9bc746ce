// Question entry by case without windows: one question of one case at a time. The typed
// answer stays in memory and is written once, when the user moves on, through the same
// checks as the grid (codes, range, dates); a refused answer writes nothing and the question
// stays. Rekey compares the new answer with the one stored, "[no answer]" standing for none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datastore/DataSetFile.h"
#include "datastore/VarInfo.h"
#include "entry/EntryCells.h"
#include "entry/EntryRun.h"
#include "entry/EntryState.h"
#include "entry/QuestionPanel.h"
#include "platform/TypedText.h"
#include "recode/RecodeRunner.h"

namespace tb {

inline constexpr char kRecodesLaterMessage[] =
    "Recodes will be updated after data entry, if appropriate.";

// What the form shows for the current question.
struct QuestionShown {
    std::int32_t variable = 0;
    int caseNumber = 0;        // "Current Case"
    std::string description;   // the question text
    VarInfo info;
    bool categoryList = false;
    std::vector<CategoryItem> items;
    int selected = -1;         // the item selected (-1 none: rekey, not yet verified)
    bool longEdit = false;     // open-ended text
    int limit = 0;             // typing limit of the answer edit (its width follows it)
    int keyLimit = 0;          // the most keys the edit lets through
    std::string answer;        // the edit's text
    std::string prompt;
    bool readOnly = false;
};

class QuestionRun {
public:
    QuestionRun(DataSetFile& f, EntryState& s, RecodeRunner& runner)
        : f_(f), s_(s), runner_(runner) {}

    // Rows by case mode, the questions offered (messages through the reporter), rekey flags,
    // and in next-case mode a new case. False when the run cannot start.
    bool Start();
    // Reads the current question's stored answer; it becomes the answer to compare with.
    QuestionShown Show();
    // The answer edit's text changed. Every text is taken (true): a number is checked whole
    // when it is written, and one too long for its field empties the answer (see Answer).
    // Characters the code page lacks (`typed.lacking`) refuse the answer when it is written,
    // with a message naming them; the typed answer stays for the user to mend.
    bool Type(const TypedText& typed);
    bool Type(const std::string& bytes) { return Type(TypedText{bytes, {}}); }
    // The answer as it stands (what the edit should show).
    const std::string& Answer() const { return text_; }
    // A list item was chosen.
    void Choose(double data);
    // The answer typed or chosen is dropped: the answer is the one shown with the question
    // (the stored one, or none while rekey has not verified it).
    void Revert();

    enum class Move { Stay, Moved, Finished };
    // Commits the answer and moves (forward or back). Stay: refused or cancelled, nothing
    // written. Finished: entry is over (current case -1). Going back from an answer nobody
    // typed writes and asks nothing; going on (Return, Tab) answers it, in rekey "[no answer]"
    // for an empty box.
    Move Commit(bool forward);
    // Commits a typed answer without moving (leaving the panel, Save). False when refused.
    bool CommitOnly();
    // The run goes on after the update after entry (Save, a close given up): a next-case run
    // whose new case it dropped unanswered stands on a new case again, unless none can be
    // made (entry is then over: the current case is -1).
    void Resume();

    int CurrentCase() const { return case_; }
    int CurrentQuestion() const { return question_; }
    int Questions() const { return static_cast<int>(s_.variables.size()); }
    // An answer typed or chosen since the question was shown, other than the one shown.
    bool Dirty() const { return !opened_.Untyped(question_, case_, text_); }
    // The row's physical slot (for tests and readers).
    std::int32_t Slot(int row) const;

    // Rekey: the stored and the new answer differ (each "[no answer]" when empty). 0 keeps
    // the stored one, 1 takes the new one, -1 cancels.
    std::function<int(const std::string& existing, const std::string& typed)> askMismatch;
    // Called after each write (the document marks itself modified).
    std::function<void()> onWrite;

private:
    // 1 written or kept, 0 refused (stay).
    int Write();
    std::string NewAnswerText() const;
    // The answer becomes the stored one again, nothing pending.
    void KeepStored();
    // The box shows `text_` as if it had just opened: nothing typed.
    void Settle() { opened_ = OpenedAnswer{question_, case_, text_}; }

    DataSetFile& f_;
    EntryState& s_;
    RecodeRunner& runner_;
    int case_ = 0;
    int question_ = 0;
    VarInfo info_;
    bool list_ = false;
    double noAnswer_ = 0.0;     // data of the list's first item
    double value_ = kMissingD;  // the current value
    std::string text_;          // the current answer text
    std::vector<char32_t> lacking_;  // its characters the code page lacks
    std::string firstShown_;    // the stored answer when the question was shown
    OpenedAnswer opened_;       // the box as shown: what nobody typed
};

}  // namespace tb
