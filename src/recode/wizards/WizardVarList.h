// The variable list of a wizard page that picks variables by hand: the list (1012) under its
// caption (1011), "Search" (1013) and "Full List" (1014), over a selection block that also
// fills the page's description box. Items carry their variable numbers, so a search result
// picks the same way the full list does.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "shell/VarSelection.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tb {

class CTabulorDoc;
class DescriptionText;
class LabelText;
class ListWidgetControl;

class WizardVarList : public QWidget {
    Q_OBJECT
public:
    WizardVarList(DataSetFile& f, CTabulorDoc* doc, QWidget* parent = nullptr);
    ~WizardVarList() override;

    // The description box the list's current variable is described in.
    void SetDescriptionBox(QPlainTextEdit* box);
    // Fills the list (kept as it is while a search is shown) and sets the two buttons.
    void Activate();
    // The current item's variable, 0 when there is none.
    int CurrentVariable() const;
    // The highlighted items' variables in list order.
    std::vector<int> HighlightedVariables() const;

    QListWidget* list;
    QPushButton* search;
    QPushButton* fullList;
    QLabel* caption;
    VarSelection block;

signals:
    // The list or its buttons want the focus back on the page's entry.
    void FocusEntry();

private:
    void ShowButtons();
    std::unique_ptr<ListWidgetControl> listControl_;
    std::unique_ptr<LabelText> captionControl_;
    std::unique_ptr<DescriptionText> descriptionControl_;
};

}  // namespace tb
