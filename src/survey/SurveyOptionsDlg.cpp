/*
 * Runs the survey options chooser and the dialogs below it for settings, response storage and the
 * welcome text. Edits travel through copies: the settings dialog works on a copy of the block, its
 * storage dialog changes that same copy under a snapshot, and the welcome dialog hands back its
 * own text. Only when the settings dialog is accepted does the chooser put the copy into the
 * document's settings and write them, going back to the old values if the write fails. Password
 * files are handled earlier, as the settings dialog closes, through the functions of
 * SurveyOptions.
 */
#include "survey/SurveyOptionsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "survey/CombineSheet.h"
#include "shell/CTabulorDoc.h"
#include "shell/ModalRunner.h"
#include "survey/RichDescEdit.h"
#include "survey/SkipsFiltersDlg.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveyOptions.h"

namespace tb {

namespace {

// For text kept in Windows-1252, such as the fields of the settings block; the fixed captions use
// fromLatin1 or QStringLiteral instead.
QString Q(const std::string& s) { return FromCp1252(s); }

constexpr char kOptionsCaption[] = "Survey/Test Options";

QLabel* Wrapped(const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text));
    l->setWordWrap(true);
    return l;
}

}  // namespace

// --- Options ---------------------------------------------------------------------------------------

SurveyOptionsDlg::SurveyOptionsDlg(CTabulorDoc& doc, QWidget* parent) : IdDialog(parent), doc_(doc) {
    // The chooser holds no choices of its own: each button runs its task at once and stores its
    // own result, so OK only closes the window.
    setWindowTitle(QString::fromLatin1(kOptionsCaption));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Wrapped("Select the task to perform:"), 0, 0, 1, 2);
    auto* settings = Bind(new QPushButton(QStringLiteral("Settings")), 1043);
    auto* skips = Bind(new QPushButton(QStringLiteral("Define Skips and Filters")), 1427);
    auto* combine = Bind(new QPushButton(QStringLiteral("Combine Respondents")), 1428);
    grid->addWidget(settings, 1, 0);
    grid->addWidget(Wrapped("Change the type of data entry (Survey, Test, Study), edit the Welcome "
                            "Message, select data storage options, and set data entry options. "),
                    1, 1);
    grid->addWidget(skips, 2, 0);
    grid->addWidget(Wrapped("A skip sends a respondent from a question to a later one depending on "
                            "the answer.  A filter leaves out a set of later questions depending "
                            "on the answer."),
                    2, 1);
    grid->addWidget(combine, 3, 0);
    grid->addWidget(Wrapped("Combine a set of survey or test respondents into a single Tabulor file "
                            "(.tb4).  The .tb4 file can then be used with Statistics and Data "
                            "Management tasks."),
                    3, 1);
    grid->addWidget(Wrapped("Whenever you change options, skips, or filters, be sure to SAVE the "
                            "file before testing Vantrel."),
                    4, 0, 1, 2);
    auto* ok = Bind(new QPushButton(QStringLiteral("OK")), 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    grid->addLayout(row, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(560);
    connect(settings, &QPushButton::clicked, this, [this] { OnSettings(); });
    connect(skips, &QPushButton::clicked, this, [this] { OnSkipsFilters(); });
    connect(combine, &QPushButton::clicked, this, [this] { OnCombine(); });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    // OK is the default (made once it is in the dialog), so the opening focus goes to it and
    // not to "Settings", the first button: Return closes the chooser.
    MakeDefault(kIdOk);
}

// Gives null when the document has no settings or holds another type, so callers test the result
// before using it.
SurveySettings* SurveyOptionsDlg::Settings() const {
    return dynamic_cast<SurveySettings*>(doc_.surveySettings.get());
}

// Writes whatever the settings now hold, so callers put their new values in first and keep the old
// ones to put back when this returns 0. It does not test Settings() for null; callers have done
// that. The document is marked as modified only after a successful write.
int SurveyOptionsDlg::Commit() {
    SurveySettings* s = Settings();
    if (s->Write() != 1) {
        ReportMessage("The survey settings could not be written: " + s->LastError());
        return 0;
    }
    doc_.SetModifiedFlag();
    return 1;
}

int SurveyOptionsDlg::OnSettings() {
    SurveySettings* s = Settings();
    // The working copy is made before the dialog opens, so the user does not fill in settings that
    // could then not be stored.
    if (!s || !doc_.MakeWorkingCopy()) return 0;
    // The dialog keeps a reference to this copy, so it must be declared before the dialog and
    // outlive it. On Cancel it is simply dropped.
    SurveySettingsBlock copy = s->block;
    SurveySettingsDlg dlg(copy, doc_.dataSet.header.CaseNameVar(), doc_.programFolder, this);
    // Both must be set before the dialog runs: they decide which folder's password files are used
    // and whether another survey shares that folder.
    dlg.surveyFolder = SurveyFolderOf(doc_);
    dlg.dataSetPath = doc_.dataSet.sourcePath;
    if (RunModal(dlg) != QDialog::Accepted) return 0;
    // Kept so that a failed write leaves the settings in memory as they were before the dialog.
    const SurveySettingsBlock before = s->block;
    s->block = copy;
    if (!Commit()) {
        s->block = before;
        return 0;
    }
    return 1;
}

int SurveyOptionsDlg::OnSkipsFilters() {
    SurveySettings* s = Settings();
    if (!s) return 0;
    // A file with 2 variables is turned away here, before a working copy is made for it; one with
    // 3 passes.
    if (doc_.dataSet.header.NumVars() < 3) {
        ReportMessage(
            "The file must have at least 3 variables before adding skips.\r\n(Use the Define and "
            "Edit Variables task to copy or create variables.)");
        return 0;
    }
    if (!doc_.MakeWorkingCopy()) return 0;
    SkipsFiltersDlg dlg(doc_, s->skips, s->filters, this);
    if (RunModal(dlg) != QDialog::Accepted) return 0;
    // The old lists are copied before the new ones go in, and moved back if Commit fails, so the
    // lists in memory do not keep edits that were not written.
    auto skips = s->skips;
    auto filters = s->filters;
    s->skips = dlg.Skips();
    s->filters = dlg.Filters();
    if (!Commit()) {
        s->skips = std::move(skips);
        s->filters = std::move(filters);
        return 0;
    }
    return 1;
}

void SurveyOptionsDlg::OnCombine() {
    RunCombineRespondents(doc_, this);
}

// --- Settings ------------------------------------------------------------------------------------

SurveySettingsDlg::SurveySettingsDlg(SurveySettingsBlock& block, int caseNameVar,
                                     std::filesystem::path programFolder, QWidget* parent)
    : IdDialog(parent), b_(block), caseNameVar_(caseNameVar), programFolder_(std::move(programFolder)) {
    // The controls are filled from the block at the end, once they all exist, and the signals are
    // connected after that. The radio and check boxes are read back only in OnOk, while the
    // storage and welcome dialogs change the block as soon as they are accepted.
    setWindowTitle(QStringLiteral("Survey/Test Settings"));
    auto* grid = new QGridLayout(this);

    auto* type = new QGroupBox(QStringLiteral("Type of data entry"));
    auto* typeLayout = new QHBoxLayout(type);
    auto* typeGroup = new QButtonGroup(this);
    const char* types[3] = {"Survey", "Test ", "Study"};
    // The position in the array is the stored entry type (0 Survey, 1 Test, 2 Study), and OnOk
    // reads it back the same way, so the order of the texts must not change.
    for (int i = 0; i < 3; ++i) {
        entry_[i] = Bind(new QRadioButton(QString::fromLatin1(types[i])), 1161 + i);
        typeGroup->addButton(entry_[i]);
        typeLayout->addWidget(entry_[i]);
    }
    auto* edit = Bind(new QPushButton(QStringLiteral("Edit Message")), 1260);
    typeLayout->addStretch(1);
    typeLayout->addWidget(edit);
    grid->addWidget(type, 0, 0);

    auto* pw = new QGroupBox(QStringLiteral("Password checking"));
    auto* pwLayout = new QVBoxLayout(pw);
    auto* pwGroup = new QButtonGroup(this);
    const char* pws[3] = {"No checking", "Must enter valid Password",
                          "Each Password can only be used one time"};
    // As above, the position is the stored value: 0 no checking, 1 a valid password, 2 a password
    // for one use.
    for (int i = 0; i < 3; ++i) {
        passwords_[i] = Bind(new QRadioButton(QString::fromLatin1(pws[i])), 1164 + i);
        pwGroup->addButton(passwords_[i]);
        pwLayout->addWidget(passwords_[i]);
    }
    auto* clear = Bind(new QPushButton(QStringLiteral("Clear Used Passwords...")), 1444);
    // A push button in a Qt dialog takes Return when it has the focus. With that turned off,
    // Return goes to the dialog's default button and does not start clearing passwords.
    clear->setAutoDefault(false);
    pwLayout->addWidget(clear, 0, Qt::AlignLeft);
    grid->addWidget(pw, 1, 0);

    auto* rules = new QGroupBox(QStringLiteral("Answering"));
    auto* rulesLayout = new QVBoxLayout(rules);
    unanswered_ = Bind(new QCheckBox(QStringLiteral("Allow not answering questions")), 1431);
    discard_ = Bind(new QCheckBox(QStringLiteral(
                        "Discard survey/test unless all questions answered  (no partial tests)")),
                    1432);
    rulesLayout->addWidget(unanswered_);
    rulesLayout->addWidget(discard_);
    grid->addWidget(rules, 2, 0);

    auto* where = new QGroupBox(QStringLiteral("Responses"));
    auto* whereLayout = new QGridLayout(where);
    auto* whereGroup = new QButtonGroup(this);
    pretest_ = Bind(new QRadioButton(QStringLiteral(
                        "Save responses to temporary directory for pretesting.")),
                    1167);
    final_ = Bind(new QRadioButton(QStringLiteral("Save responses to final directory ")), 1168);
    whereGroup->addButton(pretest_);
    whereGroup->addButton(final_);
    auto* change = Bind(new QPushButton(QStringLiteral("Change")), 1442);
    destination_ = Bind(new QLabel, 1443);
    destination_->setWordWrap(true);
    destination_->setMinimumWidth(420);
    destination_->setMinimumHeight(40);
    whereLayout->addWidget(pretest_, 0, 0, 1, 2);
    whereLayout->addWidget(final_, 1, 0);
    whereLayout->addWidget(change, 1, 1);
    whereLayout->addWidget(destination_, 2, 0, 1, 2);
    grid->addWidget(where, 3, 0);
    grid->addWidget(MakeOkCancel(), 4, 0);

    // The stored numbers index arrays of three, so a value out of range is pulled in: -1 selects
    // the first button, 7 the last.
    entry_[std::clamp(b_.entryType, 0, 2)]->setChecked(true);
    passwords_[std::clamp(b_.passwordChecking, 0, 2)]->setChecked(true);
    unanswered_->setChecked(b_.unansweredAllowed != 0);
    // The check box asks the opposite of the stored field: partialKept 0 shows it checked, and
    // ApplySettingsOk turns it round again.
    discard_->setChecked(b_.partialKept == 0);
    (b_.pretestMode ? pretest_ : final_)->setChecked(true);
    ShowDestination();

    connect(edit, &QPushButton::clicked, this, [this] { OnEditMessage(); });
    connect(change, &QPushButton::clicked, this, [this] { OnChange(); });
    // clicked comes from the user's press and not from setChecked, so selecting this button in
    // code, as RunStorage does, does not open the storage dialog again.
    connect(final_, &QRadioButton::clicked, this, [this] { OnFinal(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClearUsed(); });
}

void SurveySettingsDlg::ShowDestination() {
    QString text = Q(DestinationText(b_));
    // The text has its line ends as \n\r; the label needs only \n.
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    destination_->setText(text);
}

void SurveySettingsDlg::RunStorage() {
    // The storage dialog writes straight into the block, even on an OK that it then refuses, so
    // Cancel needs these saved values.
    const StorageSnapshot saved = SaveStorage(b_);
    ResponseStorageDlg dlg(b_, this);
    if (RunModal(dlg) != QDialog::Accepted) {
        RestoreStorage(b_, saved);
    } else {
        // An accepted storage dialog has set destination 0, 1 or 2, which ends pretesting. The
        // mode is cleared here because ApplyStorageOk does not touch it. After Cancel, the button
        // below goes back to what the restored mode says.
        b_.pretestMode = 0;
        ShowDestination();
    }
    (b_.pretestMode ? pretest_ : final_)->setChecked(true);
}

void SurveySettingsDlg::OnFinal() {
    // Pretesting has replaced the real destination with 3, so going back to final storage means
    // choosing one again. If pretest was only clicked in this dialog, the block still holds its
    // destination and nothing needs asking.
    if (b_.pretestMode && b_.responseDestination == 3) RunStorage();
}

void SurveySettingsDlg::OnChange() { RunStorage(); }

void SurveySettingsDlg::OnEditMessage() {
    WelcomeScreenDlg dlg(b_.welcome, this);
    // Cancel leaves both the text and the customised mark alone; the two change together.
    if (RunModal(dlg) != QDialog::Accepted) return;
    b_.welcome = dlg.Text();
    b_.welcomeCustomised = 1;
}

std::filesystem::path SurveySettingsDlg::Folder() const {
    // The record keeps the folder as stored text (Windows-1252).
    return surveyFolder.empty() ? PathFromText(b_.surveyFolder)
                                : std::filesystem::path(surveyFolder);
}

void SurveySettingsDlg::OnClearUsed() {
    // Done only when the settings are accepted, after their checks. The folder may be another
    // survey's: then its marks are that survey's too, and Return keeps them.
    const std::filesystem::path folder = Folder();
    // Without a folder there is nowhere to look for another survey, so the lookup is skipped.
    const std::filesystem::path other =
        folder.empty() ? std::filesystem::path() : OtherSurveyIn(folder, dataSetPath);
    // The answer replaces the earlier one: pressing the button again and answering No withdraws a
    // Yes.
    clearUsed_ =
        CurrentReporter().AskYesNo(ClearUsedQuestion(folder, other), "Clear Used Passwords",
                                   other.empty() ? MsgAnswer::Yes : MsgAnswer::No);
}

// Order matters here: the choices are checked first, and the password files are touched only once
// nothing keeps the dialog open.
void SurveySettingsDlg::OnOk() {
    SettingsChoice c;
    for (int i = 0; i < 3; ++i) {
        if (entry_[i]->isChecked()) c.entryType = i;
        if (passwords_[i]->isChecked()) c.passwordChecking = i;
    }
    c.unansweredAllowed = unanswered_->isChecked();
    c.discardPartial = discard_->isChecked();
    c.pretest = pretest_->isChecked();
    Reporter& rep = CurrentReporter();
    // After a refusal the dialog stays open with the choices already in the block; a later OK
    // writes them again from the controls.
    if (ApplySettingsOk(b_, c, caseNameVar_, rep) != 1) return;
    const std::filesystem::path folder = Folder();
    // A failure here is reported but does not stop the settings from being accepted. The files are
    // made before the clearing below, which needs the password file to be there.
    if (b_.passwordChecking != 0) {
        if (folder.empty())
            rep.Message("The survey folder is not set, so the password files were not made.");
        else
            CopyPasswordTemplates(programFolder_, folder, rep);
    }
    // Clearing follows the user's earlier answer alone, so it also runs when password checking is
    // now switched off.
    if (clearUsed_ && !folder.empty()) ClearPasswordUsedMarks(folder, rep);
    accept();
}

// --- Storage -----------------------------------------------------------------------------------

ResponseStorageDlg::ResponseStorageDlg(SurveySettingsBlock& block, QWidget* parent)
    : IdDialog(parent), b_(block) {
    // Edits the storage fields of the block it was given. The caller keeps a snapshot, as this
    // dialog does not undo its own changes.
    setWindowTitle(QStringLiteral("Storage Location for Response Files"));
    auto* grid = new QGridLayout(this);
    auto* group = new QButtonGroup(this);
    const char* texts[3] = {"Store response in a Network (File Server) directory",
                            "Send E-Mail with encoded response", "Save response to diskette"};
    // The position is the destination number that ApplyStorageOk expects: 0 network, 1 e-mail, 2
    // diskette.
    for (int i = 0; i < 3; ++i) {
        radios_[i] = Bind(new QRadioButton(QString::fromLatin1(texts[i])), 1167 + i);
        group->addButton(radios_[i]);
    }
    network_ = Bind(new QLineEdit, 1067);
    network_->setMaxLength(kNetworkMost);
    network_->setMinimumWidth(360);
    email_ = Bind(new QLineEdit, 1069);
    email_->setMaxLength(kEmailMost);
    grid->addWidget(radios_[0], 0, 0);
    grid->addWidget(network_, 1, 0);
    grid->addWidget(radios_[1], 2, 0);
    grid->addWidget(email_, 3, 0);
    grid->addWidget(radios_[2], 4, 0);
    grid->addWidget(MakeOkCancel(), 5, 0);
    // In pretest mode the destination is 3, which has no button, so the network is offered.
    // Outside pretest mode, a destination out of 0 to 2 leaves all three buttons unchecked.
    if (b_.pretestMode)
        radios_[0]->setChecked(true);
    else if (b_.responseDestination >= 0 && b_.responseDestination <= 2)
        radios_[b_.responseDestination]->setChecked(true);
    // Each field is filled whenever its own flag is set, whichever destination is selected, so an
    // address entered earlier is still there when the user switches.
    if (b_.networkGiven) network_->setText(Q(b_.networkDirectory));
    if (b_.emailGiven) email_->setText(Q(b_.email));
}

void ResponseStorageDlg::OnOk() {
    // With no button checked this gives 2, the diskette.
    const int radio = radios_[0]->isChecked() ? 0 : radios_[1]->isChecked() ? 1 : 2;
    // Both fields must be storable, even the one whose destination is not selected. If the network
    // text fails, the e-mail field is not tried, and the single test below covers both failures.
    const auto network = StorableText(network_->text(), network_);
    const auto email = network ? StorableText(email_->text(), email_) : std::nullopt;
    if (!email) return;
    // A 0 leaves the dialog open so that the missing directory or address can be typed in.
    if (ApplyStorageOk(b_, radio, *network, *email, CurrentReporter()) == 1) accept();
}

// --- Welcome screen ------------------------------------------------------------------------------

WelcomeScreenDlg::WelcomeScreenDlg(std::string text, QWidget* parent)
    : IdDialog(parent), text_(std::move(text)) {
    // The editor starts from the text passed in, and text_ keeps that text until an OK succeeds.
    setWindowTitle(QStringLiteral("WELCOME SCREEN"));
    auto* grid = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    QToolButton* biu[3];
    const int ids[3] = {1277, 1449, 1280};
    const char* texts[3] = {"B", "I", "U"};
    for (int i = 0; i < 3; ++i) {
        biu[i] = Bind(new QToolButton, ids[i]);
        biu[i]->setText(QString::fromLatin1(texts[i]));
        // The format buttons, like the size box below, take no focus, so a click leaves it in the
        // editor where the text to format is.
        biu[i]->setFocusPolicy(Qt::NoFocus);
        QFont f = biu[i]->font();
        f.setBold(i == 0);
        f.setItalic(i == 1);
        f.setUnderline(i == 2);
        biu[i]->setFont(f);
        bar->addWidget(biu[i]);
    }
    auto* sizes = Bind(new QComboBox, 1452);
    sizes->addItems({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")});
    sizes->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(sizes);
    bar->addStretch(1);
    grid->addLayout(bar);
    edit_ = Bind(new RichDescEdit, 1401);
    edit_->setMinimumSize(520, 260);
    edit_->BuildContextMenu();
    edit_->SetTextLimit(kWelcomeLimit);
    edit_->AttachControls(biu[0], biu[1], biu[2], sizes);
    grid->addWidget(edit_, 1);
    grid->addWidget(MakeOkCancel());
    // With no stored message there is nothing to load, and the editor starts empty.
    if (!text_.empty()) edit_->StreamInRtf(text_);
    // Index 2 in the list is Large, so the box opens on that size whatever the loaded text uses.
    edit_->SetDefaultSize(2);
    sizes->setCurrentIndex(2);
}

void WelcomeScreenDlg::OnOk() {
    // The text is taken into a local first: if the editor cannot give it, text_ is unchanged and
    // the dialog stays open.
    std::string full;
    if (!edit_->GetFullRtf(full)) return;
    text_ = std::move(full);
    accept();
}

// --- Registration ------------------------------------------------------------------------------

void InstallSurveyOptionsDialog(CMainFrame& frame, CTabulorDoc& doc) {
    CMainFrame* parent = &frame;
    CTabulorDoc* d = &doc;
    // The runner keeps plain pointers to the frame and the document, so both must outlive it.
    frame.SetDialogRunner(FrameDialog::SurveyOptions, [parent, d] {
        // Tested here because the chooser relies on it: its settings and skips tasks would
        // otherwise return without a word. Returns 0 with a message; once the chooser has run, the
        // result is 1 even if nothing was changed.
        if (!dynamic_cast<SurveySettings*>(d->surveySettings.get())) {
            ReportMessage("The survey settings of this file are not open.", kOptionsCaption);
            return 0;
        }
        SurveyOptionsDlg dialog(*d, parent);
        RunModal(dialog);
        // The tasks may have marked the document as modified, so the state of the commands is
        // refreshed when the chooser closes.
        parent->UpdateCommandUI();
        return 1;
    });
}

}  // namespace tb
