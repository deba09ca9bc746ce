/*
 * Builds the dialog that asks whether to copy variables or merge files, and the three-page wizard
 * that runs a merge. The pages share one MergeSheet, held by the wizard: the first fills its file
 * list, the second sets its options and has it build the variable union, and the last shows the
 * totals and losses and starts the writing. Each Next handler returns 0 to go on, or -1 after a
 * message, so the last page finds a union with cases and variables in it. InstallMergeDialogs
 * hooks both dialogs into the frame.
 */
#include "fileops/merge/MergeWizard.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "fileops/merge/FileListBox.h"
#include "fileops/merge/MergeWizardRules.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "dialogs/FileOpenDlg.h"
#include "shell/ModalRunner.h"
#include "shell/ProgressDlg.h"
#include "dialogs/WizardRules.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// The text is read as Latin-1, so a literal passed here must stay within that set. The parent
// widget owns the label and deletes it.
QLabel* Text(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    return label;
}

QPushButton* Button(const char* text, int id, QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    SetControlId(b, id);
    return b;
}

constexpr int kMaxFiles = kMaxMergeFiles;
// The variables a message box names before it counts the rest: it cannot scroll.
constexpr std::size_t kLossesInMessage = 3;

}  // namespace

CopyOrMergeDlg::CopyOrMergeDlg(QWidget* parent, bool canMerge, bool canCopy) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Copy Variables & Merge Files"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Text("Sometimes the Copy Variables task and the Merge Files task are "
             "confused.  Read the descriptions below and select the appropriate "
             "task.",
             this));
    layout->addWidget(
        Text("Merge Files\r\n\r\nCreate a new file that combines cases from two or "
             "more \"source files\".",
             this));
    layout->addWidget(
        Text("Typically, this task is used to combine identical surveys "
             "administered to different groups, for example, merging several "
             "years of the GSS.",
             this));
    QPushButton* merge = Button("Merge Files", kMergeId, this);
    layout->addWidget(merge);
    layout->addWidget(
        Text("Copy Variables\r\n\r\nCopy variables from another data file to the "
             "currently open file.",
             this));
    layout->addWidget(
        Text("The copied variables are added to the end of the currently open "
             "file.  The source file will typically have the same cases as the "
             "currently open file.  For example, both files might contain data "
             "from the fifty states",
             this));
    QPushButton* copy = Button("Copy Variables", kCopyId, this);
    layout->addWidget(copy);
    QPushButton* cancel = Button("Cancel", kIdCancel, this);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    merge->setEnabled(canMerge);
    copy->setEnabled(canCopy);
    // The choice is stored before accept(), because accept() ends the modal run and the caller
    // reads Choice() straight after it.
    connect(merge, &QPushButton::clicked, this, [this] {
        choice_ = 0;
        accept();
    });
    connect(copy, &QPushButton::clicked, this, [this] {
        choice_ = 1;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(460);
}

// The pages take a reference to a wizard still under construction; that works because the body
// runs after engine_ and the other members exist. AddPage is called in step order.
MergeWizard::MergeWizard(CTabulorDoc& doc, ProgressSink& progress, QWidget* parent)
    : WizardSheet(QStringLiteral("Merge Variables"), parent), doc_(doc), progress_(progress) {
    AddPage(new MergePage0(*this));
    AddPage(new MergePage1(*this));
    AddPage(new MergePage2(*this));
    resize(520, 380);
}

// A chooser set with SetFileChooser replaces the dialog altogether. An empty result stands for a
// cancel, and Browse then leaves the list as it was.
std::vector<fs::path> MergeWizard::ChooseFiles() const {
    if (chooser_) return chooser_();
    // The open data set's folder, or the data folder.
    const fs::path folder = doc_.filePath.empty() ? doc_.dataFolder : doc_.filePath.parent_path();
    tbFileOpen dialog(const_cast<MergeWizard*>(this), QStringLiteral("Files To Merge"),
                      QString::fromStdString(folder.string()),
                      QStringLiteral("Tabulor data sets (.tb3, .tb4) (*.tb3 *.tb4)"), true);
    dialog.SetDocument(&doc_);
    if (RunModal(dialog) != QDialog::Accepted) return {};
    return dialog.SelectedPaths();
}

MergePage0::MergePage0(MergeWizard& wizard)
    : WizardPage(425, QStringLiteral("MERGE FILES:  Step 1")), wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Text("Select two or more Tabulor files for use in the merge.  Click on "
             "[Browse...] to locate and select your files.  (To remove a file "
             "from the list, use the Delete key.)  Once your files are selected, "
             "click [Next] to continue.",
             this));
    layout->addWidget(Text("Files to Merge", this));
    list_ = new FileListBox(this);
    SetControlId(list_, kListId);
    layout->addWidget(list_, 1);
    QPushButton* browse = Button("Browse...", kBrowseId, this);
    layout->addWidget(browse, 0, Qt::AlignLeft);
    connect(browse, &QPushButton::clicked, this, &MergePage0::Browse);
}

