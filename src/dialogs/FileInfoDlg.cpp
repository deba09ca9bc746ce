#include "dialogs/FileInfoDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/ConfigRecord.h"
#include "datastore/NameCache.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "dialogs/FileNotesDlg.h"
#include "dialogs/FileSettingsDlg.h"
#include "dialogs/FileSettingsRules.h"
#include "shell/ModalRunner.h"
#include "dialogs/VariableListDlg.h"

namespace tb {

namespace {

QString VarNameText(DataSetFile& f, int n) {
    std::string name;
    if (n <= 0 || n > f.header.NumVars() || GetVarName(f, n, name) != 0)
        return QString::fromLatin1(filesettingsmsg::kNotInUse);
    return FromCp1252(name);
}

QLabel* CountLabel(int n) {
    return new QLabel(QString::number(n));
}

}  // namespace

FileInfoDlg::FileInfoDlg(CTabulorDoc& doc, int templateId, QWidget* parent)
    : IdDialog(parent), doc_(doc), namesEditable_(templateId == kFileInfoWithNames) {
    setWindowTitle(QString::fromLatin1(filesettingsmsg::kCaption));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File:"), Bind(new QLabel, kIdFileName));
    form->addRow(QStringLiteral("Number of Cases:"), Bind(CountLabel(0), kIdCases));
    form->addRow(QStringLiteral("Number of Variables:"), Bind(CountLabel(0), kIdVariables));
    // The whole description, wrapped over a few lines: it is read, not edited, here.
    auto* description = Bind(new QPlainTextEdit, kIdFileDescription);
    description->setReadOnly(true);
    description->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    description->setMinimumWidth(description->fontMetrics().averageCharWidth() * 40);
    description->setFixedHeight(description->fontMetrics().lineSpacing() * 3 + 12);
    form->addRow(QStringLiteral("Description:"), description);
    form->addRow(QStringLiteral("Weight:"), Bind(new QLabel, kIdWeightName));
    form->addRow(QStringLiteral("Case Name:"), Bind(new QLabel, kIdCaseName));
    layout->addLayout(form);
    if (namesEditable_) {
        auto* group = new QGroupBox(QStringLiteral("Category Labels"));
        auto* box = new QVBoxLayout(group);
        box->addWidget(new QLabel(QStringLiteral("Convert these labels into Missing Data")));
        for (int k = 0; k < kMissingNameCount; ++k) {
            auto* edit = Bind(new QLineEdit, kIdMissingName1 + k);
            edit->setMaxLength(kNameLength);
            names_[static_cast<std::size_t>(k)] = edit;
            box->addWidget(edit);
        }
        layout->addWidget(group);
    }
    auto* row = new QHBoxLayout;
    auto* list = Bind(new QPushButton(QStringLiteral("Variable List")), kIdVariableList);
    auto* notes = Bind(new QPushButton(QStringLiteral("File Notes")), kIdFileNotes);
    auto* ok = Bind(new QPushButton(QStringLiteral("OK")), kIdOk);
    ok->setDefault(true);
    row->addWidget(list);
    row->addWidget(notes);
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    connect(list, &QPushButton::clicked, this, [this] { OnVariableList(); });
    connect(notes, &QPushButton::clicked, this, [this] { OnFileNotes(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    Fill();
}

std::string FileInfoDlg::FileName() const {
    // A data set without a name of its own has only its working file as path.
    if (!doc_.filePath.empty() && !doc_.dataSet.needsNewName) return doc_.filePath.stem().string();
    return doc_.title;
}

void FileInfoDlg::Fill() {
    DataSetFile& f = doc_.dataSet;
    const FileSettingsValues v = ReadFileSettings(f);
    Control<QLabel>(kIdFileName)->setText(QString::fromStdString(FileName()));
    Control<QLabel>(kIdCases)->setText(QString::number(f.header.NumCases()));
    Control<QLabel>(kIdVariables)->setText(QString::number(f.header.NumVars()));
    Control<QPlainTextEdit>(kIdFileDescription)->setPlainText(FromCp1252(v.description));
    Control<QLabel>(kIdWeightName)->setText(VarNameText(f, v.weightVar));
    Control<QLabel>(kIdCaseName)->setText(VarNameText(f, v.caseNameVar));
    if (!namesEditable_) return;
    for (std::size_t k = 0; k < names_.size(); ++k)
        names_[k]->setText(FromCp1252(v.missingNames[k]));
}

void FileInfoDlg::OnOk() {
    if (namesEditable_) {
        std::array<std::string, kMissingNameCount> names;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const auto name = StorableText(names_[k]->text(), names_[k]);
            if (!name) return;
            names[k] = *name;
        }
        FileSettingsValues edited = ReadFileSettings(doc_.dataSet);
        edited.missingNames = names;
        // Changes go to the working copy only; without one they are refused (with its message).
        if (FileSettingsChange(doc_.dataSet, ReadFileSettings(doc_.dataSet), edited) &&
            doc_.MakeWorkingCopy() == 1) {
            ApplyMissingNames(doc_.dataSet, names);
            doc_.SetModifiedFlag();
        }
    }
    accept();
}

void FileInfoDlg::OnVariableList() {
    if (doc_.dataSet.header.NumVars() <= 0) {
        ReportMessage(filesettingsmsg::kDefineVariables, "Variable List");
        return;
    }
    VariableListDlg dialog(doc_.dataSet, &doc_, this);
    RunModal(dialog);
}

void FileInfoDlg::OnFileNotes() {
    FileNotesDlg dialog(doc_, FileName(), this);
    RunModal(dialog);
}

int RunFileInfoDlg(CTabulorDoc& doc, int templateId, QWidget* parent) {
    FileInfoDlg dialog(doc, templateId, parent);
    RunModal(dialog);
    return 1;
}

void InstallFileSettingsDialogs(CMainFrame& frame, CTabulorDoc& doc) {
    CMainFrame* parent = &frame;
    CTabulorDoc* d = &doc;
    frame.SetDialogRunner(FrameDialog::FileSettings, [parent, d] {
        // A survey/test master can only get its Case Name (duplicate and password checking)
        // on the full form.
        if (d->dataSet.header.Version() == kSurveyVersion) {
            FileSettingsDlg dialog(*d, false, parent);
            RunModal(dialog);
            return 1;
        }
        const bool names = d->config && d->config->FileInfoShowsMissingNames() != 0;
        return RunFileInfoDlg(*d, names ? kFileInfoWithNames : kFileInfoPlain, parent);
    });
    frame.SetDialogRunner(FrameDialog::FileNotes,
                          [parent, d] { return RunFileNotesDlg(*d, parent); });
}

}  // namespace tb
