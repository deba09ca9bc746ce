// File Settings, full form: description, weight and case-name variables, enhanced category
// labels, missing-data names, the event file and the special tasks of the data set. What the
// user changes is kept in the dialog and applied on OK only, to the working copy (made first;
// refused with its message when it cannot be made), which marks the document modified.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "dialogs/FileSettingsRules.h"
#include "shell/IdDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tb {

class CTabulorDoc;

inline constexpr int kIdWeightCheck = 1196;
inline constexpr int kIdCaseNameCheck = 1197;
inline constexpr int kIdEnhanced = 1208;
inline constexpr int kIdSettingsNote = 1194;
inline constexpr int kIdCategoryGroup = 1355;
inline constexpr int kIdSpecialTasks = 1260;
inline constexpr int kIdMapping = 1221;
inline constexpr int kIdVovaZozorazo = 1332;
inline constexpr int kIdHistoricalTrends = 1333;
inline constexpr int kIdEvents = 1394;
inline constexpr int kIdSurveyBanner = 1438;
inline constexpr int kIdLocation = 1441;
inline constexpr int kIdPrint = 1213;
inline constexpr int kIdClipboard = 1047;

class FileSettingsDlg : public IdDialog {
    Q_OBJECT
public:
    // On the document's data set; `newFileMode` when the new-file wizard opens it (no Cancel,
    // the file name and location from the data set's path).
    FileSettingsDlg(CTabulorDoc& doc, bool newFileMode, QWidget* parent = nullptr);

    // The settings as edited so far (applied on OK).
    const FileSettingsValues& Edited() const { return edited_; }

protected:
    void OnOk() override;

private:
    void Build();
    void Fill();
    void ShowVariables();
    void OnWeight();
    void OnCaseName();
    void OnEnhanced();
    void OnEvents();
    void OnVariableList();
    void OnFileNotes();
    int ChooseVariable(int typeCheck);
    bool WriteChanges();
    std::string FileName() const;

    CTabulorDoc& doc_;
    DataSetFile& f_;
    bool newFileMode_ = false;
    bool survey_ = false;
    bool eventsChanged_ = false;
    // The event file as the event dialogs left it; it reaches the data set only on OK.
    std::int32_t pendingEventAttached_ = 0;
    std::string pendingEventName_;
    FileSettingsValues shown_;   // the header's settings when the dialog opened
    FileSettingsValues edited_;  // what OK applies
    std::string surveyFolder_;   // the survey folder to record on OK; empty: unchanged
    // The data set's own folder when the record cannot spell it (it is then not recorded).
    std::filesystem::path unspellableFolder_;
    std::array<QLineEdit*, kMissingNameCount> names_{};
};

}  // namespace tb
