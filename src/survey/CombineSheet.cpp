/*
 * Drives the three-page wizard that collects a response-file pattern, a target and a duplicate
 * rule, runs the combining and offers the result for saving. The sheet owns one engine that the
 * pages share: Step 1 stores the pattern in it, Step 2 stores the target and duplicate rule and
 * starts the run, and the last page reads the counts and saves. Step 2 moves on only when the run
 * returns 1, so the last page opens on a finished combined file. Until that file is saved,
 * finishing or cancelling there asks first. File choosers are replaceable callables on the sheet,
 * and an empty path from one means nothing was chosen.
 */
#include "survey/CombineSheet.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/FileOpenDlg.h"
#include "dialogs/WizardRules.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "shell/DocumentMessages.h"
#include "shell/ModalRunner.h"
#include "survey/CombineFinished.h"
#include "survey/SurveyFolder.h"
#include "survey/SurveySettings.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// Id 0 means the label gets no control id; labels that are changed later or looked up pass their
// own.
QLabel* Text(const QString& text, QWidget* parent, int id = 0) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (id != 0) SetControlId(label, id);
    return label;
}

// The fixed size policy keeps the button at its natural size, where the vertical page layouts
// would otherwise stretch it across the page.
QPushButton* Button(const char* text, int id, QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    SetControlId(b, id);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

// The control id doubles as the id in the group, so checkedId() and button() on the group work
// directly with the k...Id constants.
QRadioButton* Radio(const char* text, int id, QButtonGroup* group, QWidget* parent) {
    auto* r = new QRadioButton(QString::fromLatin1(text), parent);
    SetControlId(r, id);
    group->addButton(r, id);
    return r;
}

// "\r\n" as the labels show it.
QString Lines(const std::string& s) {
    QString q = FromMessageText(s);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

// Returns an empty path on cancel. The file opened serves only to find the folder and extension:
// Step 1 turns it into a pattern.
fs::path ChooseResponseFileDialog(QWidget* parent, const fs::path& folder) {
    QFileDialog dialog(parent, QStringLiteral("Locate your folder for respondents and open one of them."),
                       QString::fromStdString(folder.string()));
    dialog.setNameFilters({QStringLiteral("Vantrel saved file (.tbo) (*.tbo)"),
                           QStringLiteral("E-mailed response file (.txt, etc.) (*.*)")});
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return fs::path(dialog.selectedFiles().first().toStdString());
}

// The dialog can hand back several paths; the first is taken, and an empty path stands for cancel
// or no selection.
fs::path ChooseExistingDialog(QWidget* parent, CTabulorDoc& doc, const fs::path& folder) {
    tbFileOpen dialog(parent, QStringLiteral("Open"), QString::fromStdString(folder.string()),
                      QStringLiteral("Tabulor data set (.tb4) (*.tb4)"));
    dialog.SetDocument(&doc);
    if (RunModal(dialog) != QDialog::Accepted) return {};
    const auto paths = dialog.SelectedPaths();
    return paths.empty() ? fs::path() : paths.front();
}

fs::path ChooseSaveDialog(QWidget* parent, const fs::path& folder) {
    QFileDialog dialog(parent, QStringLiteral("Save As"), QString::fromStdString(folder.string()),
                       QStringLiteral("Tabulor dataset (.tb4) (*.tb4)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("tb4"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return fs::path(dialog.selectedFiles().first().toStdString());
}

// A document without survey settings counts as type 0, an ordinary survey.
int EntryTypeOf(CTabulorDoc& doc) {
    return doc.surveySettings ? doc.surveySettings->EntryType() : 0;
}

}  // namespace

// The engine is built on a reference to the document's data set, so the document must outlive the
// sheet. The pages are added in the order they are walked through.
CombineSheet::CombineSheet(CTabulorDoc& doc, QWidget* parent)
    : WizardSheet(QStringLiteral("Combine Respondents"), parent),
      doc_(doc),
      engine_(doc.dataSet, EntryTypeOf(doc)) {
    // The folder is worked out inside each call, so a dialog starts from the document's paths as
    // they are when it opens. Code that replaces a chooser bypasses the dialog entirely.
    chooseResponseFile = [this] { return ChooseResponseFileDialog(this, ResponseFolder()); };
    chooseExistingFile = [this] { return ChooseExistingDialog(this, doc_, ExistingFolder()); };
    chooseSaveFile = [this] { return ChooseSaveDialog(this, SaveFolder()); };
    setMinimumWidth(560);  // room for a folder and pattern without scrolling the field
    AddPage(new CombinePage0(*this));
    AddPage(new CombinePage1(*this));
    AddPage(new CombinePage2(*this));
}

// Each dialog starts in its own folder, or in the next one when that is missing. The
// program's data folder is the user's "Data" folder (where File > Open starts).
fs::path CombineSheet::ResponseFolder() const {
    return CombineDialogFolder(
        {fs::path(SurveyFolderOf(doc_)), doc_.filePath.parent_path(), doc_.dataFolder});
}

fs::path CombineSheet::ExistingFolder() const {
    return CombineDialogFolder({doc_.filePath.parent_path(), doc_.dataFolder});
}

fs::path CombineSheet::SaveFolder() const {
    // The data folder comes first here, the reverse of ExistingFolder, so a save starts away from
    // the survey file's folder when both exist.
    return CombineDialogFolder({doc_.dataFolder, doc_.filePath.parent_path()});
}

// On the first two pages the cast gives null and the sheet closes without a question. On the last
// page an unsaved result goes through the same question as Finish, and a refusal leaves the wizard
// open with the combined file intact.
void CombineSheet::reject() {
    auto* finished = dynamic_cast<CombinePage2*>(ActivePage());
    if (finished != nullptr && !finished->Saved() && !finished->OnWizardFinish()) return;
    // Cancel on the last page has kept the work: nothing to ask.
    QDialog::reject();
}

// Null when the document has no settings or they are not of the SurveySettings type; Step 1 then
// proposes no pattern.
const SurveySettingsBlock* CombineSheet::Settings() const {
    const auto* s = dynamic_cast<const SurveySettings*>(doc_.surveySettings.get());
    return s ? &s->block : nullptr;
}

// Step 1.

CombinePage0::CombinePage0(CombineSheet& sheet)
    : WizardPage(456, QStringLiteral("Combine Respondents:  Step 1")), sheet_(sheet) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text(QStringLiteral(
        "This task will combine a set of survey/test response files into a single Tabulor file "
        "(.tb4).  The files are combined using the settings and variable list from the current "
        "open file:"), this));
    path_ = Text({}, this, kPathId);
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(path_);
    note_ = Text(QStringLiteral(
        "The folder is taken from the Survey/Test Options.  If you have copied the responses to "
        "a different folder, use the [Choose] button to find the folder.\nThe file name is "
        "created automatically by Tabulor and is almost always correct."), this, kNoteId);
    layout->addWidget(note_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("File Name:"), this));
    pattern_ = new QLineEdit(this);
    // The same 258-character limit is applied again when the text is read in OnWizardNext.
    pattern_->setMaxLength(258);
    SetControlId(pattern_, kPatternId);
    row->addWidget(pattern_, 1);
    layout->addLayout(row);
    auto* choose = Button("Choose Directory / Folder", kChooseId, this);
    connect(choose, &QPushButton::clicked, this, &CombinePage0::Choose);
    layout->addWidget(choose);
    layout->addStretch(1);
}

