// Panel 50: question entry by case. One question of one case at a time, answered from its
// category list or in an edit; the answer is written when the user moves on (QuestionRun).
// The frame's bar 444 beside it shows the case and the question and steps between questions.
#pragma once

#include <QWidget>
#include <string>

#include "entry/QuestionRun.h"
#include "shell/PanelView.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace tb {

class CVSpell1;
class DataEntryTask;
class DialogBar;
class EntryEdit;
class EntryListBox;

inline constexpr int kQuestionEntryPanel = 50;
inline constexpr int kQuestionEntryBar = 444;
inline constexpr int kIdCurrentCase = 1429;
inline constexpr int kIdCurrentQuestion = 1321;
inline constexpr int kIdQuestionSpin = 1433;

class QuestionEntry final : public QWidget, public PanelView {
public:
    explicit QuestionEntry(DataEntryTask& task, QWidget* parent = nullptr);
    ~QuestionEntry() override;

    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override;
    void OnUpdate() override;
    bool LeavePanel() override;
    void StayOnPanel() override;
    void OnBarNotify(int controlId, BarNotify code, int value) override;
    bool OnPrivateMessage(int id, std::intptr_t arg) override;
    // Save is there for an answer being typed: it writes it first.
    bool OnUpdateCommand(int id, CommandState& state) override;

    // Writes a typed answer, validated, without moving (Save, leaving). False when refused.
    bool CommitPending();
    // After the update after entry, the form staying: its run goes on (QuestionRun::Resume).
    void GoOn();
    // Commits the answer and shows the next (or previous) question, or the menu at the end.
    void CommitAndMove(bool forward);

    QuestionRun& Run() { return run_; }
    EntryEdit* ShortEdit() const { return short_; }
    EntryEdit* LongEdit() const { return long_; }
    EntryListBox* List() const { return list_; }
    QLabel* Prompt() const { return prompt_; }
    QPlainTextEdit* QuestionText() const { return question_; }
    // The bar the view writes the case and question into (the frame's; tests may give one).
    DialogBar* bar = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    void ShowQuestion();
    // The list's item of `row` chosen as the answer; false when there is no such item.
    bool ChooseRow(int row);
    void Finish();
    // After a refused commit: the edit shows the answer as the run holds it.
    void ShowRefusedAnswer();
    DialogBar* Bar() const;

    DataEntryTask& task_;
    QuestionRun run_;
    QuestionShown shown_;
    QPlainTextEdit* question_ = nullptr;
    QLabel* prompt_ = nullptr;
    EntryEdit* short_ = nullptr;
    EntryEdit* long_ = nullptr;
    EntryListBox* list_ = nullptr;
    QCheckBox* spell_ = nullptr;
    CVSpell1* spellControl_ = nullptr;  // null without a usable dictionary
    std::string lastGood_;
    bool filling_ = false;
    bool started_ = false;
    bool left_ = false;
    int laidOut_ = -1;
};

// The contents of bar 444: "Current Case" 1429, "Current Question" 1321 and the spin 1433.
void BuildQuestionEntryBar(DialogBar& bar);

}  // namespace tb
