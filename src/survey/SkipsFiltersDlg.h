// View & Edit Skips/Filters and its two editors. They work on copies: an editor's OK hands its
// records to View & Edit, whose own OK hands the whole set to its opener; any Cancel on the
// way leaves the document's settings as they were.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/IdDialog.h"
#include "shell/VarSelection.h"
#include "survey/SkipRules.h"

// Forward declarations are enough here, since the classes below hold these widgets only through
// pointers; a source file that uses a widget's members needs the full Qt header.
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace tb {

class CTabulorDoc;
class VarDescEdit;
class VarEntryEdit;
class ListWidgetControl;
class DescriptionText;
class LineEditText;
class LabelText;

// The question's facts for the editors; false when its records cannot be read.
bool ReadSkipQuestion(DataSetFile& f, int n, SkipQuestion& q);

class SkipsFiltersDlg : public IdDialog {
    Q_OBJECT
public:
    // Both lists are taken by value, so the dialog edits its own vectors and a caller that passes
    // an lvalue keeps its records unchanged.
    SkipsFiltersDlg(CTabulorDoc& doc, std::vector<SkipRecord> skips,
                    std::vector<FilterRecord> filters, QWidget* parent = nullptr);
    // The control classes held by `unique_ptr` are incomplete in this header, so the destructor
    // has to be defined where they are complete; defaulting it here would not compile.
    ~SkipsFiltersDlg() override;

    // A reference into the dialog: copy the records out before the dialog is destroyed.
    const std::vector<SkipRecord>& Skips() const { return skips_; }
    const std::vector<FilterRecord>& Filters() const { return filters_; }
    int Shown() const { return shown_; }

    // Handlers, public for tests.
    void OnSkips();
    void OnFilters();
    void ShowQuestion(int n);

protected:
    bool OnPostedCommand(int id, std::intptr_t arg) override;

private:
    int ResolveEntry(const char* roleName);
    std::string NameOf(int n) const;

    // Held by reference, so the document must outlive the dialog.
    CTabulorDoc& doc_;
    VarSelection block_;
    std::vector<SkipRecord> skips_;
    std::vector<FilterRecord> filters_;
    // Starts at -1, which cannot be mistaken for a variable number, as those run from 1.
    int shown_ = -1;
    QListWidget* list_ = nullptr;
    VarEntryEdit* entry_ = nullptr;
    VarDescEdit* description_ = nullptr;
    QListWidget* instructions_ = nullptr;
    QLabel* heading_ = nullptr;
    // Members are destroyed before the dialog's base class, so these wrappers go before any child
    // widgets that the base deletes.
    std::unique_ptr<ListWidgetControl> listControl_;
    std::unique_ptr<DescriptionText> descriptionControl_;
    std::unique_ptr<LineEditText> entryText_;
    std::unique_ptr<LabelText> caption_;
};

class AddSkipsDlg : public IdDialog {
    Q_OBJECT
public:
    // `f` and `block` are kept as references and must outlive the editor, while `q` and `skips`
    // become its own copies.
    AddSkipsDlg(DataSetFile& f, VarSelection& block, const SkipQuestion& q,
                std::vector<SkipRecord> skips, QWidget* parent = nullptr);
    ~AddSkipsDlg() override;

    const std::vector<SkipRecord>& Skips() const { return skips_; }
    void OnApply();
    void OnDelete();

protected:
    void OnOk() override;

private:
    void Refill();
    void TakeHighlighted();

    DataSetFile& f_;
    // The caller's own selection, not a copy like `skips_`: a change made through it reaches the
    // caller at once, whether or not OK follows.
    VarSelection& block_;
    SkipQuestion q_;
    std::vector<SkipRecord> skips_;
    QListWidget* later_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QListWidget* skipList_ = nullptr;
    QListWidget* categories_ = nullptr;
    QLineEdit* min_ = nullptr;
    QLineEdit* max_ = nullptr;
    QRadioButton* radios_[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<LineEditText> entryText_;
};

class AddFilterDlg : public IdDialog {
    Q_OBJECT
public:
    // Unlike the skips editor, this one is given no shared selection; besides the data set it
    // works on copies alone.
    AddFilterDlg(DataSetFile& f, const SkipQuestion& q, std::vector<FilterRecord> filters,
                 QWidget* parent = nullptr);
    ~AddFilterDlg() override;

    const std::vector<FilterRecord>& Filters() const { return filters_; }
    const std::vector<int>& Omitted() const { return omitted_; }
    void OnArrow();
    void OnApply();
    void OnDelete();
    void OnClearAll();
    void OnCategory(int index);

protected:
    void OnOk() override;

private:
    void Refill();
    void ShowOmitted();
    void CheckList();
    void Load(int filter);

    DataSetFile& f_;
    SkipQuestion q_;
    std::vector<FilterRecord> filters_;
    std::vector<int> omitted_;
    std::vector<int> lineFilter_;
    int lastLoaded_ = -1;
    bool partly_ = false;
    QListWidget* later_ = nullptr;
    QComboBox* omittedBox_ = nullptr;
    QListWidget* filterList_ = nullptr;
    QListWidget* categories_ = nullptr;
    QLineEdit* min_ = nullptr;
    QLineEdit* max_ = nullptr;
};

}  // namespace tb
