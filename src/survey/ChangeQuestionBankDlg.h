// "CHANGE QUESTION BANK": the banks of the bank folder with the highlighted one's description,
// and a name and description for a new bank. The caller reads Result() after exec().
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>

#include "survey/QuestionBank.h"

class QLineEdit;
class QListWidget;
class QRadioButton;

namespace tb {

class ChangeQuestionBankDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kGroup = 1333;
    static constexpr int kBankList = 1400;
    static constexpr int kDescriptionShown = 1401;
    static constexpr int kCreateChoice = 1161;
    static constexpr int kNameBox = 1067;
    static constexpr int kAndDescription = 1332;
    static constexpr int kDescriptionBox = 1195;
    static constexpr int kChangeChoice = 1162;

    // Lists the banks of `folder` ("There are no existing question banks" when there are
    // none) and highlights `current`, or the first bank.
    ChangeQuestionBankDlg(const std::filesystem::path& folder, const std::string& current,
                          QWidget* parent = nullptr);

    // The choice, names and description as taken on OK; accepted false after Cancel.
    const BankChoice& Result() const { return result_; }

    void accept() override;

private:
    void Highlight(int row);
    void Choose(int choice);

    std::filesystem::path folder_;
    std::vector<BankEntry> banks_;
    std::vector<QString> shownTexts_;  // each bank's description, or the problem text
    QListWidget* list_ = nullptr;
    QLineEdit* shown_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* description_ = nullptr;
    QRadioButton* create_ = nullptr;
    QRadioButton* change_ = nullptr;
    BankChoice result_;
};

}  // namespace tb