void CombinePage0::OnSetActive() {
    sheet_.SetWizardButtons(kWizNext);
    // Once a proposal has filled the field it is not made again, so coming back from Step 2 keeps
    // what the user typed or chose. A proposal that does not count as filled is retried each time
    // the page is shown.
    if (filled_) return;
    const CTabulorDoc& doc = sheet_.Document();
    path_->setText(doc.filePath.empty() ? QStringLiteral("(new file)")
                                        : QString::fromStdString(doc.ShownPath()));
    const SurveySettingsBlock* block = sheet_.Settings();
    if (block == nullptr) return;
    // CombineProposePattern expects the folder to end in a separator, so one is added when
    // missing. An empty folder stays empty, since a lone separator would mean the root.
    std::string program = doc.programFolder.string();
    if (!program.empty() && program.back() != fs::path::preferred_separator)
        program += fs::path::preferred_separator;
    // Pretest responses are in the survey folder where it is now, not where it was made.
    const CombinePatternProposal p =
        CombineProposePattern(*block, fs::path(SurveyFolderOf(sheet_.Document())), program);
    if (!p.note.empty()) note_->setText(Lines(p.note));
    if (p.filled) {
        pattern_->setText(QString::fromStdString(p.pattern));
        filled_ = true;
    }
}

void CombinePage0::Choose() {
    const fs::path chosen = sheet_.chooseResponseFile ? sheet_.chooseResponseFile() : fs::path();
    if (chosen.empty()) return;
    pattern_->setText(QString::fromStdString(CombinePatternForChosenFile(chosen.string())));
}

