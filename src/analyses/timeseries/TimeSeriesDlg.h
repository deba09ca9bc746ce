// The time-series variable dialog: the dependent (an entry box), up to 50 independents and an
// optional date range of the sample. On OK the working list holds the independents, then the
// dependent, and the record the sample range and its date texts.
#pragma once

#include <memory>

#include "dialogs/VarListDialog.h"

class QLineEdit;

namespace tb {

class LineEditText;
class VarEntryEdit;
class VarListCombo;
class ConfigRecord;
struct TimeSeriesRecord;

class TimeSeriesDlg : public VarListDialog {
    Q_OBJECT
public:
    // restore: the dependent (the last listed variable) in the entry box, the others as
    // independents; otherwise both roles start empty. The date boxes show the sample's ends.
    TimeSeriesDlg(VarSelection& block, TimeSeriesRecord& record, bool restore, ConfigRecord* config,
                  QWidget* parent = nullptr);
    ~TimeSeriesDlg() override;

    VarEntryEdit* Dependent() const { return dependent_; }
    VarListCombo* Independents() const { return independents_; }
    QLineEdit* FirstDate() const { return first_; }
    QLineEdit* LastDate() const { return last_; }

    void OnDependentArrow();
    void OnIndependentArrow();
    void OnClearAll();
    void OnSettings();

protected:
    void OnListDoubleClick() override;
    void OnOk() override;
    bool OnPostedCommand(int id, std::intptr_t arg) override;

private:
    bool TakeTypedIndependent();
    void Advance();

    TimeSeriesRecord& record_;
    ConfigRecord* config_;
    std::unique_ptr<LineEditText> dependentText_;
    VarEntryEdit* dependent_ = nullptr;
    VarListCombo* independents_ = nullptr;
    QLineEdit* first_ = nullptr;
    QLineEdit* last_ = nullptr;
};

}  // namespace tb
