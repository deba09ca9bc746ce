// The setup dialogs of Enter Data and List Data and the small dialogs of the entry grid. The
// rules they follow are values of EntrySetup; these classes only show them.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/SelectVariablesDlg.h"
#include "entry/EntrySetup.h"
#include "shell/IdDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace tb {

struct DataSetFile;
struct VarSelection;

inline constexpr int kIdEntryCases = 1107;
inline constexpr int kIdEntryVars = 1108;
inline constexpr int kIdEntryReorder = 1230;
inline constexpr int kIdEntryReorderText = 1110;
inline constexpr int kIdEntryRekey = 1236;
inline constexpr int kIdEntryGridRadio = 1260;
inline constexpr int kIdEntryByCaseRadio = 1277;
inline constexpr int kIdEntryWithGridRadio = 1428;
inline constexpr int kIdEntryCasesLabel = 1333;
inline constexpr int kIdListCases = 1193;
inline constexpr int kIdListVars = 1194;
inline constexpr int kIdListReorder = 1231;
inline constexpr int kIdListReorderText = 1195;
inline constexpr int kIdListQuestions = 1247;

// Data Entry (listing false) and Listing Data (listing true): cases, variables, order, and for
// Data Entry the form and rekey verification. The task's block holds the chosen variables and
// the subset conditions; `choices` the rest, given back on OK.
class EntrySetupDlg : public IdDialog {
    Q_OBJECT
public:
    EntrySetupDlg(bool listing, DataSetFile& f, VarSelection& block, EntryChoices& choices,
                  QWidget* parent = nullptr);

    QComboBox* CaseCombo() const { return cases_; }
    QComboBox* VarCombo() const { return vars_; }
    // Called when a saved list was written into the header (the document is then modified).
    std::function<void()> onSavedList;

protected:
    void OnOk() override;

private:
    void OnCaseOption(int index);
    void OnVarOption(int index);
    void OnReorder(bool on);
    void OnRekey(bool on);
    void OnByCase();
    bool NextCaseShown() const;
    bool ChooseCases();

    bool listing_;
    DataSetFile& f_;
    VarSelection& block_;
    EntryChoices& choices_;
    EntryChoices work_;
    std::vector<std::string> options_;
    QComboBox* cases_ = nullptr;
    QComboBox* vars_ = nullptr;
    QCheckBox* reorder_ = nullptr;
    QLabel* reorderText_ = nullptr;
    QCheckBox* rekey_ = nullptr;
    QCheckBox* questions_ = nullptr;
    QRadioButton* radios_[3] = {};
    int lastCaseIndex_ = 0;
    bool busy_ = false;
};

class DataEntryDlg final : public EntrySetupDlg {
    Q_OBJECT
public:
    DataEntryDlg(DataSetFile& f, VarSelection& block, EntryChoices& choices, QWidget* parent = nullptr)
        : EntrySetupDlg(false, f, block, choices, parent) {}
};

class ListingDataDlg final : public EntrySetupDlg {
    Q_OBJECT
public:
    ListingDataDlg(DataSetFile& f, VarSelection& block, EntryChoices& choices,
                   QWidget* parent = nullptr)
        : EntrySetupDlg(true, f, block, choices, parent) {}
};

inline constexpr int kIdTypedCases = 1067;
inline constexpr int kIdCurrentCases = 1260;

// Select Cases: a typed list of case numbers (files without case names).
class SelectCasesDlg final : public IdDialog {
    Q_OBJECT
public:
    SelectCasesDlg(const std::string& typed, std::int32_t numCases, QWidget* parent = nullptr);
    QLineEdit* Edit() const { return edit_; }
    std::vector<std::int32_t> cases;
    std::string typed;

protected:
    void OnOk() override;

private:
    QLineEdit* edit_ = nullptr;
    std::int32_t numCases_;
};

inline constexpr int kIdAllCasesList = 1058;
inline constexpr int kIdChosenCases = 1246;
inline constexpr int kIdCasesText = 1050;
inline constexpr int kIdCasesArrow = 1028;
inline constexpr int kIdCasesClear = 1042;
inline constexpr int kIdUsePrevious = 1232;
inline constexpr int kIdSaveCurrent = 1233;

// Selecting Cases for Data Entry: cases picked by name from the list of all cases, or typed
// as case numbers; the list can be saved in the file and used again.
class EntryCasesDlg final : public IdDialog {
    Q_OBJECT
public:
    // names[k]: the name of case k + 1.
    EntryCasesDlg(std::vector<std::string> names, std::vector<std::int32_t> chosen,
                  std::string saved, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    QLineEdit* Text() const { return text_; }
    std::vector<std::int32_t> cases;
    std::string saved;         // the saved case list, as Save Current List left it
    bool savedChanged = false;

private:
    void Rewrite();
    void OnArrow();
    void OnTextEdited();

    std::vector<std::string> names_;
    QListWidget* list_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLineEdit* text_ = nullptr;
};

// Select Variables for a run: the landed variable picker with the chosen variables also as a
// typed list of numbers ("5-9,12"), which the file can keep (header 904) and give back.
class EntryVarsDlg final : public SelectVariablesDlg {
    Q_OBJECT
public:
    EntryVarsDlg(VarSelection& block, std::string saved, QWidget* parent = nullptr);
    QLineEdit* Text() const { return text_; }
    std::string saved;
    bool savedChanged = false;

private:
    void FromText();
    void ToText();

    QLineEdit* text_ = nullptr;
    bool fromText_ = false;
};

inline constexpr int kIdCaseNameEdit = 1252;

// Edit Case Name: one name of at most `limit` characters.
class EditCaseNameDlg final : public IdDialog {
    Q_OBJECT
public:
    EditCaseNameDlg(const std::string& name, int limit, QWidget* parent = nullptr);
    QLineEdit* Edit() const { return edit_; }
    // The name's bytes; OK takes only a name whose every letter they hold.
    std::string Name() const;

protected:
    void OnOk() override;

private:
    QLineEdit* edit_ = nullptr;
    int limit_;
};

inline constexpr int kIdUseExisting = 1;  // choice values
inline constexpr int kIdMismatchExisting = 1253;
inline constexpr int kIdMismatchNew = 1254;

// Rekey verification: the stored and the re-typed value differ; which one stays.
class MismatchDlg final : public IdDialog {
    Q_OBJECT
public:
    MismatchDlg(const std::string& existing, const std::string& typed, QWidget* parent = nullptr);
    // 0 existing, 1 new, -1 none chosen.
    int Choice() const;
    QRadioButton* ExistingRadio() const { return existing_; }
    QRadioButton* NewRadio() const { return new_; }

private:
    QRadioButton* existing_ = nullptr;
    QRadioButton* new_ = nullptr;
};

inline constexpr int kIdAnswerList = 1328;
inline constexpr int kIdNoGrading = 1329;

// Multiple Response Answers: one check per category; "No Grading" answers "*" for each.
class MultiResponseDlg final : public IdDialog {
    Q_OBJECT
public:
    MultiResponseDlg(const std::vector<std::string>& labels, const std::string& answer,
                     bool readOnly, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    std::string answer;

protected:
    void OnOk() override;

private:
    QListWidget* list_ = nullptr;
    bool readOnly_;
};

}  // namespace tb