// The box gets the address of the engine's own file vector, so the list and the engine refer to
// the same files.
void MergePage0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    list_->SetEntries(&wizard_.Engine().files);
}

// MergeBrowseCandidates decides which of the chosen paths may join; the messages only report what
// it dropped or noticed. Up to three can appear in a row, and the accepted paths are added
// afterwards whichever of them showed.
void MergePage0::Browse() {
    const std::vector<fs::path> chosen = wizard_.ChooseFiles();
    if (chosen.empty()) return;
    std::vector<fs::path>& files = wizard_.Engine().files;
    const MergeBrowse b = MergeBrowseCandidates(files, chosen, kMaxFiles);
    Reporter& reporter = CurrentReporter();
    if (b.tooMany)
        reporter.Show(CFormat(mergewiz::kTooMany, kMaxFiles), mergewiz::kTooManyCaption,
                      MsgIcon::Warning, MsgButtons::Ok);
    if (b.oldFormat) reporter.Show(mergewiz::kTb3Note, {}, MsgIcon::Warning, MsgButtons::Ok);
    if (b.duplicates)
        reporter.Show(mergewiz::kDuplicates, mergewiz::kDuplicatesCaption, MsgIcon::Warning,
                      MsgButtons::Ok);
    // The vector and the visible rows grow together, in the same order, with the row showing just
    // the file's name. Adding to one alone would make a row stand for a different file.
    for (const fs::path& p : b.added) {
        files.push_back(p);
        list_->addItem(QString::fromStdString(ListedFileName(p)));
    }
}

// Browsing can be repeated and files can be removed from the list, so the count is checked on
// leaving the page and not while files are added.
int MergePage0::OnWizardNext() {
    if (wizard_.Engine().files.size() < 2) {
        CurrentReporter().Show(mergewiz::kNotEnough, mergewiz::kNotEnoughCaption, MsgIcon::Warning,
                               MsgButtons::Ok);
        return -1;
    }
    return 0;
}

MergePage1::MergePage1(MergeWizard& wizard)
    : WizardPage(426, QStringLiteral("MERGE FILES:  Step 2")), wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Text("How many files must a variable be in before it is included in the "
             "merged file?",
             this));
    files_ = new QButtonGroup(this);
    const char* fileTexts[] = {"Variable must be in ALL FILES or else it is dropped",
                               "Variable must be in AT LEAST TWO files.",
                               "Variable only needs to be in ONE FILE to be included."};
    // The ids run from 1161 to 1163 in the order of the texts, and the page turns them into
    // whichFiles by subtracting 1160. The texts must therefore stay in the order of MergeKeep: the
    // second button, 1162, gives whichFiles 2 and so MergeKeep::AtLeastTwo.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(fileTexts[i]), this);
        SetControlId(r, 1161 + i);
        files_->addButton(r, 1161 + i);
        layout->addWidget(r);
    }
    layout->addWidget(
        Text("How should merge treat a variable with different ranges in "
             "different files, such as 1-5 in \"file1\" and 1-9 in \"file3\"?",
             this));
    ranges_ = new QButtonGroup(this);
    const char* rangeTexts[] = {
        "Require exactly the same range for all files.",
        "Accept \"close\" ranges as matching"};
    // These ids follow directly on the three above, 1164 for exact and 1165 for close, so a fourth
    // choice in the first group would take an id used here.
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(rangeTexts[i]), this);
        SetControlId(r, 1164 + i);
        ranges_->addButton(r, 1164 + i);
        layout->addWidget(r);
    }
    layout->addWidget(
        Text("(takes range from first file in list, sets cases from files with "
             "different ranges to Missing Data)",
             this));
    layout->addStretch(1);
}

void MergePage1::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    // A whichFiles of 0 marks the first showing, which starts on 'AT LEAST TWO' and exact ranges.
    // Later showings restore what OnWizardNext last stored, even if it then refused to go on.
    if (wizard_.whichFiles == 0) {
        wizard_.whichFiles = 2;
        wizard_.rangeMode = 1;
    }
    files_->button(1160 + wizard_.whichFiles)->setChecked(true);
    ranges_->button(1163 + wizard_.rangeMode)->setChecked(true);
}

