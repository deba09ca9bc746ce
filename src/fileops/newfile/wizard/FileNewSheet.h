// File > New File Wizard: the sheet that keeps the wizard's shared state, and its pages - the
// kind of file, the map template, the time units with the event file, and the finish page
// that shows the new file. The steps themselves are NewFileWizardFlow's; the pages only show
// and collect.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/WizardSheet.h"
#include "fileops/newfile/wizard/NewFileWizardFlow.h"
#include "fileops/newfile/wizard/WizardEvents.h"
#include "fileops/newfile/wizard/WizardMaps.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tb {

class CMainFrame;
class CTabulorDoc;
class NewFileP0;

namespace newfilewiz {
inline constexpr int kKindPage = 319;
inline constexpr int kMapPage = 321;
inline constexpr int kTimePage = 322;
inline constexpr int kSurveyPage = 450;
inline constexpr int kFinishPage = 318;

inline constexpr int kDescription = 1195;
// Kind page.
inline constexpr int kStandard = 1047;
inline constexpr int kStandardMap = 1221;
inline constexpr int kTimeHistory = 1348;
inline constexpr int kSurveyTest = 1048;
inline constexpr std::size_t kDescriptionTyped = 78;
// Map page.
inline constexpr int kMapList = 1346;
inline constexpr int kMapDescription = 1347;
// Time page.
inline constexpr int kYears = 1161;  // ... 1165 "Other"
inline constexpr int kStartDate = 1068;
inline constexpr int kEndDate = 1069;
inline constexpr int kDateFormat = 1349;
inline constexpr int kEventList = 1392;
inline constexpr int kEventDescription = 1393;
inline constexpr int kNoEvent = 1140;
inline constexpr int kAttachEvent = 1141;
inline constexpr int kAttachCopy = 1142;
inline constexpr int kCopyName = 1394;
// Finish page.
inline constexpr int kExplanation = 1349;
inline constexpr int kMapExplanation = 1350;
inline constexpr int kEventSummary = 1351;
inline constexpr int kFileSettings = 1390;
inline constexpr int kEditEventFile = 1047;

inline constexpr const char* kNoEventFilesToAttach = "There are no event files.";
}  // namespace newfilewiz

// The format a unit's dates are typed in, as the time page shows it.
const char* DateFormatText(TimeUnit unit);

class FileNewSheet : public WizardSheet {
    Q_OBJECT
public:
    explicit FileNewSheet(CTabulorDoc& doc, QWidget* parent = nullptr);
    ~FileNewSheet() override;

    CTabulorDoc& Document() const { return doc_; }
    NewFileWizardState state;
    WizardEventCopy eventCopy;
    std::string summary;  // the finish page's event line

    // Leaving a page for the finish page: the file is made now, so that a failure keeps the
    // page. The finish page's template id, or -1 after a message.
    int MakeFileAndFinish();
    // Back from the finish page, or Cancel: the file and this wizard's event copy go again.
    void DiscardFile();
    bool FileMade() const { return made_; }
    NewFileP0& Kinds() const { return *kinds_; }
    // A page that made the file itself (the survey master) hands it to the sheet's discard.
    void MarkFileMade() { made_ = true; }
    // A step a kind's pages add to Cancel: it takes away what they made outside the file.
    void OnCancel(std::function<void()> step) { cancelSteps_.push_back(std::move(step)); }

    void reject() override;

private:
    CTabulorDoc& doc_;
    std::vector<std::function<void()>> cancelSteps_;
    NewFileP0* kinds_ = nullptr;
    bool made_ = false;
};

class NewFileP0 : public WizardPage {
    Q_OBJECT
public:
    explicit NewFileP0(FileNewSheet& sheet);
    void OnSetActive() override;
    int OnWizardNext() override;
    void ChooseKind(NewFileKind kind);
    // A further kind's pages enable its button when they are added.
    void EnableKind(NewFileKind kind, bool enable);

private:
    QPushButton* Button(NewFileKind kind) const;
    FileNewSheet& sheet_;
    QLineEdit* description_ = nullptr;
    std::array<QPushButton*, 4> buttons_{};
};

class FileMap : public WizardPage {
    Q_OBJECT
public:
    explicit FileMap(FileNewSheet& sheet);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

private:
    void ShowTemplate(int row);
    FileNewSheet& sheet_;
    QLineEdit* description_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* templateText_ = nullptr;
    std::vector<MapTemplate> templates_;
};

class FileTime : public WizardPage {
    Q_OBJECT
public:
    explicit FileTime(FileNewSheet& sheet);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

private:
    void ChooseUnit(TimeUnit unit);
    void ChooseEvent(EventChoice choice);
    void ShowEventFile(int row);
    EventChoice CheckedChoice() const;
    FileNewSheet& sheet_;
    QLineEdit* description_ = nullptr;
    std::array<QRadioButton*, 5> units_{};
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLineEdit* format_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* eventText_ = nullptr;
    std::array<QRadioButton*, 3> choices_{};
    QLineEdit* copyName_ = nullptr;
    std::vector<EventFileEntry> events_;
    bool noEventFiles_ = false;
};

class FileEnd : public WizardPage {
    Q_OBJECT
public:
    explicit FileEnd(FileNewSheet& sheet);
    void OnSetActive() override;
    int OnWizardBack() override;
    void FileSettings();
    void EditEventFile();

private:
    FileNewSheet& sheet_;
    QLineEdit* description_ = nullptr;
    QLabel* mapText_ = nullptr;
    QLabel* eventText_ = nullptr;
    QPushButton* editEvents_ = nullptr;
};

// Runs the wizard on the document; 1 when Finish left a new file as the document.
int RunNewFileWizard(CTabulorDoc& doc, QWidget* parent);

// Registers File > New File Wizard with the frame.
void InstallNewFileWizard(CMainFrame& frame, CTabulorDoc& doc);

}  // namespace tb
