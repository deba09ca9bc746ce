#include "dialogs/FileOpenDlg.h"

#include <QDir>

#include <QFile>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "dialogs/FileNotesDlg.h"
#include "dialogs/FileNotesText.h"
#include "shell/ModalRunner.h"
#include "dialogs/VariableListDlg.h"

namespace fs = std::filesystem;

namespace tb {

namespace {

fs::path ToPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// Names the panel's controls as the program's dialogs name theirs ("control" and the id).
template <class T>
T* WithId(T* widget, int id) {
    widget->setObjectName(QStringLiteral("control%1").arg(id));
    return widget;
}

}  // namespace

tbFileOpen::tbFileOpen(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter, bool multiple)
    : QFileDialog(parent, caption, folder, filter), multiple_(multiple) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int rows = grid->rowCount();
        const int columns = grid->columnCount();
        grid->addWidget(BuildPanel(), 0, columns, rows, 1);
        // The whole path of the folder shown, below the list.
        folder_ = new QLabel(this);
        folder_->setObjectName(QStringLiteral("folderPath"));
        folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        folder_->setWordWrap(true);
        grid->addWidget(folder_, rows, 0, 1, columns + 1);
        const auto show = [this](const QString& dir) {
            folder_->setText(QStringLiteral("Folder: ") + QDir::toNativeSeparators(dir));
        };
        connect(this, &QFileDialog::directoryEntered, this, show);
        show(directory().absolutePath());
    }
    // The preview panel takes width from the file list's row; grow the dialog so the file-type
    // box shows its longest entry whole.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        types->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        types->setMinimumWidth(types->sizeHint().width());
    }
    ShowFileColumnsWhole(*this);
    resize(sizeHint().expandedTo(size()));
    ClearPreview();
    connect(this, &QFileDialog::currentChanged, this, &tbFileOpen::OnSelectionChanged);
}

tbFileOpen::~tbFileOpen() = default;

void ShowFileColumnsWhole(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) return;
    details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < details->header()->count(); ++c)
        details->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

QWidget* tbFileOpen::BuildPanel() {
    auto* panel = new QWidget(this);
    auto* box = new QVBoxLayout(panel);
    auto* selected = new QGroupBox(QStringLiteral("Selected File"));
    auto* selectedBox = new QVBoxLayout(selected);
    name_ = WithId(new QLabel, kIdPreviewName);
    text_ = WithId(new QPlainTextEdit, kIdPreviewText);
    text_->setReadOnly(true);
    selectedBox->addWidget(name_);
    selectedBox->addWidget(text_);
    box->addWidget(selected);
    variables_ = WithId(new QPushButton(QStringLiteral("Variable List")), kIdPreviewVariables);
    notes_ = WithId(new QPushButton(QStringLiteral("Notes")), kIdPreviewNotes);
    box->addWidget(variables_);
    box->addWidget(notes_);
    connect(variables_, &QPushButton::clicked, this, [this] { OnVariableList(); });
    connect(notes_, &QPushButton::clicked, this, [this] { OnNotes(); });
    tasks_ = WithId(new QGroupBox(QStringLiteral("Special Tasks Available")), kIdPreviewTasks);
    auto* tasksBox = new QVBoxLayout(tasks_);
    const std::pair<int, const char*> labels[] = {{kIdPreviewMapping, "Mapping"},
                                                  {kIdPreviewVovaZozorazo, "Vova-Zozorazo"},
                                                  {kIdPreviewHistorical, "Historical Trends"}};
    for (int i = 0; i < 3; ++i) {
        taskLabels_[i] = WithId(new QLabel(QString::fromLatin1(labels[i].second)), labels[i].first);
        tasksBox->addWidget(taskLabels_[i]);
    }
    box->addWidget(tasks_);
    hint_ = WithId(new QLabel(QStringLiteral(
                       "Hold the CTRL key as you click on each file.  If all files are together, "
                       "you can click on the first file then SHIFT- click on the last file.")),
                   kIdPreviewHint);
    hint_->setWordWrap(true);
    box->addWidget(hint_);
    box->addStretch();
    tasks_->setVisible(!multiple_);
    hint_->setVisible(multiple_);
    panel->setMinimumWidth(220);
    return panel;
}

void tbFileOpen::OnSelectionChanged(const QString& path) {
    if (path == lastPath_) return;
    lastPath_ = path;
    if (path.isEmpty())
        ClearPreview();
    else
        ShowPreview(ToPath(path));
}

void tbFileOpen::ShowPreview(const fs::path& path) {
    preview_ = PreviewDataSetFile(path, previewFile_);
    if (!preview_.valid) {
        ClearPreview();
        return;
    }
    previewPath_ = path;
    name_->setText(QString::fromStdString(preview_.fileName));
    text_->setPlainText(FromCp1252(NotesForDisplay(preview_.text)));
    if (!multiple_) {
        taskLabels_[0]->setEnabled(preview_.mapping);
        taskLabels_[1]->setEnabled(preview_.vovaZozorazo);
        taskLabels_[2]->setEnabled(preview_.historicalTrends);
    }
    variables_->setEnabled(true);
    notes_->setEnabled(preview_.notes);
}

void tbFileOpen::ClearPreview() {
    previewFile_.Init();
    preview_ = {};
    previewPath_.clear();
    name_->setText(QStringLiteral(" "));
    text_->setPlainText(QStringLiteral(" "));
    variables_->setEnabled(false);
    notes_->setEnabled(false);
    if (!multiple_)
        for (QLabel* label : taskLabels_) label->setEnabled(false);
}

void tbFileOpen::OnVariableList() {
    if (!preview_.valid) return;
    if (preview_.numVars <= 0) {
        ReportMessage("File has no variables.");
        return;
    }
    // The file is read again: it may have changed since it was highlighted.
    preview_ = PreviewDataSetFile(previewPath_, previewFile_, true);
    if (!preview_.valid || preview_.numVars <= 0) {
        ClearPreview();
        return;
    }
    {
        VariableListDlg dialog(previewFile_, doc_, this);
        RunModal(dialog);
    }
    previewFile_.file.Close();
}

void tbFileOpen::OnNotes() {
    if (!preview_.valid) return;
    FileNotesDlg dialog(preview_.notesPath, preview_.fileName, this);
    RunModal(dialog);
}

std::vector<fs::path> tbFileOpen::SelectedPaths() const {
    std::vector<fs::path> out;
    for (const QString& file : selectedFiles()) out.push_back(ToPath(file));
    return out;
}

}  // namespace tb
