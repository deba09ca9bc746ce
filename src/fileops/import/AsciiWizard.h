// The import wizard over the import engine: Step 1 (the file's first and last lines, its type
// and the rows to omit), Step 2 (counts and the missing code, one page per type), Step 3 for
// fixed-field files (ruler and column list) and Finished, whose Finish runs the import and
// hands the new data set to the document.
#pragma once

#include <filesystem>

#include "dialogs/WizardSheet.h"
#include "fileops/import/AsciiSheet.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tb {

class CMainFrame;
class CTabulorDoc;
class ProgressSink;

class AsciiWizard : public WizardSheet {
    Q_OBJECT
public:
    // Step 1 reads the file at once; when it cannot be used the wizard is Closed() and must
    // not be shown.
    AsciiWizard(CTabulorDoc& doc, ProgressSink& progress, const std::filesystem::path& source,
                QWidget* parent = nullptr);

    AsciiSheet& Engine() { return engine_; }
    CTabulorDoc& Document() const { return doc_; }
    bool Closed() const { return closed_; }
    void CloseNow() { closed_ = true; }

private:
    CTabulorDoc& doc_;
    AsciiSheet engine_;
    bool closed_ = false;
};

class AsciiPage0 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kPreviewId = 1067;
    static constexpr int kCommaId = 1161;
    static constexpr int kFixedId = 1162;
    static constexpr int kBeforeId = 1068;
    static constexpr int kAfterId = 1069;
    static constexpr int kNamesNoteId = 1070;
    static constexpr int kSeparatorNoteId = 1071;
    explicit AsciiPage0(AsciiWizard& wizard);
    void OnSetActive() override;
    int OnWizardNext() override;

private:
    AsciiWizard& wizard_;
    bool firstActivation_ = true;
    QPlainTextEdit* preview_ = nullptr;
    QRadioButton* comma_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QLineEdit* before_ = nullptr;
    QLineEdit* after_ = nullptr;
    QLabel* namesNote_ = nullptr;
    QLabel* separatorNote_ = nullptr;
};

// Step 2 of either type: three boxes.
class AsciiCountsPage : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kFirstId = 1067;
    static constexpr int kSecondId = 1068;
    static constexpr int kMissingId = 1069;
    AsciiCountsPage(AsciiWizard& wizard, int templateId, const char* first, const char* second,
                    const char* note);

protected:
    void ShowMissingCode();
    AsciiWizard& wizard_;
    QLineEdit* first_ = nullptr;
    QLineEdit* second_ = nullptr;
    QLineEdit* missing_ = nullptr;
};

class AsciiPage1C : public AsciiCountsPage {
    Q_OBJECT
public:
    explicit AsciiPage1C(AsciiWizard& wizard);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override { return 436; }
};

class AsciiPage1F : public AsciiCountsPage {
    Q_OBJECT
public:
    explicit AsciiPage1F(AsciiWizard& wizard);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override { return 436; }
};

class AsciiPage2F : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kRulerId = 1067;
    static constexpr int kRowsLabelId = 1260;
    static constexpr int kListId = 1068;
    static constexpr int kAutoFillId = 1047;
    static constexpr int kProposalNoteId = 1070;
    static constexpr int kTabNoteId = 1071;
    explicit AsciiPage2F(AsciiWizard& wizard);
    void OnSetActive() override;
    int OnWizardNext() override;
    void AutoFill();

private:
    void ShowProposalNote();

    AsciiWizard& wizard_;
    QPlainTextEdit* ruler_ = nullptr;
    QLabel* rows_ = nullptr;
    QPlainTextEdit* list_ = nullptr;
    QLabel* proposalNote_ = nullptr;  // shown while the list is the one proposed
    QLabel* tabNote_ = nullptr;       // shown while a row under the ruler holds a tab
    QString proposed_;  // the list last proposed; replaced while the user has not changed it
};

class AsciiPage3 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTypeId = 1260;
    static constexpr int kSummaryId = 1194;
    explicit AsciiPage3(AsciiWizard& wizard);
    void OnSetActive() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override;

private:
    AsciiWizard& wizard_;
    QLabel* type_ = nullptr;
    QLabel* summary_ = nullptr;
};

// Runs the wizard on `source`; 1 when the import became the document's data set.
int RunAsciiImportWizard(CTabulorDoc& doc, ProgressSink& progress,
                         const std::filesystem::path& source, QWidget* parent);

}  // namespace tb
