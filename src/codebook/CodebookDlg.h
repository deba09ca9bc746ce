// "Codebook": all variables or a selected list of up to 1000, stratification by an integer
// variable of at most 100 categories, the subset conditions, and the settings.
#pragma once

#include <functional>
#include <vector>

#include "shell/IdDialog.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace tb {

class CodebookTask;
class SelectSubsetDlg;
class SelectVariableDlg;
class SelectVariablesDlg;

inline constexpr int kIdCodebookAll = 1329;
inline constexpr int kIdCodebookSelectList = 1186;
inline constexpr int kIdCodebookEditList = 1189;
inline constexpr int kIdCodebookStratify = 1200;
inline constexpr int kIdCodebookStratName = 1201;
inline constexpr int kIdCodebookSubset = 1021;
inline constexpr int kIdCodebookSubsetName = 1019;
inline constexpr int kIdCodebookDlgSettings = 1047;

class CodebookDlg : public IdDialog {
    Q_OBJECT
public:
    CodebookDlg(CodebookTask& task, bool hasChoices, QWidget* parent = nullptr);
    ~CodebookDlg() override;

    int ListInUse() const { return listInUse_; }
    int ListLength() const { return static_cast<int>(list_.size()) - 1; }
    int ListEntry(int i) const { return list_[static_cast<std::size_t>(i)]; }

    // The dialogs it opens (tests script them); by default run modally.
    std::function<int(SelectVariablesDlg&)> runSelectList;
    std::function<int(SelectVariableDlg&)> runSelectVariable;
    std::function<int(SelectSubsetDlg&)> runSelectSubset;
    std::function<void()> runSettings;

protected:
    void OnOk() override;
    void OnCancel() override;

private:
    void OnSelectList();
    void OnStratify();
    void OnSubset();
    void ShowState();

    CodebookTask& task_;
    std::vector<int> list_{0};  // entries 1..length
    int listInUse_ = 0;
    QRadioButton* all_ = nullptr;
    QRadioButton* select_ = nullptr;
    QCheckBox* stratify_ = nullptr;
    QCheckBox* subset_ = nullptr;
    QLabel* stratName_ = nullptr;
    QLabel* subsetName_ = nullptr;
};

}  // namespace tb