// Returning -1 keeps the wizard on this page; 0 lets it go on. The pattern reaches the engine only
// here, so edits in the field have no effect on it before Next.
int CombinePage0::OnWizardNext() {
    const std::string pattern = pattern_->text().left(258).toStdString();
    if (pattern.empty()) {
        ReportMessage("You must specify a name to match a set of response files.", "No File Name");
        return -1;
    }
    sheet_.Engine().namePattern = pattern;
    return 0;
}

// Step 2.

CombinePage1::CombinePage1(CombineSheet& sheet)
    : WizardPage(457, QStringLiteral("Combine Respondents:  Step 2")), sheet_(sheet) {
    auto* layout = new QVBoxLayout(this);
    target_ = new QButtonGroup(this);
    layout->addWidget(Radio("Create a new Tabulor file and combine the cases", kCreateId, target_, this));
    layout->addWidget(Radio("Add additional cases to an existing Tabulor file", kAddId, target_, this));
    auto* row = new QHBoxLayout;
    row->addSpacing(24);
    auto* choose = Button("Choose File", kChooseId, this);
    connect(choose, &QPushButton::clicked, this, &CombinePage1::Choose);
    row->addWidget(choose);
    file_ = Text({}, this, kFileId);
    row->addWidget(file_, 1);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addWidget(Text(QStringLiteral("Duplicate respondents:"), this));
    duplicates_ = new QButtonGroup(this);
    // The three ids must stay consecutive in this order: the duplicate mode 0, 1 or 2 is the
    // distance of the checked id from kNoCheckId.
    layout->addWidget(Radio("NO checking, store all responses", kNoCheckId, duplicates_, this));
    layout->addWidget(Radio("Keep the FIRST response  (discard any later responses)", kFirstId,
                            duplicates_, this));
    layout->addWidget(Radio("Keep the LAST response (discard any earlier responses)", kLastId,
                            duplicates_, this));
    layout->addStretch(1);
}

void CombinePage1::OnSetActive() {
    sheet_.SetWizardButtons(kWizBack | kWizNext);
    CombineEngine& e = sheet_.Engine();
    // Choose compares files against this count, so it has to be set before the user can pick one.
    expected_ = e.CombineExpectedVariables();
    // A file picked on an earlier visit must be picked again, even though the engine still holds
    // its path. The radio buttons, by contrast, are restored from the engine's settings.
    chosen_ = false;
    file_->clear();
    target_->button(e.createNew != 0 ? kCreateId : kAddId)->setChecked(true);
    duplicates_->button(kNoCheckId + std::clamp(e.duplicateMode, 0, 2))->setChecked(true);
}

// Each early return leaves the previous choice in place: the engine, the label and chosen_ change
// together only after the file has passed every check.
void CombinePage1::Choose() {
    const fs::path chosen = sheet_.chooseExistingFile ? sheet_.chooseExistingFile() : fs::path();
    if (chosen.empty()) return;
    std::error_code ec;
    const CTabulorDoc& doc = sheet_.Document();
    // equivalent() compares the files themselves, so the survey file is recognised under another
    // spelling or through a link. With ec passed, a comparison that fails returns false instead of
    // throwing, and the file goes on to the checks below.
    if (!doc.filePath.empty() && fs::equivalent(chosen, doc.filePath, ec)) {
        ReportMessage(combinemsg::kSurveyFile, combinemsg::kSurveyFileCaption);
        return;
    }
    DataSetFile f;
    f.Init();
    if (!f.file.Open(chosen, BinFile::Mode::Read) || f.ReadHeader() != 0) return;
    // More variables than expected are accepted, fewer are not: with 24 expected, a file of 24 or
    // 30 passes and one of 23 is refused.
    if (f.header.NumVars() < expected_) {
        ReportMessage(combinemsg::kFewerVariables, combinemsg::kFewerVariablesCaption);
        return;
    }
    sheet_.Engine().existingFile = chosen;
    file_->setText(QString::fromStdString(chosen.string()));
    chosen_ = true;
    // Choosing a file implies adding to it; the group is exclusive, so this also unchecks the
    // button for a new file.
    target_->button(kAddId)->setChecked(true);
}

