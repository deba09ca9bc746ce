// The Survey/Test pages of the new-file wizard: the project folder and choices, the master
// file with its question banks, and what is left to do.
#pragma once

#include <array>
#include <string>

#include "dialogs/WizardSheet.h"
#include "fileops/newfile/wizard/SurveyMaster.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tb {

class FileNewSheet;

namespace newfilewiz {
inline constexpr int kSurvey2Page = 451;
inline constexpr int kSurvey3Page = 466;
inline constexpr int kProjectFolder = 1441;
inline constexpr int kBankList = 1400;
inline constexpr int kBankDescription = 1401;
inline constexpr int kSelectVariables = 1454;
inline constexpr int kViewVariables = 1047;
}  // namespace newfilewiz

class FileSurvey : public WizardPage {
    Q_OBJECT
public:
    explicit FileSurvey(FileNewSheet& sheet, SurveyWizardChoice& choice);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

private:
    bool Keep();  // false when a box holds letters that cannot be stored (told)
    FileNewSheet& sheet_;
    SurveyWizardChoice& c_;
    QLineEdit* folder_ = nullptr;
    QLineEdit* description_ = nullptr;
    std::array<QRadioButton*, 3> types_{};
    std::array<QRadioButton*, 3> passwords_{};
};

class FileSurvey2 : public WizardPage {
    Q_OBJECT
public:
    explicit FileSurvey2(FileNewSheet& sheet, SurveyWizardChoice& choice);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    void OnViewVariables();
    void OnSelectVariables();

private:
    void ListBanksOnce();
    void OnBankChanged();
    FileNewSheet& sheet_;
    SurveyWizardChoice& c_;
    QListWidget* banks_ = nullptr;
    QLineEdit* bankText_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* view_ = nullptr;
    std::string currentBank_;  // the bank last highlighted or taken from
};

class FileSurvey3 : public WizardPage {
    Q_OBJECT
public:
    explicit FileSurvey3(FileNewSheet& sheet);
    void OnSetActive() override;

private:
    FileNewSheet& sheet_;
    QLabel* readiness_ = nullptr;
};

// Adds the three pages to the sheet and enables the Survey/Test kind.
void AddSurveyPages(FileNewSheet& sheet);

}  // namespace tb
