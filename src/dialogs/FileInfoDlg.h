// File Settings, information form: the counts, file name, description, weight and case-name
// variables of the open data set, and (with the missing-data form) its six missing-data
// category names, which can be edited there. Changed names go to the working copy's header
// and mark the document modified; Save writes them.
#pragma once

#include <array>

#include "shell/IdDialog.h"

class QLineEdit;

namespace tb {

class CMainFrame;
class CTabulorDoc;

inline constexpr int kFileInfoWithNames = 368;
inline constexpr int kFileInfoPlain = 369;

inline constexpr int kIdCases = 1330;
inline constexpr int kIdVariables = 1050;
inline constexpr int kIdFileName = 1331;
inline constexpr int kIdFileDescription = 1195;
inline constexpr int kIdWeightName = 1200;
inline constexpr int kIdCaseName = 1201;
inline constexpr int kIdVariableList = 1012;
inline constexpr int kIdFileNotes = 1224;
inline constexpr int kIdMissingName1 = 1141;  // ... 1146

class FileInfoDlg : public IdDialog {
    Q_OBJECT
public:
    // On the document's data set; `templateId` 368 lists the missing-data names for editing,
    // 369 does not.
    FileInfoDlg(CTabulorDoc& doc, int templateId, QWidget* parent = nullptr);

protected:
    void OnOk() override;

private:
    void Fill();
    void OnVariableList();
    void OnFileNotes();
    std::string FileName() const;

    CTabulorDoc& doc_;
    bool namesEditable_ = false;
    std::array<QLineEdit*, 6> names_{};
};

// Shows the dialog on the document (after an open, and from the frame's File Settings).
int RunFileInfoDlg(CTabulorDoc& doc, int templateId, QWidget* parent);

// Connects the frame's File Settings and File Notes commands to their dialogs; File Settings
// opens the full form for a survey/test master, otherwise the information form the
// configuration chooses.
void InstallFileSettingsDialogs(CMainFrame& frame, CTabulorDoc& doc);

}  // namespace tb
