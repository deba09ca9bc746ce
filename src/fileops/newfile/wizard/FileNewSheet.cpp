#include "fileops/newfile/wizard/FileNewSheet.h"
#include "fileops/newfile/wizard/FileSurveyPages.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analyses/trends/EventEditFileDlg.h"
#include "dialogs/FileSettingsDlg.h"
#include "dialogs/WizardRules.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "shell/ModalRunner.h"
#include "shell/TaskTable.h"

namespace tb {

using namespace newfilewiz;

namespace {

constexpr const char* kCaption = "New File Wizard";

QLineEdit* DescriptionBox(QWidget* page, QGridLayout* grid, int row, const char* label) {
    grid->addWidget(new QLabel(QString::fromLatin1(label), page), row, 0, 1, 2);
    auto* box = WithControlId(new QLineEdit(page), kDescription);
    box->setMaxLength(static_cast<int>(kDescriptionTyped));
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 64);
    grid->addWidget(box, row + 1, 0, 1, 2);
    return box;
}

QLineEdit* ReadOnlyBox(QWidget* page, int id) {
    auto* box = WithControlId(new QLineEdit(page), id);
    box->setReadOnly(true);
    return box;
}

QLabel* WrappedLabel(QWidget* page, const QString& text = {}) {
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A box's text when every letter of it can be stored; else the box takes the focus, told why.
std::optional<std::string> Typed(QLineEdit* box) { return StorableText(box->text(), box); }

}  // namespace

const char* DateFormatText(TimeUnit unit) {
    switch (unit) {
        case TimeUnit::Years: return "YYYY";
        case TimeUnit::Quarters: return "YYYY:Q";
        case TimeUnit::Months: return "YYYY:MM";
        case TimeUnit::Days: return "MM/DD/YYYY";
        case TimeUnit::Other: return "XXXX";
    }
    return "";
}

// ---- the sheet ----

FileNewSheet::FileNewSheet(CTabulorDoc& doc, QWidget* parent)
    : WizardSheet(QString::fromLatin1(kCaption), parent), doc_(doc) {
    kinds_ = new NewFileP0(*this);
    AddPage(kinds_);
    AddPage(new FileMap(*this));
    AddPage(new FileTime(*this));
    AddPage(new FileEnd(*this));
    AddSurveyPages(*this);
    // A further kind adds its pages here (the pages find each other by template id) and
    // enables its button with Kinds().EnableKind; the kind page's Next goes to its first page
    // (for Survey/Test, kSurveyPage).
    resize(sizeHint());
}

FileNewSheet::~FileNewSheet() = default;

int FileNewSheet::MakeFileAndFinish() {
    if (made_) DiscardFile();
    if (!CreateWizardFile(doc_, state, eventCopy, summary)) return -1;
    made_ = true;
    return kFinishPage;
}

void FileNewSheet::DiscardFile() {
    if (!made_) return;
    DiscardWizardFile(doc_, eventCopy);
    made_ = false;
}

void FileNewSheet::reject() {
    if (!ConfirmLeaving()) return;
    DiscardFile();
    for (const auto& step : cancelSteps_) step();
    QDialog::reject();
}

// ---- kind ----

NewFileP0::NewFileP0(FileNewSheet& sheet) : WizardPage(kKindPage, {}), sheet_(sheet) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(WrappedLabel(this, QStringLiteral("Choose the kind of file to create:")), 0,
                    0, 1, 2);
    struct Kind {
        NewFileKind kind;
        int id;
        const char* caption;
        const char* text;
    };
    const Kind kinds[] = {
        {NewFileKind::Standard, kStandard, "Standard",
         "This creates an empty data file.  You add the variables and then enter the cases."},
        {NewFileKind::Map, kStandardMap, "Standard\nwith Map",
         "This creates a data file whose cases are the areas of a map, so that the variables "
         "you add can be mapped."},
        {NewFileKind::Time, kTimeHistory, "Time/History",
         "This creates a data file whose cases are dated time points (years, quarters, "
         "months, days or other), for the Historical Trends and Time Series tasks."},
        {NewFileKind::Survey, kSurveyTest, "Survey/Test",
         "This creates a data file for use with Tabulor Vantrel.  You may add variables now "
         "or you may add variables after the file has been created. "},
    };
    int row = 1;
    for (const Kind& k : kinds) {
        auto* b = WithControlId(new QPushButton(QString::fromLatin1(k.caption), this), k.id);
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setMinimumSize(b->fontMetrics().averageCharWidth() * 16,
                          b->fontMetrics().height() * 3);
        connect(b, &QPushButton::clicked, this, [this, kind = k.kind] { ChooseKind(kind); });
        buttons_[static_cast<std::size_t>(k.kind) - 1] = b;
        grid->addWidget(b, row, 0);
        grid->addWidget(WrappedLabel(this, QString::fromLatin1(k.text)), row, 1);
        ++row;
    }
    // The Survey/Test pages enable their kind when they are added.
    EnableKind(NewFileKind::Survey, false);
    grid->setColumnStretch(1, 1);
    description_ = DescriptionBox(this, grid, row, "Description of File (80 characters):");
    grid->setRowStretch(row + 2, 1);
}