int CombinePage1::OnWizardNext() {
    CombineEngine& e = sheet_.Engine();
    e.createNew = target_->checkedId() == kCreateId ? 1 : 0;
    if (e.createNew == 0 && !chosen_) {
        ReportMessage("You must choose the file to add the new responses to.", "No File");
        return -1;
    }
    // Reverses the mapping in OnSetActive: the checked kLastId, two past kNoCheckId, becomes mode
    // 2, keep the last.
    e.duplicateMode = std::clamp(duplicates_->checkedId() - kNoCheckId, 0, 2);
    // Duplicates are recognised by respondent name, which has to be variable 1 of the survey file.
    // Mode 0 needs no names and skips this test.
    if (e.duplicateMode != 0 && sheet_.Document().dataSet.header.CaseNameVar() != 1) {
        ReportMessage(
            "Variable 1 must be a Case Name variable such as a student ID to allow duplicate "
            "checking.",
            "No Case Names");
        return -1;
    }
    // No button is offered while Run works inside this call. After success the last page sets its
    // own buttons; after failure Back and Next must be restored here, or the user could not change
    // the settings and try again.
    sheet_.SetWizardButtons(0);
    if (e.Run() == 1) return 0;
    sheet_.SetWizardButtons(kWizBack | kWizNext);
    return -1;
}

// FINISHED.

CombinePage2::CombinePage2(CombineSheet& sheet)
    : WizardPage(458, QStringLiteral("Combine Respondents:  FINISHED")), sheet_(sheet) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Text(QStringLiteral("Respondents have been combined into a new Tabulor file."), this, kTextId));
    summary_ = Text({}, this, kSummaryId);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary_);
    // The skipped files scroll here rather than stretching the window past the screen.
    skipped_ = new QPlainTextEdit(this);
    skipped_->setReadOnly(true);
    skipped_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    skipped_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control instead of being handled by the text box, so keyboard users
    // can get past the list.
    skipped_->setTabChangesFocus(true);
    skipped_->setAccessibleName(QStringLiteral("Skipped files"));
    skipped_->hide();
    layout->addWidget(skipped_, 1);
    auto* save = Button("Save File", kSaveId, this);
    connect(save, &QPushButton::clicked, this, &CombinePage2::Save);
    layout->addWidget(save);
    layout->addWidget(Text(QStringLiteral(
        "You must save the combined file -- be sure to give it a name that is DIFFERENT from "
        "the name of your survey/test file."), this, kWarningId));
    layout->addStretch(0);  // takes the room only while the list is hidden
}

void CombinePage2::OnSetActive() {
    // Only Finish is offered, without Back: the run is complete and its result waits to be saved.
    sheet_.SetWizardButtons(kWizFinish);
    saved_ = false;
    const CombineEngine& e = sheet_.Engine();
    summary_->setText(Lines(e.CountsText()));
    QStringList lines;
    for (const std::string& line : e.SkippedLines()) lines << FromMessageText(line);
    skipped_->setPlainText(lines.join(QLatin1Char('\n')));
    // Visibility must be settled before FitSkippedList, which does nothing for a hidden list.
    skipped_->setVisible(!lines.isEmpty());
    FitSkippedList();
}

