// The Combine Respondents wizard: where the response files are (Step 1), a new or an existing
// combined data set and how duplicates are treated (Step 2), and saving the result
// (FINISHED). The work is done by CombineEngine.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "dialogs/WizardSheet.h"
#include "survey/CombineResponses.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tb {

class CTabulorDoc;
struct SurveySettingsBlock;

class CombineSheet : public WizardSheet {
    Q_OBJECT
public:
    // A file chosen by a dialog; empty when the user cancelled.
    using PathChooser = std::function<std::filesystem::path()>;

    CombineSheet(CTabulorDoc& doc, QWidget* parent = nullptr);

    CTabulorDoc& Document() const { return doc_; }
    CombineEngine& Engine() { return engine_; }
    const SurveySettingsBlock* Settings() const;

    // The three file dialogs (tests replace them).
    PathChooser chooseResponseFile;  // Step 1's folder chooser
    PathChooser chooseExistingFile;  // Step 2's Choose File
    PathChooser chooseSaveFile;      // FINISHED's Save File

    // Where the three file dialogs start: an existing folder, or empty.
    std::filesystem::path ResponseFolder() const;
    std::filesystem::path ExistingFolder() const;
    std::filesystem::path SaveFolder() const;

    // Cancel (or closing the window) on FINISHED before saving asks as Finish does.
    void reject() override;

private:
    CTabulorDoc& doc_;
    CombineEngine engine_;
};

class CombinePage0 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kPathId = 1194, kNoteId = 1260, kPatternId = 1067, kChooseId = 1403;
    explicit CombinePage0(CombineSheet& sheet);
    void OnSetActive() override;
    int OnWizardNext() override;
    void Choose();

private:
    CombineSheet& sheet_;
    bool filled_ = false;
    QLabel* path_ = nullptr;
    QLabel* note_ = nullptr;
    QLineEdit* pattern_ = nullptr;
};

class CombinePage1 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kCreateId = 1161, kAddId = 1162, kChooseId = 1403, kFileId = 1194,
                         kNoCheckId = 1163, kFirstId = 1164, kLastId = 1165;
    explicit CombinePage1(CombineSheet& sheet);
    void OnSetActive() override;
    int OnWizardNext() override;
    void Choose();

private:
    CombineSheet& sheet_;
    std::int32_t expected_ = 0;
    bool chosen_ = false;
    QLabel* file_ = nullptr;
    QButtonGroup* target_ = nullptr;
    QButtonGroup* duplicates_ = nullptr;
};

class CombinePage2 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTextId = 1260, kSummaryId = 1194, kSaveId = 1403, kWarningId = 1355;
    explicit CombinePage2(CombineSheet& sheet);
    void OnSetActive() override;
    bool OnWizardFinish() override;
    void Save();
    bool Saved() const { return saved_; }
    // The list of skipped files and of variables not worked out (hidden when empty).
    QPlainTextEdit* SkippedList() const { return skipped_; }

private:
    // Gives the list the rows its lines need, as far as the screen has room, and keeps the
    // window's buttons on the screen.
    void FitSkippedList();

    CombineSheet& sheet_;
    bool saved_ = false;
    QLabel* summary_ = nullptr;
    QPlainTextEdit* skipped_ = nullptr;
};

// Runs the wizard on the open survey/test file (the Options dialog's Combine Respondents).
void RunCombineRespondents(CTabulorDoc& doc, QWidget* parent);

}  // namespace tb