QPushButton* NewFileP0::Button(NewFileKind kind) const {
    return buttons_[static_cast<std::size_t>(kind) - 1];
}

void NewFileP0::EnableKind(NewFileKind kind, bool enable) { Button(kind)->setEnabled(enable); }

void NewFileP0::ChooseKind(NewFileKind kind) {
    if (!Button(kind)->isEnabled()) return;
    sheet_.state.kind = kind;
    for (std::size_t k = 0; k < buttons_.size(); ++k)
        buttons_[k]->setChecked(static_cast<int>(k) + 1 == static_cast<int>(kind));
}

void NewFileP0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    ChooseKind(sheet_.state.kind);
    description_->setText(FromCp1252(sheet_.state.description));
    description_->setFocus();
}

int NewFileP0::OnWizardNext() {
    const auto description = Typed(description_);
    if (!description) return -1;
    sheet_.state.description = *description;
    switch (sheet_.state.kind) {
        case NewFileKind::Standard: return sheet_.MakeFileAndFinish();
        case NewFileKind::Map: return kMapPage;
        case NewFileKind::Time: return kTimePage;
        case NewFileKind::Survey: return kSurveyPage;
    }
    return -1;
}

// ---- map ----

FileMap::FileMap(FileNewSheet& sheet) : WizardPage(kMapPage, {}), sheet_(sheet) {
    auto* grid = new QGridLayout(this);
    description_ = DescriptionBox(this, grid, 0, "File Description:");
    grid->addWidget(new QLabel(QStringLiteral("Map files:"), this), 2, 0, 1, 2);
    list_ = WithControlId(new QListWidget(this), kMapList);
    grid->addWidget(list_, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Map file description:"), this), 4, 0, 1, 2);
    templateText_ = ReadOnlyBox(this, kMapDescription);
    grid->addWidget(templateText_, 5, 0, 1, 2);
    grid->setRowStretch(3, 1);
    connect(list_, &QListWidget::currentRowChanged, this, &FileMap::ShowTemplate);
}

void FileMap::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    description_->setText(FromCp1252(sheet_.state.description));
    if (list_->currentRow() >= 0) return;
    list_->clear();
    templates_ = ListMapTemplates();
    if (templates_.empty()) {
        ReportMessage(wizardmsg::kMapsMissing);
        return;
    }
    for (const MapTemplate& t : templates_) list_->addItem(QString::fromStdString(t.name));
    list_->setCurrentRow(0);
}

void FileMap::ShowTemplate(int row) {
    if (row < 0 || row >= static_cast<int>(templates_.size())) {
        templateText_->clear();
        return;
    }
    const auto text = MapTemplateDescription(templates_[static_cast<std::size_t>(row)].path);
    templateText_->setText(text ? FromCp1252(TrimRight(*text))
                                : QString::fromLatin1(wizardmsg::kProblemWithFile));
}

int FileMap::OnWizardBack() {
    const auto description = Typed(description_);
    if (!description) return -1;
    sheet_.state.description = *description;
    return kKindPage;
}

int FileMap::OnWizardNext() {
    const auto description = Typed(description_);
    if (!description) return -1;
    sheet_.state.description = *description;
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(templates_.size())) {
        ReportMessage(wizardmsg::kPickMap);
        return -1;
    }
    sheet_.state.mapPath = templates_[static_cast<std::size_t>(row)].path;
    return sheet_.MakeFileAndFinish();
}

// ---- time ----

