// Panel 51: the entry grid with a question panel above it. The panel shows the current cell's
// question and takes its answer, from a category list or an edit; the answer is kept in the
// panel and written into the cell once, through the grid's checks, when the user moves on,
// clicks elsewhere, leaves the panel or saves. A refused answer writes nothing.
#pragma once

#include <string>
#include <vector>

#include "datastore/VarInfo.h"
#include "entry/CUGDataView.h"
#include "entry/QuestionPanel.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace tb {

class CVSpell1;
class DialogBar;
class EntryEdit;
class EntryListBox;

inline constexpr int kQuestionBarTemplate = 202;
inline constexpr int kQuestionGridPanel = 51;
inline constexpr int kIdQuestionText = 1241;
inline constexpr int kIdShortAnswer = 1243;
inline constexpr int kIdRangePrompt = 1244;
inline constexpr int kIdCategoryPrompt = 1245;
inline constexpr int kIdMediumAnswer = 1246;
inline constexpr int kIdPanelCategoryList = 1273;
inline constexpr int kIdLongCategoryList = 1274;
inline constexpr int kIdSpellChecking = 1279;
inline constexpr int kIdLongAnswer = 1358;

class CUGQuesView final : public CUGDataView {
public:
    explicit CUGQuesView(DataEntryTask& task, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnUpdate() override;
    bool OnPrivateMessage(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;
    // Writes the pending panel answer (validated) and any cell being edited.
    void FinishEdit() override;
    bool EntryPending() override;

    DialogBar* QuestionBar() const { return bar_; }
    // The edit now in use (null while the list is shown).
    EntryEdit* AnswerEdit() const;
    EntryListBox* CategoryList() const;
    QPlainTextEdit* QuestionText() const { return question_; }
    QLabel* RangePrompt() const { return range_; }
    bool PanelPending() const { return pending_; }
    // Commits the panel answer and moves: -1 back, 0 forward, 1 commit only.
    void CommitAndMove(int direction);

protected:
    bool event(QEvent* e) override;

private:
    void Fill(int kind);
    void OnTyping(const QString& text);
    void OnSelChange(int kind);
    // Writes the panel's answer into the tracked cell. False when refused (nothing written).
    bool CommitPanel();
    // The panel's answer becomes the tracked cell's stored text.
    void ShowStoredAnswer();
    // Escape: the typed answer is dropped and the edit shows the cell's text again.
    void DropTyped();
    bool WriteTracked(const std::string& text);

    DialogBar* bar_ = nullptr;
    QPlainTextEdit* question_ = nullptr;
    QLabel* range_ = nullptr;
    QLabel* categoryPrompt_ = nullptr;
    EntryEdit* edits_[3] = {};
    EntryListBox* lists_[2] = {};
    QCheckBox* spell_ = nullptr;
    CVSpell1* spellControl_ = nullptr;  // null without a usable dictionary
    int edit_ = -1;  // the edit in use, -1 none
    int list_ = -1;  // the list in use, -1 none
    std::vector<CategoryItem> items_;
    VarInfo info_;
    int trackedCol_ = -1, trackedRow_ = -1;
    std::string cellText_;  // the tracked cell's text when shown
    std::string lastGood_;  // the edit's last accepted text
    std::vector<char32_t> lacking_;  // its characters the code page lacks
    bool pending_ = false;     // typed since shown
    bool listTouched_ = false; // a category chosen since shown
    bool filling_ = false;
};

}  // namespace tb
