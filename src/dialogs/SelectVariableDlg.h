// Select Variable: asks for one variable with a type check chosen by the caller, on the
// caller's block or on a block of its own over one data set.
#pragma once

#include <memory>
#include <string>

#include "dialogs/VarListDialog.h"

class QLabel;

namespace tb {

struct DataSetFile;
class VarEntryEdit;

inline constexpr int kIdVariableEntry = 1016;

class SelectVariableDlg : public VarListDialog {
    Q_OBJECT
public:
    // On the caller's block; the chosen descriptor goes into its working-matrix entry `slot`.
    SelectVariableDlg(VarSelection& block, QWidget* parent = nullptr);
    // Over one data set, with the window title and the type check (SelectVariableCheck.h).
    SelectVariableDlg(const std::string& title, DataSetFile& dataSet, int typeCheck,
                      QWidget* parent = nullptr);
    ~SelectVariableDlg() override;

    // Set before the dialog runs.
    std::string caption = "Select Variable";
    int slot = 1;
    int typeCheck = 1;
    // The text over the entry box, the role its own messages name (Return in the box), and
    // the role named when OK resolves the entry.
    void SetRoles(const std::string& label, const std::string& entryRole,
                  const std::string& okRole);

    // After OK (also after a refused type check).
    std::string chosenName;
    int chosenVariable = 0;

    VarEntryEdit* Entry() const { return entry_; }

protected:
    void FocusRoleField() override;
    void OnListDoubleClick() override;
    void OnOk() override;
    bool OnPostedCommand(int id, std::intptr_t arg) override;
    void showEvent(QShowEvent* e) override;

private:
    SelectVariableDlg(std::unique_ptr<VarSelection> own, VarSelection* block, QWidget* parent);
    void Prepare();
    void OnArrow();
    void MoveOn();

    std::unique_ptr<VarSelection> own_;
    VarEntryEdit* entry_ = nullptr;
    QLabel* entryLabel_ = nullptr;
    std::string okRole_;
    bool bound_ = false;
};

}  // namespace tb