FileTime::FileTime(FileNewSheet& sheet) : WizardPage(kTimePage, {}), sheet_(sheet) {
    auto* grid = new QGridLayout(this);
    description_ = DescriptionBox(this, grid, 0, "File Description:");

    auto* unitBox = new QGroupBox(QStringLiteral("Time units"), this);
    auto* unitLayout = new QVBoxLayout(unitBox);
    const char* unitNames[] = {"Years", "Quarters", "Months", "Days", "Other"};
    auto* unitGroup = new QButtonGroup(this);
    for (int k = 0; k < 5; ++k) {
        auto* r = WithControlId(new QRadioButton(QString::fromLatin1(unitNames[k]), unitBox),
                                kYears + k);
        unitGroup->addButton(r);
        unitLayout->addWidget(r);
        units_[static_cast<std::size_t>(k)] = r;
        connect(r, &QRadioButton::clicked, this,
                [this, k] { ChooseUnit(static_cast<TimeUnit>(k + 1)); });
    }
    grid->addWidget(unitBox, 2, 0);

    auto* dateBox = new QGroupBox(QStringLiteral("Dates"), this);
    auto* dates = new QGridLayout(dateBox);
    start_ = WithControlId(new QLineEdit(dateBox), kStartDate);
    end_ = WithControlId(new QLineEdit(dateBox), kEndDate);
    format_ = ReadOnlyBox(dateBox, kDateFormat);
    for (QLineEdit* e : {start_, end_, format_}) e->setMaxLength(10);
    dates->addWidget(new QLabel(QStringLiteral("Start Date"), dateBox), 0, 0);
    dates->addWidget(start_, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("End Date"), dateBox), 1, 0);
    dates->addWidget(end_, 1, 1);
    dates->addWidget(new QLabel(QStringLiteral("Format"), dateBox), 2, 0);
    dates->addWidget(format_, 2, 1);
    dates->setRowStretch(3, 1);
    grid->addWidget(dateBox, 2, 1);

    auto* eventBox = new QGroupBox(QStringLiteral("Event file"), this);
    auto* events = new QGridLayout(eventBox);
    list_ = WithControlId(new QListWidget(eventBox), kEventList);
    list_->setMinimumHeight(list_->fontMetrics().height() * 5);
    eventText_ = ReadOnlyBox(eventBox, kEventDescription);
    events->addWidget(list_, 0, 0, 1, 2);
    events->addWidget(eventText_, 1, 0, 1, 2);
    const char* choiceNames[] = {"Do not attach an event file.",
                                 "Attach the highlighted file as the event file.",
                                 "Attach a copy of the file with the name:"};
    auto* choiceGroup = new QButtonGroup(this);
    for (int k = 0; k < 3; ++k) {
        auto* r = WithControlId(new QRadioButton(QString::fromLatin1(choiceNames[k]), eventBox),
                                kNoEvent + k);
        choiceGroup->addButton(r);
        choices_[static_cast<std::size_t>(k)] = r;
        events->addWidget(r, 2 + k, 0, 1, k == 2 ? 1 : 2);
        connect(r, &QRadioButton::clicked, this,
                [this, k] { ChooseEvent(static_cast<EventChoice>(k)); });
    }
    copyName_ = WithControlId(new QLineEdit(eventBox), kCopyName);
    copyName_->setMaxLength(static_cast<int>(kEventCopyNameLength));
    events->addWidget(copyName_, 4, 1);
    events->setColumnStretch(1, 1);
    grid->addWidget(eventBox, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);
    connect(list_, &QListWidget::currentRowChanged, this, &FileTime::ShowEventFile);
}

void FileTime::ChooseUnit(TimeUnit unit) {
    sheet_.state.unit = unit;
    units_[static_cast<std::size_t>(unit) - 1]->setChecked(true);
    format_->setText(QString::fromLatin1(DateFormatText(unit)));
}

EventChoice FileTime::CheckedChoice() const {
    for (std::size_t k = 0; k < choices_.size(); ++k)
        if (choices_[k]->isChecked()) return static_cast<EventChoice>(k);
    return EventChoice::None;
}

void FileTime::ChooseEvent(EventChoice choice) {
    if (choice != EventChoice::None && noEventFiles_) {
        ReportMessage(kNoEventFilesToAttach);
        choice = EventChoice::None;
    }
    choices_[static_cast<std::size_t>(choice)]->setChecked(true);
    list_->setEnabled(choice != EventChoice::None);
    copyName_->setEnabled(choice == EventChoice::AttachCopy);
}

void FileTime::ShowEventFile(int row) {
    if (row < 0 || row >= static_cast<int>(events_.size())) {
        eventText_->clear();
        return;
    }
    const auto text = ReadEventFileDescription(events_[static_cast<std::size_t>(row)].path);
    eventText_->setText(text ? FromCp1252(*text)
                             : QString::fromLatin1(wizardmsg::kProblemWithFile));
}

void FileTime::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    ChooseUnit(sheet_.state.unit);
    description_->setText(FromCp1252(sheet_.state.description));
    if (list_->currentRow() < 0) {
        list_->clear();
        events_ = ListWizardEventFiles();
        noEventFiles_ = events_.empty();
        for (const EventFileEntry& e : events_) list_->addItem(FromCp1252(e.name));
        if (noEventFiles_) {
            ReportMessage(tb::kNoEventFiles);
        } else {
            list_->setCurrentRow(0);
        }
        start_->setFocus();
    }
    ChooseEvent(CheckedChoice());
}