int MergePage1::OnWizardNext() {
    // OnSetActive has checked a button in each group, so checkedId() gives a real id here. With
    // none checked it would be -1, and the subtraction would yield no valid setting.
    wizard_.whichFiles = files_->checkedId() - 1160;
    wizard_.rangeMode = ranges_->checkedId() - 1163;
    MergeSheet& engine = wizard_.Engine();
    // The wizard counts its choices from 1, MergeKeep counts from 0 and MergeRanges from 1, so
    // just the first is shifted: choice 3, ONE FILE, becomes MergeKeep::OneFile with the value 2.
    // Both settings must be in place before the union is built.
    engine.keep = static_cast<MergeKeep>(wizard_.whichFiles - 1);
    engine.ranges = static_cast<MergeRanges>(wizard_.rangeMode);
    // The engine has already shown its own message when this gives 0, so none is added here.
    if (!engine.BuildVariableUnion()) return -1;
    Reporter& reporter = CurrentReporter();
    // Cases are checked ahead of variables, so a merge lacking both reports the missing cases
    // alone.
    if (engine.totalCases == 0) {
        reporter.Show(mergewiz::kNoCases, mergewiz::kNoCasesCaption, MsgIcon::Warning,
                      MsgButtons::Ok);
        return -1;
    }
    if (engine.variablesKept == 0) {
        // Variables whose definitions differ between the files are named with why: the
        // settings alone do not explain them.
        std::string text = MergeNoVariablesText(wizard_.whichFiles, wizard_.rangeMode);
        if (!engine.mismatches.empty())
            text += "\r\n\r\n" + MergeLossText(engine, kLossesInMessage);
        reporter.Show(text, mergewiz::kNoVariablesCaption, MsgIcon::Warning, MsgButtons::Ok);
        return -1;
    }
    return 0;
}

MergePage2::MergePage2(MergeWizard& wizard)
    : WizardPage(427, QStringLiteral("MERGE FILES:  FINISHED")), wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text("Press [Finish] to begin creating the merged file.", this));
    summary_ = Text("", this);
    SetControlId(summary_, kSummaryId);
    weight_ = Text("", this);
    SetControlId(weight_, kWeightId);
    tb3_ = Text(mergewiz::kTb3Warning, this);
    SetControlId(tb3_, kTb3Id);
    layout->addWidget(summary_);
    layout->addWidget(weight_);
    layout->addWidget(tb3_);
    // The variables left out or emptied: as many as the files hold, so the list scrolls.
    losses_ = new QPlainTextEdit(this);
    losses_->setReadOnly(true);
    // Read with the keys too: Tab reaches it and the arrows and Page keys scroll it.
    losses_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    losses_->setFocusPolicy(Qt::StrongFocus);
    losses_->setTabChangesFocus(true);
    losses_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetControlId(losses_, kLossesId);
    // The list takes the room when shown; the stretch keeps the texts at the top without it.
    layout->addWidget(losses_, 100);
    layout->addStretch(1);
}

// Everything is filled again on each showing, since going back and changing a setting rebuilds the
// union and with it the totals and the losses.
void MergePage2::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    const MergeSheet& engine = wizard_.Engine();
    summary_->setText(QString::fromStdString(MergeSummaryText(
        engine.totalCases, engine.variablesKept, static_cast<int>(engine.files.size()))));
    weight_->setText(QString::fromStdString(MergeWeightText(engine.weighted, engine.weightName)));
    tb3_->setVisible(engine.oldVersion);
    const std::string losses = MergeLossText(engine);
    // MergeLossText separates its lines with \r\n, as message texts here do; the text box is given
    // plain \n.
    losses_->setPlainText(FromMessageText(losses).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    losses_->setVisible(!losses.empty());
}

// A result other than 1 means that a message was shown or the user cancelled, and is passed on as
// false.
bool MergePage2::OnWizardFinish() {
    return wizard_.Engine().CreateMergedFile(wizard_.Document(), wizard_.Progress()) == 1;
}

// The runners hold plain pointers and run after this function has returned, so the frame and the
// document must both outlive them.
void InstallMergeDialogs(CMainFrame& frame, CTabulorDoc& doc) {
    CMainFrame* parent = &frame;
    CTabulorDoc* d = &doc;
    frame.SetDialogRunner(FrameDialog::CopyOrMerge, [parent] {
        // What the frame has registered is asked at each opening, so a runner installed after this
        // call still enables its button.
        CopyOrMergeDlg dialog(parent, parent->HasDialog(FrameDialog::MergeFiles),
                              parent->HasDialog(FrameDialog::MoveVariables));
        if (RunModal(dialog) != QDialog::Accepted) return 0;
        // The dialog's choice becomes the runner's result: Merge Files (0) gives 2, Copy Variables
        // (1) gives 1, and 0 is left for Cancel.
        return dialog.Choice() == 0 ? 2 : 1;
    });
    frame.SetDialogRunner(FrameDialog::MergeFiles, [parent, d] {
        // Each run makes a new wizard, so the file list and the settings start afresh.
        MergeWizard wizard(*d, parent->Progress(), parent);
        return RunModal(wizard) == QDialog::Accepted ? 1 : 0;
    });
}

}  // namespace tb
