// The program's file dialog for data sets: the file dialog with a panel beside it that
// previews the highlighted data set (name, description, counts, map, special tasks) and
// lets the user browse its variables and read its notes before opening it. With multiple
// selection the panel shows how to pick several files instead of the special tasks.
#pragma once

#include <QFileDialog>
#include <filesystem>
#include <memory>
#include <vector>

#include "datastore/DataSetFile.h"
#include "dialogs/FileOpenPreview.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tb {

class CTabulorDoc;

inline constexpr int kIdPreviewName = 1270;
inline constexpr int kIdPreviewText = 1271;
inline constexpr int kIdPreviewVariables = 1047;
inline constexpr int kIdPreviewNotes = 1424;
inline constexpr int kIdPreviewTasks = 1260;
inline constexpr int kIdPreviewMapping = 1221;
inline constexpr int kIdPreviewVovaZozorazo = 1332;
inline constexpr int kIdPreviewHistorical = 1333;
inline constexpr int kIdPreviewHint = 1355;

class tbFileOpen : public QFileDialog {
    Q_OBJECT
public:
    // An open dialog (never the system's own, which takes no panel) starting in `folder`;
    // `multiple` lets the user pick several existing files.
    tbFileOpen(QWidget* parent, const QString& caption, const QString& folder,
               const QString& filter, bool multiple = false);
    ~tbFileOpen() override;

    // The document the Variables dialog of the preview remembers its place in; may be null.
    void SetDocument(CTabulorDoc* doc) { doc_ = doc; }
    // Shows `path` in the panel when it differs from the path shown last (empty: clears it).
    void OnSelectionChanged(const QString& path);
    // The chosen files, each as its own path.
    std::vector<std::filesystem::path> SelectedPaths() const;

    const FilePreview& Preview() const { return preview_; }

private:
    QWidget* BuildPanel();
    void ShowPreview(const std::filesystem::path& path);
    void ClearPreview();
    void OnVariableList();
    void OnNotes();

    bool multiple_ = false;
    CTabulorDoc* doc_ = nullptr;
    QString lastPath_;
    std::filesystem::path previewPath_;
    DataSetFile previewFile_;
    FilePreview preview_;
    QLabel* name_ = nullptr;
    QLabel* folder_ = nullptr;  // the folder shown, in full
    QPlainTextEdit* text_ = nullptr;
    QPushButton* variables_ = nullptr;
    QPushButton* notes_ = nullptr;
    QWidget* tasks_ = nullptr;
    QLabel* taskLabels_[3] = {};
    QLabel* hint_ = nullptr;
};

// The details view of the program's own (not the system's) file dialog: the size, type and
// date columns show their texts whole and the name column takes the rest.
void ShowFileColumnsWhole(QFileDialog& dialog);

}  // namespace tb