// Sizes the list in two stages: a minimum height from the wrapped rows and the screen space now,
// then the window's own size and position once the event loop runs again.
void CombinePage2::FitSkippedList() {
    if (skipped_->isHidden()) return;
    const QFontMetrics fm(skipped_->font());
    // At least 1, because the row counts below divide by it.
    const int spacing = std::max(1, fm.lineSpacing());
    // Rows as the lines wrap in the list's width (the page's, less the list's frame and bar).
    const int width = std::max(200, sheet_.width() - 80);
    int rows = 0;
    // Each line counts for the rows it wraps to, and at least one even when empty: with a spacing
    // of 16, text 48 high adds 3. The very tall rectangle leaves only the width to constrain the
    // text.
    for (const QString& line : skipped_->toPlainText().split(QLatin1Char('\n')))
        rows += std::max(1, fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, line)
                                    .height() / spacing);
    // Pixels the list needs beyond its text: with a frame of 1 and a document margin of 4, 2 + 8 +
    // 2 = 12.
    const int chrome = 2 * skipped_->frameWidth() +
                       2 * static_cast<int>(skipped_->document()->documentMargin()) + 2;
    const QScreen* screen = sheet_.screen() ? sheet_.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 720);
    // What the window needs besides the list's rows: the rest of it and its frame.
    skipped_->setMinimumHeight(0);
    // The frame's height can be measured only on a visible window; before that it is 0 and the
    // floor of 32 below stands in for it.
    const int frame = sheet_.isVisible() ? sheet_.frameGeometry().height() - sheet_.height() : 0;
    // Taking the list's own hint out leaves the height of everything else. The minimum height was
    // cleared first so that a value set by an earlier call is not counted in it.
    const int rest = sheet_.minimumSizeHint().height() - skipped_->minimumSizeHint().height() +
                     std::max(frame, 32);
    // The second argument is how many rows the screen has room for: 720 available, 400 for the
    // rest and 12 of chrome leave 308, which at 16 a row is 19.
    const int shown = SkippedBoxRows(rows, (area.height() - rest - chrome) / spacing);
    skipped_->setMinimumHeight(shown * spacing + chrome);
    // The new rows reach the window now, each layout from the page up, rather than one level
    // per turn of the event loop.
    for (QWidget* w = this; w != nullptr; w = w == &sheet_ ? nullptr : w->parentWidget())
        if (QLayout* l = w->layout()) l->activate();
    // The sheet is the timer's context object, so the call is dropped if the sheet is destroyed
    // first.
    QTimer::singleShot(0, &sheet_, [this, area] {
        QWidget* sheet = &sheet_;
        if (!sheet->isVisible()) return;
        // The window takes the list's rows now, and the lines its wrapped texts need at this
        // width (which its minimum size leaves out), then goes where its frame fits the screen.
        int need = sheet->minimumSizeHint().height();
        // Adds what the page lacks at its present width to the window's height: a sheet of 600
        // whose page is 480 high but needs 510 gives 630. The resize below only grows the window.
        if (const QLayout* l = layout())
            need = std::max(need, sheet->height() + l->minimumHeightForWidth(this->width()) - height());
        if (sheet->height() < need) sheet->resize(sheet->width(), need);
        FitWindowToScreen(*sheet, area);
    });
}

// After one successful save, further saves are refused. Each failure or cancel leaves saved_
// false, so the user can try again with another name.
void CombinePage2::Save() {
    if (saved_) {
        ReportMessage("You have already saved the combined file.", "Already Saved");
        return;
    }
    fs::path target = sheet_.chooseSaveFile ? sheet_.chooseSaveFile() : fs::path();
    if (target.empty()) return;
    // Covers a chooser that returns a bare name: "class" becomes "class.tb4", while a name with
    // some other extension is kept as it is.
    if (!target.has_extension()) target += ".tb4";
    // A data set another running program has open is that program's to save.
    if (sheet_.Document().HeldElsewhere(target)) {
        ReportMessage(docmsg::InUseNoReplaceText(PathText(target.filename())),
                      docmsg::kInUseCaption);
        return;
    }
    // A save the engine refuses, or the user declines, returns 0, so Finish still asks about the
    // unsaved file.
    saved_ = sheet_.Engine().SaveCombined(target) == 1;
}

// True lets the wizard close. CombineSheet::reject calls this too, so the Finish and Cancel paths
// ask the same question.
bool CombinePage2::OnWizardFinish() {
    if (saved_) return true;
    // Return keeps the combined file: only a chosen OK throws it away.
    return CurrentReporter().ShowWithDefault(
               "Combined file was not saved -- you will lose the combined file if you don't "
               "[cancel]",
               "Not Saved", MsgIcon::Question, MsgButtons::OkCancel,
               MsgAnswer::Cancel) == MsgAnswer::Ok;
}

// Entry type 2 is turned away before the sheet exists, since the engine is told only survey or
// test. The sheet and its engine live until the modal run ends, and the temporary combined file
// goes with them.
void RunCombineRespondents(CTabulorDoc& doc, QWidget* parent) {
    if (EntryTypeOf(doc) == 2) {
        ReportMessage("File is set in Study mode -- will not generate cases in this mode.");
        return;
    }
    CombineSheet sheet(doc, parent);
    RunModal(sheet);
}

}  // namespace tb
