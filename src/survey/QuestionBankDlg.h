// "Question Bank": picks questions of the open bank in the order they will be added, by the
// arrow, a double click, or a typed list of numbers and ranges.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/VarListDialog.h"
#include "survey/QuestionBank.h"
#include "survey/QuestionBankPicks.h"
#include "survey/QuestionBankTake.h"

class QComboBox;
class QLineEdit;

namespace tb {

class QuestionBank;

inline constexpr int kIdBankEntry = 1050;
inline constexpr int kIdBankChosen = 1022;
inline constexpr int kIdBankArrow = 1028;
inline constexpr int kIdBankClearAll = 1042;
inline constexpr int kIdBankNote = 1017;

class QuestionBankDlg : public VarListDialog {
    Q_OBJECT
public:
    // `block` is the bank's selection block; its data set must be the bank's.
    QuestionBankDlg(VarSelection& block, const std::string& bankName, QWidget* parent = nullptr);
    ~QuestionBankDlg() override;

    // The bank variables chosen, in order (valid after OK).
    const std::vector<int>& Chosen() const { return picks_.chosen; }

protected:
    void FocusRoleField() override;
    void OnListDoubleClick() override;
    void OnOk() override;

private:
    void OnArrow();
    void OnClearAll();
    void OnEntryEdited();
    void ShowChosen(bool entryToo);
    void ListChosen();

    QuestionPicks picks_;
    QLineEdit* entry_ = nullptr;
    QComboBox* chosen_ = nullptr;
};

// The questions the moves ask, as the shared dialogs: "Name of Graphic" when a graphic name is
// taken (closed by Escape: the graphic is given up) and the taken-name dialog of a question
// (drop or Escape: nullopt).
AskGraphicName GraphicNameAsker(QWidget* parent);
AskQuestionName QuestionNameAsker(DataSetFile& f, QWidget* parent);

}  // namespace tb
