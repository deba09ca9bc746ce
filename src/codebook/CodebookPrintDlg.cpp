/*
 * Asks which variables to print and whether they go to the printer or to a text file, then hands
 * the answer back in public fields. The constructor builds two independent sets of radio buttons
 * and a replaceable file chooser. While the form is open, entering either range box also picks the
 * range option. OK settles the file name first and the variables second, and it fills the result
 * fields only once both have passed, so a refusal leaves the dialog open with nothing recorded.
 */
#include "codebook/CodebookPrintDlg.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "codebook/CodebookRules.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "shell/ModalRunner.h"

namespace tb {

CodebookPrintDlg::CodebookPrintDlg(int variableCount, bool listAvailable, std::string startFolder,
                                   QWidget* parent)
    : IdDialog(parent), count_(variableCount), startFolder_(std::move(startFolder)) {
    setWindowTitle(QStringLiteral("Print Codebook"));
    chooseFile = [this] {
        QFileDialog dialog(this, QStringLiteral("Save As"), QString::fromStdString(startFolder_),
                           QStringLiteral("Text file (.txt) (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The overwrite question is then asked of the name that is written.
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::string();
        return dialog.selectedFiles().front().toStdString();
    };
    auto* layout = new QVBoxLayout(this);
    auto* which = new QGroupBox(QStringLiteral("Select Which Variables to Include"));
    auto* wl = new QGridLayout(which);
    current_ = Bind(new QRadioButton(QStringLiteral("Current Variable")), kIdCbPrintCurrent);
    list_ = Bind(new QRadioButton(QStringLiteral("Selected List")), kIdCbPrintList);
    all_ = Bind(
        new QRadioButton(QString::fromStdString(CFormat("All Variables (1 - %d)", variableCount))),
        kIdCbPrintAll);
    range_ = Bind(new QRadioButton(QStringLiteral("Range of Variables")), kIdCbPrintRange);
    from_ = Bind(new QLineEdit, kIdCbPrintFrom);
    to_ = Bind(new QLineEdit, kIdCbPrintTo);
    for (QLineEdit* e : {from_, to_}) {
        e->setMaximumWidth(60);
        e->installEventFilter(this);
    }
    wl->addWidget(current_, 0, 0, 1, 4);
    wl->addWidget(list_, 1, 0, 1, 4);
    wl->addWidget(all_, 2, 0, 1, 4);
    wl->addWidget(range_, 3, 0);
    wl->addWidget(new QLabel(QStringLiteral("from")), 3, 1);
    wl->addWidget(from_, 3, 2);
    wl->addWidget(new QLabel(QStringLiteral("to")), 3, 3);
    wl->addWidget(to_, 3, 4);
    layout->addWidget(which);
    // Radio buttons exclude one another only among siblings, so this second box lets a destination
    // be picked without clearing the choice of variables.
    auto* send = new QGroupBox(QStringLiteral("Send To"));
    auto* sl = new QVBoxLayout(send);
    auto* printer = Bind(new QRadioButton(QStringLiteral("Printer")), kIdCbPrintPrinter);
    disk_ = Bind(new QRadioButton(QStringLiteral("Disk File")), kIdCbPrintDisk);
    sl->addWidget(printer);
    sl->addWidget(disk_);
    sl->addWidget(new QLabel(QStringLiteral("(text file for word processor)")));
    layout->addWidget(send);
    layout->addWidget(MakeOkCancel());
    current_->setChecked(true);
    list_->setEnabled(listAvailable);
    printer->setChecked(true);
}

bool CodebookPrintDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == from_ || watched == to_))
        range_->setChecked(true);
    // The event is passed on, not swallowed, so the box still takes the focus as usual.
    return IdDialog::eventFilter(watched, event);
}

void CodebookPrintDlg::OnOk() {
    std::string name;
    if (disk_->isChecked()) {
        name = CodebookTextFileName(chooseFile());
        // A cancelled chooser gives an empty name, which CodebookTextFileName leaves empty, so OK
        // is dropped and the form stays open.
        if (name.empty()) return;
    }
    if (current_->isChecked()) {
        choice = 1;
    } else if (list_->isChecked() && list_->isEnabled()) {
        choice = 2;
    } else if (all_->isChecked()) {
        // All variables is reported as a range: with 120 variables the caller gets choice 3, first
        // 1 and last 120.
        choice = 3;
        first = 1;
        last = count_;
    } else if (range_->isChecked()) {
        const CodebookRange r =
            CheckCodebookRange(from_->text().toStdString(), to_->text().toStdString(), count_);
        // The result fields are still untouched here, so a bad bound only sends the user back to
        // the box that caused it.
        if (r.badBox) {
            ReportMessage(r.message, kCodebookRangeCaption);
            (r.badBox == 1 ? from_ : to_)->setFocus();
            return;
        }
        choice = 3;
        first = r.first;
        last = r.last;
    }
    // No branch matched, for example because the list button is checked but disabled; there is
    // nothing to accept.
    if (choice == 0) return;
    toDisk = disk_->isChecked() ? 1 : 0;
    fileName = name;
    accept();
}

}  // namespace tb
