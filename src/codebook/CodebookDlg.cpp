#include "codebook/CodebookDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "codebook/CodebookSettingsDlg.h"
#include "codebook/CodebookTask.h"
#include "datastore/CaseConditions.h"
#include "datastore/NameCache.h"
#include "dialogs/SelectSubsetDlg.h"
#include "dialogs/SelectVariableCheck.h"
#include "dialogs/SelectVariableDlg.h"
#include "dialogs/SelectVariablesDlg.h"
#include "settings/ConfigRecord.h"
#include "shell/CTabulorDoc.h"
#include "shell/ModalRunner.h"

namespace tb {

namespace {
constexpr int kStratSlot = 2;
}

CodebookDlg::CodebookDlg(CodebookTask& task, bool hasChoices, QWidget* parent)
    : IdDialog(parent), task_(task) {
    setWindowTitle(QStringLiteral("Codebook"));
    runSelectList = [](SelectVariablesDlg& d) { return RunModal(d); };
    runSelectVariable = [](SelectVariableDlg& d) { return RunModal(d); };
    runSelectSubset = [](SelectSubsetDlg& d) { return RunModal(d); };
    runSettings = [this] {
        CTabulorDoc& doc = task_.Document();
        if (!doc.config) return;
        CodebookSettingsDlg dlg(doc.config->codebook, doc.dataSet.header.Version(), this);
        RunModal(dlg);
    };
    auto* layout = new QVBoxLayout(this);
    auto* display = new QGroupBox(QStringLiteral("Display summary information for variables"));
    auto* dl = new QVBoxLayout(display);
    all_ = Bind(new QRadioButton(QStringLiteral("All variables")), kIdCodebookAll);
    auto* selectRow = new QHBoxLayout;
    select_ = Bind(new QRadioButton(QStringLiteral("Select list")), kIdCodebookSelectList);
    auto* edit = Bind(new QPushButton(QStringLiteral("Edit list")), kIdCodebookEditList);
    edit->setEnabled(false);
    edit->hide();
    selectRow->addWidget(select_);
    selectRow->addWidget(edit);
    selectRow->addStretch(1);
    dl->addWidget(all_);
    dl->addLayout(selectRow);
    layout->addWidget(display);

    auto* cases = new QGroupBox(QStringLiteral("Stratify or Subset cases"));
    auto* cl = new QGridLayout(cases);
    stratify_ = Bind(new QCheckBox(QStringLiteral("Stratify")), kIdCodebookStratify);
    stratName_ = Bind(new QLabel, kIdCodebookStratName);
    subset_ = Bind(new QCheckBox(QStringLiteral("Subset cases")), kIdCodebookSubset);
    subsetName_ = Bind(new QLabel, kIdCodebookSubsetName);
    cl->addWidget(stratify_, 0, 0);
    cl->addWidget(stratName_, 0, 1);
    cl->addWidget(subset_, 1, 0);
    cl->addWidget(subsetName_, 1, 1);
    cl->setColumnStretch(1, 1);
    layout->addWidget(cases);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeOkCancel());
    auto* settings = Bind(new QPushButton(QStringLiteral("Settings")), kIdCodebookDlgSettings);
    buttons->addWidget(settings);
    layout->addLayout(buttons);

    if (hasChoices && task_.listInUse) {
        list_ = task_.ListEntries();
        list_.insert(list_.begin(), 0);
        listInUse_ = 1;
    }
    (listInUse_ ? select_ : all_)->setChecked(true);
    connect(select_, &QRadioButton::clicked, this, [this] { OnSelectList(); });
    connect(stratify_, &QCheckBox::clicked, this, [this] { OnStratify(); });
    connect(subset_, &QCheckBox::clicked, this, [this] { OnSubset(); });
    connect(settings, &QPushButton::clicked, this, [this] { runSettings(); });
    ShowState();
}

CodebookDlg::~CodebookDlg() = default;

void CodebookDlg::ShowState() {
    const CaseMatrix& m = task_.selection.matrix;
    const QSignalBlocker block(stratify_);
    const QSignalBlocker blockSubset(subset_);
    stratify_->setChecked(m.stratify != 0);
    std::string name;
    if (m.stratify) GetVarName(*task_.selection.dataSet, m.stratVar.number, name);
    stratName_->setText(QString::fromStdString(name));
    subset_->setChecked(m.conditions > 0);
    std::string subsetName;
    if (m.conditions > 0)
        GetVarName(*task_.selection.dataSet,
                   m.vars[static_cast<std::size_t>(ConditionEntry(m, 1))].number, subsetName);
    subsetName_->setText(QString::fromStdString(subsetName));
}

void CodebookDlg::OnSelectList() {
    VarSelection& block = task_.selection;
    std::vector<std::int32_t> numbers(1, 0);
    if (listInUse_) numbers.insert(numbers.end(), list_.begin() + 1, list_.end());
    block.numbersMode = 1;
    block.numbers = &numbers;
    block.numbersCount = static_cast<int>(numbers.size()) - 1;
    block.mainLimit = kCodebookListLimit;
    const int kept = block.matrix.listed;
    int result = 0;
    {
        SelectVariablesDlg dlg(block, listInUse_ != 0, this);
        result = runSelectList(dlg);
    }
    if (result == QDialog::Accepted) {
        const int length = std::min(block.numbersCount, kCodebookListLimit);
        list_.assign(1, 0);
        for (int i = 1; i <= length && i < static_cast<int>(numbers.size()); ++i)
            list_.push_back(numbers[static_cast<std::size_t>(i)]);
        listInUse_ = length > 0 ? 1 : 0;
    }
    block.numbers = nullptr;
    block.numbersMode = 0;
    block.matrix.listed = static_cast<std::int16_t>(kept);
    if (!listInUse_) all_->setChecked(true);
    ShowState();
}

void CodebookDlg::OnStratify() {
    CaseMatrix& m = task_.selection.matrix;
    if (m.stratify) {
        m.stratify = 0;
        m.stratVar = VarInfo{};
        ShowState();
        return;
    }
    VarSelection& block = task_.selection;
    block.numbersMode = 0;
    block.numbers = nullptr;
    const CaseMatrix kept = [&] {
        CaseMatrix c;
        c.CopySelectionFrom(m);
        return c;
    }();
    SelectVariableDlg dlg(block, this);
    dlg.slot = kStratSlot;
    dlg.typeCheck = kSelectInteger100;
    const bool ok = runSelectVariable(dlg) == QDialog::Accepted && dlg.chosenVariable > 0;
    const VarInfo chosen = m.vars[kStratSlot];
    m.CopySelectionFrom(kept);
    if (ok) {
        m.stratify = 1;
        m.stratVar = chosen;
    } else {
        m.stratify = 0;
        m.stratVar = VarInfo{};
    }
    ShowState();
}

void CodebookDlg::OnSubset() {
    VarSelection& block = task_.selection;
    block.numbersMode = 0;
    block.numbers = nullptr;
    {
        SelectSubsetDlg dlg(block, this);
        runSelectSubset(dlg);
    }
    ShowState();
}

void CodebookDlg::OnOk() {
    if (!select_->isChecked()) listInUse_ = 0;
    accept();
}

void CodebookDlg::OnCancel() {
    reject();
}

}  // namespace tb
