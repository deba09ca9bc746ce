/*
 * Runs the codebook task: it asks for the variables, keeps the choice and shows the first entry in
 * the panel. Start and ChangeVariables both go through RunDialog, which commits the dialog's
 * answers only after it is accepted, and then through ShowFirstPanel, which sets the dialog bar
 * before switching panels. The spin counts positions rather than variables; VariableAt turns a
 * position into a variable number when a list is in use.
 */
#include "codebook/CodebookTask.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "codebook/CodebookDlg.h"
#include "codebook/CodebookView.h"
#include "platform/CNumber.h"
#include "settings/ConfigRecord.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "shell/PanelHost.h"

namespace tb {

CodebookTask::CodebookTask(CTabulorDoc& doc) : TaskBase(doc) {
    runDialog = [](CodebookDlg& dlg) { return RunModal(dlg); };
}

CodebookTask::~CodebookTask() = default;

TaskWindow* CodebookTask::CreateView(int panelId) {
    if (panelId != kCodebookPanel) return AdoptView(0, nullptr);
    view = new CodebookView(*this);
    return AdoptView(0, view);
}

int CodebookTask::VariableAt(int position) const {
    // Slot 0 of the list is unused, so positions index it directly. With entries 7, 3 position 2
    // gives variable 3; without a list it gives 2.
    if (listInUse && position >= 1 && position <= listLength)
        return list[static_cast<std::size_t>(position)];
    return position;
}

std::vector<int> CodebookTask::ListEntries() const {
    return std::vector<int>(list.begin() + 1, list.begin() + 1 + listLength);
}

int CodebookTask::RunDialog(bool hasChoices) {
    CTabulorDoc& doc = Document();
    selection.dataSet = &doc.dataSet;
    selection.document = &doc;
    // The dialog works on selection.matrix, so a cancel leaves setup as it was.
    selection.matrix.CopySelectionFrom(setup);
    if (!hasChoices) {
        CaseMatrix fresh;
        fresh.listed = 1;
        fresh.omitEmpty = 1;
        selection.matrix.CopySelectionFrom(fresh);
        selection.matrix.listed = 1;
        selection.matrix.stratify = 0;
    }
    CodebookDlg dlg(*this, hasChoices, CMainFrame::Instance());
    if (runDialog(dlg) != QDialog::Accepted) return 0;
    setup.CopySelectionFrom(selection.matrix);
    setup.listed = 1;
    setup.stratify = selection.matrix.stratify;
    setup.stratVar = selection.matrix.stratVar;
    const ConfigRecord* c = doc.config;
    // Taken from the configured defaults rather than from the dialog, and 0 when there is no
    // configuration.
    setup.omitEmpty = static_cast<std::int16_t>(c && c->statDefaults.omitEmptyEntries ? 1 : 0);
    listInUse = dlg.ListInUse();
    listLength = dlg.ListLength();
    for (int i = 1; i <= listLength; ++i) list[static_cast<std::size_t>(i)] = dlg.ListEntry(i);
    selectionMade = 1;
    // Position, current variable and entry count are reset together, so they describe the first
    // entry of the new choice.
    spinPosition = 1;
    previousVariable = -1;
    // A list left empty runs over all variables, so the spin always has something to show.
    if (listInUse && listLength > 0) {
        currentVariable = list[1];
        entryCount = listLength;
    } else {
        listInUse = 0;
        currentVariable = 1;
        entryCount = doc.dataSet.header.NumVars();
    }
    return 1;
}

int CodebookTask::Start() {
    CTabulorDoc& doc = Document();
    const int count = doc.dataSet.header.NumVars();
    // A different variable count means the kept list may name variables that no longer exist, so
    // the earlier choice is dropped.
    if (SpareCount() != count) {
        SetSpareCount(count);
        selection.shownVariable = -1;
        selection.searchActive = 0;
        selectionMade = 0;
        listInUse = 0;
        listLength = 0;
    }
    if (doc.config) doc.config->codebook.saveSwitch = 0;
    // Earlier choices are offered only on a reopened task whose selection survived the check
    // above.
    if (!RunDialog(reopened && selectionMade)) return 0;
    doc.UpdateAllViews();
    ShowFirstPanel();
    return 1;
}

void CodebookTask::ChangeVariables() {
    // The dialog is handed the task itself, so the list is copied first and put back after a
    // cancel.
    const std::vector<int> keptList = list;
    const int keptLength = listLength, keptInUse = listInUse;
    if (!RunDialog(true)) {
        list = keptList;
        listLength = keptLength;
        listInUse = keptInUse;
        return;
    }
    Document().UpdateAllViews();
    ShowFirstPanel();
}

void CodebookTask::ShowFirstPanel() {
    if (CMainFrame* frame = CMainFrame::Instance())
        if (DialogBar* bar = frame->DialogBarByTemplate(kCodebookBar)) {
            if (auto* spin = qobject_cast<QSpinBox*>(bar->Control(kIdCodebookSpin))) {
                // Without the block, setting the range and value could emit valueChanged and be
                // taken for a step by the user.
                const QSignalBlocker block(spin);
                // With no entries the range is still 1 to 1, and a single entry leaves the arrows
                // disabled.
                spin->setRange(1, std::max(1, entryCount));
                spin->setValue(1);
                spin->setEnabled(entryCount > 1);
            }
            // The box shows the variable, not the position: for a list starting with 7 it reads 7
            // while the spin stands at 1.
            if (auto* edit = qobject_cast<QLineEdit*>(bar->Control(kIdCodebookNumber)))
                edit->setText(QString::fromStdString(CFormat("%1d", currentVariable)));
        }
    SwitchMainPanel(kCodebookPanel);
}

void BuildCodebookBar(DialogBar& bar) {
    bar.Contents()->addWidget(new QLabel(QStringLiteral("Variable Number")));
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* number = new QLineEdit(box);
    number->setMaximumWidth(70);
    // Matches the nine-digit limit of CodebookPositionOfTyped.
    number->setMaxLength(9);
    auto* spin = new QSpinBox(box);
    spin->setAccelerated(true);
    // A placeholder range until ShowFirstPanel knows the entry count.
    spin->setRange(1, 1);
    // Only the arrows show: the number beside them is the variable's, not the position.
    if (auto* text = spin->findChild<QLineEdit*>()) text->hide();
    spin->setFixedWidth(18);
    row->addWidget(number);
    row->addWidget(spin);
    row->addStretch(1);
    bar.AddControl(number, kIdCodebookNumber);
    // A number typed and confirmed (Enter, or leaving the box) goes to that variable; the
    // plain text changes, which the program makes too, are only notes.
    QObject::connect(number, &QLineEdit::editingFinished, &bar, [&bar] {
        emit bar.Notify(kIdCodebookNumber, BarNotify::EditChanged, kCodebookNumberTyped);
    });
    bar.AddControl(spin, kIdCodebookSpin);
    bar.Contents()->addWidget(box);
    auto* settings = new QPushButton(QStringLiteral("Settings"));
    bar.AddControl(settings, kCmdCodebookSettings);
    bar.Contents()->addStretch(1);
}

}  // namespace tb