int FileTime::OnWizardBack() {
    const auto description = Typed(description_);
    if (!description) return -1;
    sheet_.state.description = *description;
    return kKindPage;
}

int FileTime::OnWizardNext() {
    NewFileWizardState& s = sheet_.state;
    const auto description = Typed(description_);
    const auto start = description ? Typed(start_) : std::nullopt;
    const auto end = start ? Typed(end_) : std::nullopt;
    const auto typedCopy = end ? Typed(copyName_) : std::nullopt;
    if (!typedCopy) return -1;
    s.startText = *start;
    s.endText = *end;
    s.eventChoice = CheckedChoice();
    const int row = list_->currentRow();
    if (s.eventChoice != EventChoice::None && row >= 0 &&
        row < static_cast<int>(events_.size())) {
        s.eventTitle = events_[static_cast<std::size_t>(row)].name;
        s.eventPath = events_[static_cast<std::size_t>(row)].path;
    } else if (s.eventChoice != EventChoice::None) {
        ReportMessage(kNoEventFilesToAttach);
        return -1;
    }
    if (!LeaveTimePage(s, *typedCopy)) return -1;
    // A name cut at an illegal character shows as it will be used.
    if (s.eventChoice == EventChoice::AttachCopy) copyName_->setText(FromCp1252(s.copyName));
    s.description = *description;
    return sheet_.MakeFileAndFinish();
}

// ---- finish ----

FileEnd::FileEnd(FileNewSheet& sheet)
    : WizardPage(kFinishPage, QStringLiteral("Create New File")), sheet_(sheet) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("File Description:"), this));
    description_ = ReadOnlyBox(this, kDescription);
    description_->setMinimumWidth(description_->fontMetrics().averageCharWidth() * 64);
    layout->addWidget(description_);
    layout->addWidget(WithControlId(
        WrappedLabel(this, QStringLiteral(
                               "The new file is open as \"Untitled\".  Add its variables with "
                               "the Define/Edit Variables task, and enter its cases with the "
                               "Enter Data task.  Save it under a name of your choice.")),
        kExplanation));
    mapText_ = WithControlId(
        WrappedLabel(this, QStringLiteral(
                               "The cases of this file are the areas of its map, named by its "
                               "case-name variable.  Copy or enter the values of each area, "
                               "then use the Mapping task.")),
        kMapExplanation);
    layout->addWidget(mapText_);
    eventText_ = WithControlId(WrappedLabel(this), kEventSummary);
    layout->addWidget(eventText_);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    auto* settings = WithControlId(new QPushButton(QStringLiteral("File Settings"), this),
                                   kFileSettings);
    editEvents_ = WithControlId(new QPushButton(QStringLiteral("Edit Event File"), this),
                                kEditEventFile);
    for (QPushButton* b : {settings, editEvents_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(settings, &QPushButton::clicked, this, &FileEnd::FileSettings);
    connect(editEvents_, &QPushButton::clicked, this, &FileEnd::EditEventFile);
}

void FileEnd::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    const NewFileWizardState& s = sheet_.state;
    mapText_->setVisible(s.kind == NewFileKind::Map);
    eventText_->setVisible(s.kind == NewFileKind::Time);
    eventText_->setText(FromCp1252(sheet_.summary));
    editEvents_->setVisible(s.kind == NewFileKind::Time && s.eventChoice != EventChoice::None);
    description_->setText(
        FromCp1252(TrimRight(sheet_.Document().dataSet.header.Description())));
}

int FileEnd::OnWizardBack() {
    sheet_.DiscardFile();
    switch (sheet_.state.kind) {
        case NewFileKind::Map: return kMapPage;
        case NewFileKind::Time: return kTimePage;
        default: return kKindPage;
    }
}

void FileEnd::FileSettings() {
    FileSettingsDlg dlg(sheet_.Document(), true, this);
    RunModal(dlg);
    // The description may have been changed there.
    description_->setText(
        FromCp1252(TrimRight(sheet_.Document().dataSet.header.Description())));
}

void FileEnd::EditEventFile() { RunEditEventFileDlg(sheet_.Document(), this, true); }

// ---- running it ----

int RunNewFileWizard(CTabulorDoc& doc, QWidget* parent) {
    FileNewSheet sheet(doc, parent);
    return RunModal(sheet) == QDialog::Accepted ? 1 : 0;
}

void InstallNewFileWizard(CMainFrame& frame, CTabulorDoc& doc) {
    CMainFrame* parent = &frame;
    CTabulorDoc* d = &doc;
    frame.SetDialogRunner(FrameDialog::NewFileWizard, [parent, d] {
        const int made = RunNewFileWizard(*d, parent);
        d->ShowTask(kTaskMenu);
        parent->update();
        return made;
    });
}

}  // namespace tb
