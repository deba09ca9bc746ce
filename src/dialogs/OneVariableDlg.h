// A variable dialog with one role: the variable list with Search and Full List, the entry of
// the one variable, its description, OK and Cancel. The tasks that take a single variable
// (the Vova-Zozorazo, Collapse Variable) give it their caption, role and checks.
#pragma once

#include <QDialog>
#include <map>
#include <memory>
#include <string>

#include "dialogs/SelectionWidgets.h"
#include "shell/VarSelection.h"

class QKeyEvent;
class QListWidget;
class QPushButton;

namespace tb {

class VarDescEdit;
class VarEntryEdit;

class OneVariableDlg : public QDialog {
    Q_OBJECT
public:
    // The dialog works on block.matrix; its data set must be set. `roleName` names the role in
    // the block's messages, `roleLabel` is shown above the entry.
    OneVariableDlg(VarSelection& block, const char* caption, const char* roleName,
                   const char* roleLabel, QWidget* parent = nullptr);
    ~OneVariableDlg() override;

    // Fills the list and shows the earlier choice; false when ListUsable refuses the list.
    bool Prepare();
    // Prepare, then the dialog; Rejected when Prepare failed.
    int Run();

    // The control with one of the dialog's ids (1011, 1012, 1013, 1014, 1016, 1027, 1028,
    // OK 1, Cancel 2), or null.
    QWidget* Control(int id) const;

    // OK: the entry resolves to a numeric variable that ChoiceProblem accepts, read into setup
    // slot 1; otherwise the dialog stays open with the focus in the entry.
    void accept() override;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Whether a list of `count` variables can be offered (after telling the user why not).
    virtual bool ListUsable(int count) { return true; }
    // Why variable n cannot be chosen; empty when it can.
    virtual std::string ChoiceProblem(int n) { return {}; }

    VarSelection& s_;

private:
    void Add(int id, QWidget* w) { controls_[id] = w; }
    void TakeHighlighted();
    void FocusOk();
    // Search outside a search, Full List only inside one.
    void UpdateSearchButtons();

    const char* roleName_;
    QListWidget* list_ = nullptr;
    VarEntryEdit* entry_ = nullptr;
    VarDescEdit* description_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* fullList_ = nullptr;
    std::unique_ptr<ListWidgetControl> listControl_;
    std::unique_ptr<DescriptionText> descriptionControl_;
    std::unique_ptr<LineEditText> entryText_;
    std::unique_ptr<LabelText> caption_;
    std::map<int, QWidget*> controls_;
};

}  // namespace tb
