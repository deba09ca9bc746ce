// Copy Var. & Merge Files: the chooser between the two jobs, and the merge wizard over the
// merge engine (choose the files, the settings, the summary and Finish).
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

#include "fileops/merge/MergeSheet.h"
#include "dialogs/WizardSheet.h"

class QButtonGroup;
class QLabel;
class QPlainTextEdit;

namespace tb {

class CMainFrame;
class CTabulorDoc;
class FileListBox;
class ProgressSink;

// 0 Merge Files, 1 Copy Variables (closing with OK); Cancel leaves it at -1.
class CopyOrMergeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMergeId = 1223;
    static constexpr int kCopyId = 1402;
    // A job without its dialog is offered disabled.
    explicit CopyOrMergeDlg(QWidget* parent = nullptr, bool canMerge = true, bool canCopy = true);
    int Choice() const { return choice_; }

private:
    int choice_ = -1;
};

class MergeWizard : public WizardSheet {
    Q_OBJECT
public:
    // Browse's file dialog: the paths chosen, in the order the dialog gives them.
    using FileChooser = std::function<std::vector<std::filesystem::path>()>;

    MergeWizard(CTabulorDoc& doc, ProgressSink& progress, QWidget* parent = nullptr);

    CTabulorDoc& Document() const { return doc_; }
    ProgressSink& Progress() const { return progress_; }
    MergeSheet& Engine() { return engine_; }
    int whichFiles = 0;  // 1 ALL FILES, 2 AT LEAST TWO, 3 ONE FILE; 0 until the settings show
    int rangeMode = 1;   // 1 exact, 2 close

    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    std::vector<std::filesystem::path> ChooseFiles() const;

private:
    CTabulorDoc& doc_;
    ProgressSink& progress_;
    MergeSheet engine_;
    FileChooser chooser_;
};

class MergePage0 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kListId = 1328;
    static constexpr int kBrowseId = 1403;
    explicit MergePage0(MergeWizard& wizard);
    void OnSetActive() override;
    int OnWizardNext() override;
    void Browse();
    FileListBox* List() const { return list_; }

private:
    MergeWizard& wizard_;
    FileListBox* list_ = nullptr;
};

class MergePage1 : public WizardPage {
    Q_OBJECT
public:
    explicit MergePage1(MergeWizard& wizard);
    void OnSetActive() override;
    int OnWizardNext() override;

private:
    MergeWizard& wizard_;
    QButtonGroup* files_ = nullptr;
    QButtonGroup* ranges_ = nullptr;
};

class MergePage2 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kSummaryId = 1194;
    static constexpr int kWeightId = 1200;
    static constexpr int kTb3Id = 1260;
    static constexpr int kLossesId = 1201;
    explicit MergePage2(MergeWizard& wizard);
    void OnSetActive() override;
    bool OnWizardFinish() override;

private:
    MergeWizard& wizard_;
    QLabel* summary_ = nullptr;
    QLabel* weight_ = nullptr;
    QLabel* tb3_ = nullptr;
    QPlainTextEdit* losses_ = nullptr;
};

// The frame's chooser and merge wizard.
void InstallMergeDialogs(CMainFrame& frame, CTabulorDoc& doc);

}  // namespace tb
