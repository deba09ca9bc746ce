// Data > Subset File: the wizard over the subset engine (the conditions that pick the cases,
// dropping empty or constant variables and the map, the variables to keep, the summary and
// Finish), and the dialog that names the subset's map.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/WizardSheet.h"
#include "fileops/subset/SubsetFile.h"
#include "shell/VarSelection.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tb {

class CMainFrame;
class CTabulorDoc;
class ConditionDialogs;
class DescriptionText;
class LabelText;
class ListWidgetControl;
class ProgressSink;
class SubsetConditions;
class SubsetWizardDialogs;
class VarListCombo;

class SubsetWizard : public WizardSheet {
    Q_OBJECT
public:
    using PathChooser = std::function<std::filesystem::path()>;
    using MapNamer = std::function<std::optional<std::string>(const std::filesystem::path&)>;

    SubsetWizard(CTabulorDoc& doc, ProgressSink& progress, QWidget* parent = nullptr);
    ~SubsetWizard() override;

    CTabulorDoc& Document() const { return doc_; }
    ProgressSink& Progress() const { return progress_; }
    SubsetSheet& Engine() { return engine_; }
    DataSetFile& Source() const;
    bool OldVersion() const;

    // The questions of a subset with a map; tests replace them.
    PathChooser chooseSubsetPath;
    MapNamer askMapName;
    // Asks each subset condition's categories or range; tests replace it.
    ConditionDialogs* conditionDialogs = nullptr;

    VarSelection conditionsBlock;  // Step 1: the subset conditions
    VarSelection chosenBlock;      // Step 3: the variables to include
    std::vector<std::int32_t> numbers;  // Step 3's list, from 1

    // Closes the wizard; a saved subset's file summary comes once it is off the screen.
    void done(int result) override;

private:
    CTabulorDoc& doc_;
    ProgressSink& progress_;
    SubsetSheet engine_;
    std::unique_ptr<ConditionDialogs> ownDialogs_;
};

// Step 1: the subset variables and their conditions.
class SubsetPage0 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kFileLineId = 1194;
    static constexpr int kListId = 1012;
    static constexpr int kComboId = 1021;
    static constexpr int kArrowId = 1031;
    explicit SubsetPage0(SubsetWizard& wizard);
    ~SubsetPage0() override;
    void OnSetActive() override;
    int OnWizardNext() override;
    void AddHighlighted();
    QListWidget* List() const { return list_; }
    VarListCombo* Conditions() const { return combo_; }

private:
    SubsetWizard& wizard_;
    QLabel* fileLine_ = nullptr;
    QLabel* caption_ = nullptr;
    QListWidget* list_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    VarListCombo* combo_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* full_ = nullptr;
    std::unique_ptr<ListWidgetControl> listControl_;
    std::unique_ptr<DescriptionText> descriptionControl_;
    std::unique_ptr<LabelText> captionControl_;
    std::unique_ptr<ConditionDialogs> dialogs_;
    std::unique_ptr<SubsetConditions> conditions_;
    bool bound_ = false;
};

// Step 2: dropping variables that are all missing or constant; the map.
class SubsetPage1 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kDropMissingId = 1276;
    static constexpr int kDropConstantId = 1282;
    static constexpr int kNoMapId = 1161;
    static constexpr int kMapId = 1162;
    static constexpr int kRescaledMapId = 1163;
    static constexpr int kTb3WarningId = 1260;
    explicit SubsetPage1(SubsetWizard& wizard);
    void OnSetActive() override;
    int OnWizardNext() override;

private:
    SubsetWizard& wizard_;
    QCheckBox* dropMissing_ = nullptr;
    QCheckBox* dropConstant_ = nullptr;
    QButtonGroup* map_ = nullptr;
    QLabel* tb3_ = nullptr;
};

// Step 3: all variables or a chosen list.
class SubsetPage2 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kAllId = 1161;
    static constexpr int kChooseId = 1162;
    static constexpr int kListId = 1012;
    static constexpr int kArrowId = 1028;
    static constexpr int kComboId = 1022;
    static constexpr int kNumbersId = 1050;
    static constexpr int kClearAllId = 1042;
    explicit SubsetPage2(SubsetWizard& wizard);
    ~SubsetPage2() override;
    void OnSetActive() override;
    int OnWizardNext() override;
    void AddHighlighted();
    void ClearAll();
    QListWidget* List() const { return list_; }
    QLineEdit* Numbers() const { return numbers_; }

private:
    void ShowSelectedVariables();
    void OnNumbersEdited();
    void RebuildList(const std::vector<std::int32_t>& list);

    SubsetWizard& wizard_;
    QRadioButton* all_ = nullptr;
    QRadioButton* choose_ = nullptr;
    QLabel* caption_ = nullptr;
    QListWidget* list_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    VarListCombo* combo_ = nullptr;
    QLineEdit* numbers_ = nullptr;
    std::unique_ptr<ListWidgetControl> listControl_;
    std::unique_ptr<DescriptionText> descriptionControl_;
    std::unique_ptr<LabelText> captionControl_;
    bool bound_ = false;
    bool rewriting_ = false;
};

// Step 4: the summary, copying recode information, and Finish.
class SubsetPage3 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kSummaryId = 1194;
    static constexpr int kMapNoteId = 1350;
    static constexpr int kYesId = 1161;
    static constexpr int kNoId = 1162;
    static constexpr int kTb3NoteId = 1195;
    explicit SubsetPage3(SubsetWizard& wizard);
    void OnSetActive() override;
    bool OnWizardFinish() override;

private:
    SubsetWizard& wizard_;
    QLabel* summary_ = nullptr;
    QLabel* mapNote_ = nullptr;
    QLabel* tb3_ = nullptr;
    QRadioButton* yes_ = nullptr;
    QRadioButton* no_ = nullptr;
};

// The map's name: "Map" + 1 to 5 letters or digits + ".mtb", beside the saved subset. OK only.
class SubsetMapNameDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPathId = 1194;
    static constexpr int kNameId = 1067;
    explicit SubsetMapNameDlg(const std::filesystem::path& dataSet, QWidget* parent = nullptr);
    const std::string& Name() const { return name_; }
    void accept() override;

private:
    QLineEdit* name_edit_ = nullptr;
    std::string name_;
};

// The frame's Subset File wizard.
void InstallSubsetDialogs(CMainFrame& frame, CTabulorDoc& doc);

}  // namespace tb
