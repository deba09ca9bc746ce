// Survey/Test Options and the dialogs it opens: Settings (with the response storage and the
// welcome message) and View & Edit Skips/Filters. Each works on a copy of the settings; only
// an accepted outer dialog changes the document's settings, writes them and marks the
// document modified.
#pragma once

#include <functional>
#include <string>

#include "shell/IdDialog.h"
#include "survey/SurveySettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace tb {

class CMainFrame;
class CTabulorDoc;
class RichDescEdit;

class SurveyOptionsDlg : public IdDialog {
    Q_OBJECT
public:
    SurveyOptionsDlg(CTabulorDoc& doc, QWidget* parent = nullptr);

    // The buttons' handlers: 1 when the settings were changed and written.
    int OnSettings();
    int OnSkipsFilters();
    void OnCombine();

private:
    SurveySettings* Settings() const;
    // Writes the settings' working file and marks the document modified; 0 after a message.
    int Commit();

    CTabulorDoc& doc_;
};

class SurveySettingsDlg : public IdDialog {
    Q_OBJECT
public:
    // `block` is the dialog's copy; `surveyFolder` and `programFolder` serve the password files.
    SurveySettingsDlg(SurveySettingsBlock& block, int caseNameVar,
                      std::filesystem::path programFolder, QWidget* parent = nullptr);

    // Where the survey's files are now; empty: the folder the block records.
    std::string surveyFolder;
    // The data set whose settings these are: another survey's files in the folder are asked
    // about before they are changed.
    std::filesystem::path dataSetPath;

    void OnFinal();
    void OnChange();
    void OnEditMessage();
    void OnClearUsed();
    bool ClearUsedRequested() const { return clearUsed_; }

protected:
    void OnOk() override;

private:
    // surveyFolder, else the folder the block records; empty when neither names one.
    std::filesystem::path Folder() const;
    // Runs the storage dialog on the block, putting the saved values back after Cancel.
    void RunStorage();
    void ShowDestination();

    SurveySettingsBlock& b_;
    int caseNameVar_;
    std::filesystem::path programFolder_;
    bool clearUsed_ = false;
    QRadioButton* entry_[3];
    QRadioButton* passwords_[3];
    QCheckBox* unanswered_ = nullptr;
    QCheckBox* discard_ = nullptr;
    QRadioButton* pretest_ = nullptr;
    QRadioButton* final_ = nullptr;
    QLabel* destination_ = nullptr;
};

class ResponseStorageDlg : public IdDialog {
    Q_OBJECT
public:
    ResponseStorageDlg(SurveySettingsBlock& block, QWidget* parent = nullptr);

protected:
    void OnOk() override;

private:
    SurveySettingsBlock& b_;
    QRadioButton* radios_[3];
    QLineEdit* network_ = nullptr;
    QLineEdit* email_ = nullptr;
};

class WelcomeScreenDlg : public IdDialog {
    Q_OBJECT
public:
    WelcomeScreenDlg(std::string text, QWidget* parent = nullptr);
    const std::string& Text() const { return text_; }
    RichDescEdit* Editor() const { return edit_; }

protected:
    void OnOk() override;

private:
    std::string text_;
    RichDescEdit* edit_ = nullptr;
};

// Registers the dialog for the Survey/Test File Options command.
void InstallSurveyOptionsDialog(CMainFrame& frame, CTabulorDoc& doc);

}  // namespace tb
