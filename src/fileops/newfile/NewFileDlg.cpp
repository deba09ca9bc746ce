#include "fileops/newfile/NewFileDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "fileops/newfile/NewFileRules.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"

namespace tb {

NewFileDlg::NewFileDlg(CTabulorDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
    setWindowTitle(QStringLiteral("Create New File"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name of New File"), this));
    name_ = new QLineEdit(this);
    name_->setMaxLength(kNewFileNameLength);
    SetControlId(name_, kNameId);
    layout->addWidget(name_);
    layout->addWidget(new QLabel(QStringLiteral("File Description (up to 80 characters)"), this));
    description_ = new QLineEdit(this);
    description_->setMaxLength(kNewFileDescriptionLength);
    description_->setMinimumWidth(description_->fontMetrics().averageCharWidth() * 60);
    SetControlId(description_, kDescriptionId);
    layout->addWidget(description_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kIdOk);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &NewFileDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(name_, &QLineEdit::textEdited, this, &NewFileDlg::OnNameEdited);
}

void NewFileDlg::OnNameEdited(const QString& text) {
    // The name becomes a file name: kept as UTF-8, like every path.
    const std::string typed = text.toStdString();
    const std::string legal = LegalNamePrefix(typed);
    if (legal.size() == typed.size()) return;
    if (CurrentReporter().AskOkCancel(newfilemsg::kIllegalName))
        name_->setText(QString::fromStdString(legal));
}

void NewFileDlg::accept() {
    const std::string name = name_->text().toStdString();
    const auto description = StorableText(description_->text(), description_);
    if (!description) return;
    switch (CreateNewDataSet(doc_, name, *description)) {
        case NewFileOutcome::Created:
            createdName_ = name;
            QDialog::accept();
            return;
        case NewFileOutcome::FocusName:
            name_->setFocus();
            return;
        case NewFileOutcome::FocusDescription:
            description_->setFocus();
            return;
        case NewFileOutcome::Stay:
            return;
    }
}

void InstallNewFileDialog(CMainFrame& frame, CTabulorDoc& doc) {
    CMainFrame* parent = &frame;
    CTabulorDoc* d = &doc;
    frame.SetDialogRunner(FrameDialog::NewFile, [parent, d] {
        NewFileDlg dialog(*d, parent);
        const int result = RunModal(dialog);
        if (result == QDialog::Accepted) parent->update();
        return result == QDialog::Accepted ? 1 : 0;
    });
}

}  // namespace tb
