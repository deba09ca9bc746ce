#include "recode/wizards/WizardVarList.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/SelectionWidgets.h"
#include "dialogs/VarSearchHook.h"
#include "shell/DlgControlIds.h"

namespace tb {

WizardVarList::WizardVarList(DataSetFile& f, CTabulorDoc* doc, QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    caption = WithControlId(new QLabel(QStringLiteral("Variables")), 1011);
    grid->addWidget(caption, 0, 0, 1, 2);
    list = WithControlId(new QListWidget, 1012);
    list->setMinimumSize(180, 120);
    grid->addWidget(list, 1, 0, 1, 2);
    search = WithControlId(new QPushButton(QStringLiteral("Search")), 1013);
    fullList = WithControlId(new QPushButton(QStringLiteral("Full List")), 1014);
    search->setAutoDefault(false);
    fullList->setAutoDefault(false);
    grid->addWidget(search, 2, 0);
    grid->addWidget(fullList, 2, 1);
    grid->setRowStretch(1, 1);

    listControl_ = std::make_unique<ListWidgetControl>(list);
    captionControl_ = std::make_unique<LabelText>(caption);
    block.dataSet = &f;
    block.document = doc;
    block.listBox = listControl_.get();
    block.listCaption = captionControl_.get();

    connect(list, &QListWidget::currentRowChanged, this, [this] { block.OnListSelChange(); });
    connect(search, &QPushButton::clicked, this, [this] {
        RunVarSearch(block, captionControl_.get(), this);
        ShowButtons();
        emit FocusEntry();
    });
    connect(fullList, &QPushButton::clicked, this, [this] {
        block.ShowFullList(captionControl_.get());
        ShowButtons();
        emit FocusEntry();
    });
}

WizardVarList::~WizardVarList() = default;

void WizardVarList::SetDescriptionBox(QPlainTextEdit* box) {
    descriptionControl_ = std::make_unique<DescriptionText>(box);
    block.descriptionBox = descriptionControl_.get();
}

void WizardVarList::Activate() {
    if (block.searchActive == 0 || list->count() == 0) {
        block.shownCount = -1;
        block.FillVariableList();
    }
    ShowButtons();
}

void WizardVarList::ShowButtons() {
    search->setEnabled(block.searchActive == 0 && HasVarSearchDialog());
    fullList->setEnabled(block.searchActive != 0);
}

int WizardVarList::CurrentVariable() const {
    const int row = list->currentRow();
    return row >= 0 ? listControl_->ItemData(row) : 0;
}

std::vector<int> WizardVarList::HighlightedVariables() const {
    std::vector<int> out;
    for (int row : listControl_->Highlighted()) out.push_back(listControl_->ItemData(row));
    return out;
}

}  // namespace tb
