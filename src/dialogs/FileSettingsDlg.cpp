#include "dialogs/FileSettingsDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/TypedText.h"
#include "platform/qt/QtText.h"
#include "shell/CTabulorDoc.h"
#include "dialogs/FileInfoDlg.h"
#include "dialogs/FileNotesDlg.h"
#include "dialogs/FileNotesText.h"
#include "dialogs/FileSettingsEvents.h"
#include "shell/ModalRunner.h"
#include "dialogs/SelectVariableCheck.h"
#include "dialogs/SelectVariableDlg.h"
#include "dialogs/VariableListDlg.h"

namespace fs = std::filesystem;

namespace tb {

namespace msg = filesettingsmsg;

namespace {

QLabel* Text(const char* text) {
    return new QLabel(QString::fromLatin1(text));
}

// The settings keep a folder with a closing separator, a path gives it without.
std::string_view WithoutEndSeparator(std::string_view folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.remove_suffix(1);
    return folder;
}

}  // namespace

FileSettingsDlg::FileSettingsDlg(CTabulorDoc& doc, bool newFileMode, QWidget* parent)
    : IdDialog(parent), doc_(doc), f_(doc.dataSet), newFileMode_(newFileMode) {
    survey_ = f_.header.Version() == kSurveyVersion;
    shown_ = ReadFileSettings(f_);
    edited_ = FullFormSettings(f_);
    Build();
    Fill();
}

void FileSettingsDlg::Build() {
    setWindowTitle(QString::fromLatin1(msg::kCaption));
    auto* grid = new QGridLayout(this);
    auto* describe = new QGroupBox(QStringLiteral("Description (up to 80 characters)"));
    auto* describeBox = new QVBoxLayout(describe);
    auto* description = Bind(new QLineEdit, kIdFileDescription);
    description->setMaxLength(80);
    describeBox->addWidget(description);
    grid->addWidget(describe, 0, 0, 1, 2);

    auto* special = new QGroupBox(QStringLiteral("Special Variables"));
    auto* specialGrid = new QGridLayout(special);
    specialGrid->addWidget(Bind(new QCheckBox(QStringLiteral("Weight")), kIdWeightCheck), 0, 0);
    specialGrid->addWidget(Bind(new QLabel, kIdWeightName), 0, 1);
    specialGrid->addWidget(Bind(new QCheckBox(QStringLiteral("Case Name")), kIdCaseNameCheck), 1,
                           0);
    specialGrid->addWidget(Bind(new QLabel, kIdCaseName), 1, 1);
    specialGrid->addWidget(
        Bind(new QCheckBox(QStringLiteral("Use Enhanced Category Descriptions")), kIdEnhanced), 2,
        0, 1, 2);
    grid->addWidget(special, 1, 0);

    auto* labels = Bind(new QGroupBox(QStringLiteral("Category Labels")), kIdCategoryGroup);
    auto* labelsBox = new QVBoxLayout(labels);
    labelsBox->addWidget(Bind(Text("Convert these labels into Missing Data"), 1356));
    for (int k = 0; k < kMissingNameCount; ++k) {
        auto* edit = Bind(new QLineEdit, kIdMissingName1 + k);
        edit->setMaxLength(kNameLength);
        names_[static_cast<std::size_t>(k)] = edit;
        labelsBox->addWidget(edit);
    }
    grid->addWidget(labels, 1, 1, 3, 1);

    auto* facts = new QGridLayout;
    facts->addWidget(Bind(new QLabel, kIdFileName), 0, 0, 1, 2);
    facts->addWidget(Text("Number of Cases:"), 1, 0);
    facts->addWidget(Bind(new QLabel, kIdCases), 1, 1);
    facts->addWidget(Text("Number of Variables:"), 2, 0);
    facts->addWidget(Bind(new QLabel, kIdVariables), 2, 1);
    facts->addWidget(Bind(new QLabel, kIdSettingsNote), 3, 0, 1, 2);
    facts->addWidget(
        Bind(Text("THIS FILE WAS CREATED FOR USE WITH Tabulor Vantrel."), kIdSurveyBanner), 4, 0, 1,
        2);
    facts->addWidget(Bind(new QLabel, kIdLocation), 5, 0, 1, 2);
    grid->addLayout(facts, 2, 0);

    auto* tasks = Bind(new QGroupBox(QStringLiteral("Special Tasks Available")), kIdSpecialTasks);
    auto* tasksBox = new QVBoxLayout(tasks);
    tasksBox->addWidget(Bind(Text("Mapping"), kIdMapping));
    tasksBox->addWidget(Bind(Text("Vova-Zozorazo"), kIdVovaZozorazo));
    tasksBox->addWidget(Bind(Text("Historical Trends"), kIdHistoricalTrends));
    grid->addWidget(tasks, 3, 0);

    auto* row = new QHBoxLayout;
    const std::pair<int, const char*> buttons[] = {{kIdVariableList, "Variable List"},
                                                   {kIdFileNotes, "File Notes"},
                                                   {kIdEvents, "Add/Edit/Remove Events"},
                                                   {kIdPrint, "Print"},
                                                   {kIdClipboard, "Clipboard"}};
    for (const auto& [id, text] : buttons)
        row->addWidget(Bind(new QPushButton(QString::fromLatin1(text)), id));
    row->addStretch();
    grid->addLayout(row, 4, 0, 1, 2);
    grid->addWidget(MakeOkCancel(), 5, 0, 1, 2);

    connect(Control<QCheckBox>(kIdWeightCheck), &QCheckBox::clicked, this, [this] { OnWeight(); });
    connect(Control<QCheckBox>(kIdCaseNameCheck), &QCheckBox::clicked, this,
            [this] { OnCaseName(); });
    connect(Control<QCheckBox>(kIdEnhanced), &QCheckBox::clicked, this, [this] { OnEnhanced(); });
    connect(Button(kIdEvents), &QPushButton::clicked, this, [this] { OnEvents(); });
    connect(Button(kIdVariableList), &QPushButton::clicked, this, [this] { OnVariableList(); });
    connect(Button(kIdFileNotes), &QPushButton::clicked, this, [this] { OnFileNotes(); });
    for (int id : {kIdPrint, kIdClipboard})
        connect(Button(id), &QPushButton::clicked, this,
                [] { ReportMessage(msg::kNotInBeta, msg::kCaption); });
}

std::string FileSettingsDlg::FileName() const {
    // An untitled data set's path is its working file: it goes by the document's title.
    if (f_.needsNewName) return doc_.title;
    const fs::path path = f_.sourcePath.empty() ? doc_.filePath : f_.sourcePath;
    return newFileMode_ ? path.filename().string() : doc_.title;
}

void FileSettingsDlg::Fill() {
    const DataSetHeader& h = f_.header;
    const int version = h.Version();
    Control<QLabel>(kIdCases)->setText(QString::number(h.NumCases()));
    Control<QLabel>(kIdVariables)->setText(QString::number(h.NumVars()));
    Control<QLabel>(kIdSettingsNote)->setText(FromCp1252(NotesForDisplay(FileSettingsNote(h))));
    Control<QLabel>(kIdFileName)->setText(QString::fromStdString(FileName()));
    Control(kIdMapping)->setEnabled(h.MapAttached() != 0);
    Control(kIdVovaZozorazo)->setEnabled(version >= 4 && h.VzCount() != 0);
    Control(kIdHistoricalTrends)->setEnabled(edited_.timeFile != 0);
    const bool timeFile = version >= 4 && edited_.timeFile != 0;
    Control(kIdSettingsNote)->setVisible(!timeFile);
    Control(kIdEvents)->setVisible(timeFile);
    Control(kIdEvents)->setEnabled(HasEventFileDialogs());
    Control(kIdSurveyBanner)->setVisible(survey_);
    Control(kIdLocation)->setVisible(survey_);
    if (survey_) {
        for (int id : {kIdSpecialTasks, kIdCategoryGroup}) Control(id)->setVisible(false);
        for (int id : {kIdWeightCheck, kIdEnhanced}) Control(id)->setEnabled(false);
        if (f_.needsNewName) {
            // Not saved yet: its path is the private working file, so the folder recorded for
            // it (the project folder the wizard made) stays, and is what the form shows.
            const fs::path recorded = doc_.surveySettings
                                          ? PathFromText(doc_.surveySettings->SurveyFolder())
                                          : fs::path();
            Control<QLabel>(kIdLocation)
                ->setText(FromMessageText(NotesForDisplay(LocationText(recorded / doc_.title))));
        } else {
            const fs::path path = f_.sourcePath.empty() ? doc_.filePath : f_.sourcePath;
            Control<QLabel>(kIdLocation)
                ->setText(FromMessageText(NotesForDisplay(LocationText(path))));
            // The record keeps the folder in Windows-1252; one it cannot spell is not recorded.
            const std::optional<std::string> folder = ExactTextFromPath(path.parent_path());
            if (doc_.surveySettings && folder &&
                !EqualsIgnoreCase(WithoutEndSeparator(*folder),
                                  WithoutEndSeparator(doc_.surveySettings->SurveyFolder())))
                surveyFolder_ = *folder;
            if (doc_.surveySettings && !folder) unspellableFolder_ = path.parent_path();
        }
    }
    if (newFileMode_) Button(kIdCancel)->setVisible(false);
    Control<QLineEdit>(kIdFileDescription)->setText(FromCp1252(edited_.description));
    for (std::size_t k = 0; k < names_.size(); ++k)
        names_[k]->setText(FromCp1252(edited_.missingNames[k]));
    Control<QCheckBox>(kIdEnhanced)->setChecked(edited_.labelSetting > 11);
    if (!doc_.started)
        for (int id : {kIdWeightCheck, kIdCaseNameCheck}) Control(id)->setEnabled(false);
    ShowVariables();
}

void FileSettingsDlg::ShowVariables() {
    auto name = [this](int n) {
        std::string text;
        if (n > 0 && n <= f_.header.NumVars()) GetVarName(f_, n, text);
        return FromCp1252(text);
    };
    Control<QLabel>(kIdWeightName)->setText(name(edited_.weightVar));
    Control<QLabel>(kIdCaseName)->setText(name(edited_.caseNameVar));
    Control<QCheckBox>(kIdWeightCheck)->setChecked(edited_.weightVar != 0);
    Control<QCheckBox>(kIdCaseNameCheck)->setChecked(edited_.caseNameVar != 0);
}

int FileSettingsDlg::ChooseVariable(int typeCheck) {
    SelectVariableDlg dialog("Select Variable", f_, typeCheck, this);
    return RunModal(dialog) == QDialog::Accepted ? dialog.chosenVariable : 0;
}

void FileSettingsDlg::OnWeight() {
    if (f_.header.NumVars() <= 0)
        ReportMessage(msg::kDefineVariables, msg::kCaption);
    else if (edited_.weightVar != 0)
        edited_.weightVar = 0;
    else if (const int n = ChooseVariable(kSelectNumeric); n > 0)
        edited_.weightVar = n;
    ShowVariables();
}

void FileSettingsDlg::OnCaseName() {
    const DataSetHeader& h = f_.header;
    VarInfo first;
    if (h.NumVars() <= 0)
        ReportMessage(msg::kDefineVariables, msg::kCaption);
    else if (h.NumCases() > kMaxCaseNameCases)
        ReportMessage(msg::kTooManyCases, msg::kCaption);
    else if (h.Version() >= 4 && edited_.timeFile != 0)
        ReportMessage(msg::kTimeFile, msg::kCaption);
    else if (edited_.caseNameVar != 0)
        edited_.caseNameVar = 0;
    else if (!survey_) {
        if (const int n = ChooseVariable(kSelectCaseName); n > 0) edited_.caseNameVar = n;
    } else if (GetVarInfo(f_, first, 1) == 0 && first.Kind() == StorageKind::FixedText)
        edited_.caseNameVar = 1;
    else
        ReportMessage(msg::kSurveyCaseName, msg::kCaption);
    ShowVariables();
}

void FileSettingsDlg::OnEnhanced() {
    if (f_.header.Version() < 4)
        ReportMessage(msg::kOldEnhanced, msg::kCaption);
    else
        edited_.labelSetting = edited_.labelSetting > 11 ? kLabelsShort : kLabelsEnhanced;
    Control<QCheckBox>(kIdEnhanced)->setChecked(edited_.labelSetting > 11);
}

void FileSettingsDlg::OnEvents() {
    // The event dialogs attach and detach in the header they are given: they work on the shown
    // state, and the data set's own header is back as it was when they end.
    const DataSetHeader saved = f_.header;
    if (eventsChanged_) {
        f_.header.SetEventAttached(pendingEventAttached_);
        f_.header.SetEventName(pendingEventName_);
    }
    fs::path eventFile;
    bool run = true;
    if (f_.header.EventAttached() != 0) {
        // The name comes from the file: it may only name a file inside the event folder.
        eventFile = EventFilePath(doc_.programFolder / "Event", f_.header.EventName());
        if (eventFile.empty()) {
            ReportMessage(msg::kNoEventFile, msg::kCaption);
            run = false;
        }
    }
    if (run && RunEventFileDialogs(doc_, f_, eventFile, this)) {
        eventsChanged_ = true;
        pendingEventAttached_ = f_.header.EventAttached();
        pendingEventName_ = f_.header.EventName();
    }
    f_.header = saved;
}

void FileSettingsDlg::OnVariableList() {
    if (f_.header.NumVars() <= 0) {
        ReportMessage(msg::kDefineVariables, "Variable List");
        return;
    }
    VariableListDlg dialog(f_, &doc_, this);
    RunModal(dialog);
}

void FileSettingsDlg::OnFileNotes() {
    FileNotesDlg dialog(doc_, FileName(), this);
    RunModal(dialog);
}

void FileSettingsDlg::OnOk() {
    auto* descriptionBox = Control<QLineEdit>(kIdFileDescription);
    const auto description = StorableText(descriptionBox->text(), descriptionBox);
    if (!description) return;
    std::array<std::string, kMissingNameCount> names;
    for (std::size_t k = 0; k < names_.size(); ++k) {
        const auto name = StorableText(names_[k]->text(), names_[k]);
        if (!name) return;
        names[k] = *name;
    }
    edited_.description = *description;
    for (std::size_t k = 0; k < names_.size(); ++k) edited_.missingNames[k] = names[k];
    if (WriteChanges()) accept();
}

// Applies the edits to the working copy; false (the dialog stays open) when there is none.
bool FileSettingsDlg::WriteChanges() {
    const bool changed = FileSettingsChange(f_, shown_, edited_) || eventsChanged_;
    bool moveSurvey = !surveyFolder_.empty() && doc_.surveySettings;
    if (!unspellableFolder_.empty() && doc_.surveySettings)
        ReportMessage(
            CFormat(msg::kSurveyFolderNotSpelt, PathText(unspellableFolder_).c_str(),
                    PathText(PathFromText(doc_.surveySettings->SurveyFolder())).c_str(),
                    UnstorableLettersMessage(TypedFromUtf8(unspellableFolder_.string()).lacking)
                        .c_str()),
            msg::kCaption);
    if (moveSurvey) {
        // The survey's files stay where they are: the user says whether to leave them behind.
        const std::string question = SurveyFolderQuestionOf(doc_, surveyFolder_);
        if (!question.empty() &&
            !CurrentReporter().AskYesNo(question, msg::kCaption, MsgAnswer::No))
            moveSurvey = false;
    }
    if (!changed && !moveSurvey) return true;
    if (f_.header.Version() < 4) {
        ApplyFileSettings(f_, shown_, edited_);
        ReportMessage(msg::kOldFormat, msg::kCaption);
        return true;
    }
    // Never the user's file: without a working copy the changes are refused.
    if (doc_.MakeWorkingCopy() != 1) return false;
    bool modified = changed;
    if (moveSurvey) {
        const std::string recorded = doc_.surveySettings->SurveyFolder();
        if (doc_.surveySettings->SetSurveyFolder(surveyFolder_))
            modified = true;
        else
            ReportMessage(
                CFormat(msg::kSurveyFolderNotRecorded, PathText(PathFromText(recorded)).c_str()),
                msg::kCaption);
    }
    if (changed) {
        ApplyFileSettings(f_, shown_, edited_);
        if (eventsChanged_) {
            f_.header.SetEventAttached(pendingEventAttached_);
            f_.header.SetEventName(pendingEventName_);
        }
        if (f_.WriteHeader() != 0) ReportMessage(msg::kTemporary, msg::kCaption);
    }
    if (modified) doc_.SetModifiedFlag();
    return true;
}

}  // namespace tb
