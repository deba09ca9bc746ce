/*
 * Walks the user through copying variables from another data set into the open document, in four
 * pages that share one MoveSheet engine held by the wizard. Step 1 opens the source into the
 * engine, Step 2 turns the chosen way of lining up cases into the engine's case map, Step 3
 * gathers the variable definitions, and Finish sets the recode choice and starts the copy. Two
 * pieces of shared state tell later pages to start over: mode set to None makes Step 2 reset
 * itself, and selectionFresh makes Step 3 refill its list. Sub-dialogs are reached through
 * callables on the wizard, and a duplicate name met during the copy comes back here as a dialog.
 */
#include "fileops/copy/MoveWizard.h"
#include "fileops/copy/SourceCheck.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "datastore/CaseOrder.h"
#include "datastore/NameCache.h"
#include "datastore/VarNames.h"
#include "fileops/copy/MoveWizardRules.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DlgControlIds.h"
#include "dialogs/FileOpenDlg.h"
#include "shell/ModalRunner.h"
#include "shell/ProgressDlg.h"
#include "survey/QuestionBankDlg.h"
#include "survey/SurveyFolder.h"
#include "dialogs/RoleLists.h"
#include "dialogs/SelectListRules.h"
#include "dialogs/SelectVariableCheck.h"
#include "dialogs/SelectVariableDlg.h"
#include "dialogs/SelectionWidgets.h"
#include "dialogs/VarListCombo.h"
#include "dialogs/VarNumberList.h"
#include "dialogs/VarSearchHook.h"
#include "dialogs/WizardRules.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// The same limit is given to the selection block, to AddVariable and to the checks before adding,
// so that the arrow button and the typed numbers stop at the same count.
constexpr int kMaxChosen = 1000;
// Any storage kind (a nonzero check that names no type), shown "%2d) %s".
constexpr int kAnyKindNumbered = 1 | kTypeNumbered;

// Gives the user nothing to decide, so the caller chooses whether to go on: Step 1 continues after
// its version notes but returns after refusing the open file as its own source.
void Say(const std::string& text, const char* caption = "") {
    CurrentReporter().Show(text, caption, MsgIcon::Warning, MsgButtons::Ok);
}

// Takes each byte as one Latin-1 character and stops at the first NUL. Names and values from data
// sets come through here; file names go through fromStdString instead, which reads UTF-8.
QString Latin(const std::string& s) {
    return QString::fromLatin1(s.c_str());
}

// The variable names of a file as the Choose buttons show them.
std::string NameOf(DataSetFile& f, int v) {
    std::string name;
    // A number of 0 or less gives an empty name, so a file without such a variable shows a blank
    // label.
    if (v > 0) GetVarName(f, v, name);
    return name;
}

// Match Case ID: the unmatched value and the other file's values not matched yet.
int RunMatchCaseId(const std::string& value, const MatchColumn& other, QWidget* parent) {
    // Modal question for one value. Gives back the case number picked from the other file, counted
    // from 1, or 0 when the user chooses Don't Match or closes the dialog.
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Match Case ID"));
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(
        PageText(CFormat("The case ID  %s  could not be matched automatically.  If there is a case ID "
                     "that matches it, select the case with the arrow button then click OK.  If no "
                     "match exists, select the Don't Match button instead.",
                     value.c_str())
                 .c_str(),
             &dlg, 1194));
    layout->addWidget(PageText(value.c_str(), &dlg, 1260));
    layout->addWidget(PageText("Unmatched Case IDs", &dlg, 1011));
    auto* list = new QListWidget(&dlg);
    SetControlId(list, 1012);
    // For a kind below 5 the list stays empty. MatchRemainingCases asks only when the source
    // column's kind is above 6.
    if (other.info.kind >= 5)
        for (int k = 1; k <= other.count; ++k)
            if (!other.Matched(k)) {
                auto* item = new QListWidgetItem(Latin(other.Text(k)), list);
                // The case number travels with the item because rows and cases drift apart once
                // matched cases are skipped: with cases 1 and 3 left, the second row has to give
                // 3, not 2.
                item->setData(Qt::UserRole, k);
            }
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    QPushButton* arrow = PageButton("->", 1028, &dlg);
    auto* chosenText = new QLineEdit(&dlg);
    chosenText->setReadOnly(true);
    SetControlId(chosenText, 1016);
    row->addWidget(PageText("Match Selected:", &dlg, 1015));
    row->addWidget(arrow);
    row->addWidget(chosenText);
    layout->addLayout(row);
    layout->addWidget(PageText("To Match Case ID:", &dlg));
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = PageButton("OK", kIdOk, &dlg);
    QPushButton* none = PageButton("Don't Match", kIdCancel, &dlg);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(none);
    layout->addLayout(buttons);
    int chosen = 0;
    // The answer is what was taken over with the arrow or a double click, not what is highlighted.
    // Moving the highlight afterwards changes nothing until it is taken again.
    auto take = [&] {
        if (!list->currentItem()) return;
        chosen = list->currentItem()->data(Qt::UserRole).toInt();
        chosenText->setText(list->currentItem()->text());
    };
    QObject::connect(arrow, &QPushButton::clicked, &dlg, take);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, take);
    QObject::connect(ok, &QPushButton::clicked, &dlg, [&] {
        // Case numbers start at 1, so 0 can stand for nothing taken yet. The dialog stays open
        // then; leaving without a match has its own button.
        if (chosen == 0) {
            Say("Please select a matching case or press the Don't Match button.", "No Match");
            return;
        }
        dlg.accept();
    });
    QObject::connect(none, &QPushButton::clicked, &dlg, &QDialog::reject);
    // A case that was taken counts only if OK closed the dialog; after Don't Match the value in
    // chosen is ignored.
    return RunModal(dlg) == QDialog::Accepted ? chosen : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The wizard.

MoveWizard::MoveWizard(CTabulorDoc& doc, ProgressSink& progress, QWidget* parent)
    : WizardSheet(QStringLiteral("Move Variables"), parent), doc_(doc), progress_(progress) {
    // The engine writes straight into the document's data set, so the document has to outlive the
    // wizard.
    engine_.destination = &doc.dataSet;
    // A survey's pictures live in its survey folder.
    if (const std::string survey = SurveyFolderOf(doc); !survey.empty())
        engine_.graphicFolder = survey;
    else if (!doc.filePath.empty())
        engine_.graphicFolder = doc.filePath.parent_path();
    engine_.askGraphic = GraphicNameAsker(this);
    // The pages reach their sub-dialogs through these callables and read giving up from a neutral
    // value: an empty path here, and 0 from chooseVariable and chooseCase. A replacement has to
    // keep to that.
    chooseFile = [this] {
        // The dialog starts beside the open document, or in the general data folder while the
        // document has no path yet.
        const fs::path folder =
            doc_.filePath.empty() ? doc_.dataFolder : doc_.filePath.parent_path();
        tbFileOpen dialog(this, QStringLiteral("Open"), QString::fromStdString(folder.string()),
                          QStringLiteral("Tabulor data sets (.tb3, .tb4) (*.tb3 *.tb4)"));
        dialog.SetDocument(&doc_);
        if (RunModal(dialog) != QDialog::Accepted) return fs::path();
        const auto paths = dialog.SelectedPaths();
        return paths.empty() ? fs::path() : paths.front();
    };
    chooseVariable = [this](DataSetFile& f, const std::string& title) {
        SelectVariableDlg dialog(title, f, kSelectAny, this);
        return RunModal(dialog) == QDialog::Accepted ? dialog.chosenVariable : 0;
    };
    chooseCase = [this](const std::string& value, const MatchColumn& other) {
        return RunMatchCaseId(value, other, this);
    };
    // Called by the engine in the middle of a copy. Closing the dialog stops the whole copy, which
    // differs from Drop, where just this variable is left out. The engine's name is overwritten
    // for Rename alone, so the other answers leave it as it was.
    engine_.resolveDuplicate = [this](int existing, std::string& name) {
        DuplicateNameDlg dialog(Destination(), existing, name, this);
        if (RunModal(dialog) != QDialog::Accepted) return DuplicateChoice::CancelCopy;
        if (dialog.Choice() == DuplicateChoice::Rename) name = dialog.Name();
        return dialog.Choice();
    };
    // The selection block reads the engine's source and keeps its result in the wizard's numbers
    // vector. Entries start at index 1, and numbersCount tells how many are in use, so readers
    // skip element 0.
    sourceBlock.dataSet = &engine_.source;
    sourceBlock.document = &doc;
    sourceBlock.numbersMode = 1;
    sourceBlock.numbers = &numbers;
    sourceBlock.mainLimit = kMaxChosen;
    // The order of the pages is the order of the work: Step 2 and Step 3 read the source that Step
    // 1 opened, and the last page runs the engine on what all three left in it.
    AddPage(new MovePage0(*this));
    AddPage(new MovePage1(*this));
    AddPage(new MovePage2(*this));
    AddPage(new MovePage3(*this));
    resize(600, 460);
}

MoveWizard::~MoveWizard() = default;

// The same object that the engine's destination points to, so what the pages show and check is
// what the copy will change.
DataSetFile& MoveWizard::Destination() const {
    return doc_.dataSet;
}

// ---------------------------------------------------------------------------------------
// Step 1: the source file.

MovePage0::MovePage0(MoveWizard& wizard)
    : WizardPage(393, QStringLiteral("COPY VARIABLES:  Step 1")), wizard_(wizard) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(PageText("Select the file to copy variables FROM (the \"Source File\"):", this), 0,
                    0, 1, 2);
    QPushButton* choose = PageButton("Choose Source File", 1403, this);
    grid->addWidget(choose, 1, 0);
    const char* labels[] = {
        "File Name:", "Number of Cases:", "Case Name Variable:", "Map Attached to File:"};
    const int sourceIds[] = {1404, 1411, 1412, 1410};
    const int destinationIds[] = {1406, 1407, 1408, 1409};
    // One index ties a label to its source and destination field: case name is 2 in the labels, in
    // both id tables and in both label arrays. The source takes rows 2 to 5, the heading row 6,
    // the destination rows 7 to 10.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(PageText(labels[i], this), 2 + i, 0);
        source_[i] = PageText("", this, sourceIds[i]);
        grid->addWidget(source_[i], 2 + i, 1);
    }
    grid->addWidget(PageText("Variables are copied TO the file currently open  (\"Destination "
                         "File\"):",
                         this),
                    6, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(PageText(labels[i], this), 7 + i, 0);
        destination_[i] = PageText("", this, destinationIds[i]);
        grid->addWidget(destination_[i], 7 + i, 1);
    }
    notes_ = PageText("", this, 1194);
    grid->addWidget(notes_, 11, 0, 1, 2);
    grid->setRowStretch(12, 1);
    connect(choose, &QPushButton::clicked, this, &MovePage0::ChooseSource);
}

void MovePage0::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
    DataSetFile& d = wizard_.Destination();
    destination_[0]->setText(
        QString::fromStdString(wizard_.Document().ShownName()));
    destination_[1]->setText(QString::number(d.header.NumCases()));
    destination_[2]->setText(Latin(CaseNameOf(d)));
    destination_[3]->setText(Latin(MapNameOf(d)));
    // Coming back to this page, even without choosing another file, makes Step 2 drop its choices
    // and work out its defaults again.
    wizard_.Engine().mode = CopyMode::None;
}

void MovePage0::ChooseSource() {
    const fs::path path = wizard_.chooseFile();
    if (path.empty()) return;
    DataSetFile& d = wizard_.Destination();
    // Copying a file into itself would read and change the same data. Two paths are compared
    // because the data set carries a path of its own beside the document's, and a match with
    // either one refuses the choice.
    if (SamePathIgnoringCase(path, d.sourcePath) ||
        SamePathIgnoringCase(path, wizard_.Document().filePath)) {
        Say(movewiz::kItself, movewiz::kItselfCaption);
        return;
    }
    DataSetFile& s = wizard_.Engine().source;
    // Checked as File > Open checks a data set before any page reads it; a refused source
    // leaves none chosen.
    if (std::string problem = OpenSourceDataSet(path, s); !problem.empty()) {
        ReportMessage(SourceRefusedText(path, problem));
        // The fields may still describe a file chosen earlier, which is no longer the source.
        for (QLabel* label : source_) label->clear();
        notes_->clear();
        return;
    }
    // The two notes about answers depend on which side of version 104 the files lie. From 104 into
    // 103 the first is shown, from 103 into 104 the second, and two files on the same side bring
    // neither. A version 3 source going into a 104 file brings the second and later the message
    // for versions below 4 as well.
    const int sv = s.header.Version(), dv = d.header.Version();
    if (sv == 104 && dv < 104) Say(movewiz::kAnswersAsNumbers);
    if (sv < 104 && dv == 104) Say(movewiz::kAddAnswers);
    // Kept on the wizard because the last page shows it again; it is the bare file name without
    // its folder.
    wizard_.sourceName = path.filename().string();
    source_[0]->setText(QString::fromStdString(wizard_.sourceName));
    source_[1]->setText(QString::number(s.header.NumCases()));
    source_[2]->setText(Latin(CaseNameOf(s)));
    source_[3]->setText(Latin(MapNameOf(s)));
    if (sv < 4) Say(movewiz::kTb3Message);
    notes_->setText(Latin(SourceNotes(sv, s.header.NumCases(), d.header.NumCases())));
}

int MovePage0::OnWizardNext() {
    // The pages' convention for Next: -1 keeps the user here, 0 lets the wizard go on.
    if (!wizard_.Engine().source.open) {
        Say(movewiz::kChooseSource, kAppCaption);
        return -1;
    }
    wizard_.Engine().mode = CopyMode::None;
    // Variable numbers chosen for an earlier source mean nothing in this one, so Step 3 has to
    // refill its list and clear the selection.
    wizard_.selectionFresh = true;
    // Recorded before the copy starts, since the first definition added would make the count
    // nonzero.
    wizard_.Engine().destinationEmpty = wizard_.Destination().header.NumVars() == 0;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Step 2: which destination case each source case goes to.

MovePage1::MovePage1(MoveWizard& wizard)
    : WizardPage(406, QStringLiteral("COPY VARIABLES:  Step 2")), wizard_(wizard) {
    auto* grid = new QGridLayout(this);
    modes_ = new QButtonGroup(this);
    // The id serves both as control id and as id in the button group, so checkedId() gives 1161 to
    // 1164 directly and OnWizardNext can branch on it.
    auto radio = [&](const char* text, int id) {
        auto* r = new QRadioButton(QString::fromLatin1(text), this);
        SetControlId(r, id);
        modes_->addButton(r, id);
        return r;
    };
    grid->addWidget(PageText("STANDARD COPY   Both files have cases in the same order", this), 0, 0, 1,
                    3);
    grid->addWidget(radio("Standard Copy using Case Names", 1161), 1, 0, 1, 2);
    caseNames_ = PageText("Both files have Case Name variables selected.", this, 1260);
    grid->addWidget(caseNames_, 1, 2);
    grid->addWidget(radio("Standard Copy without Case Names", 1162), 2, 0, 1, 3);
    grid->addWidget(PageText("ADVANCED COPY   Adjust order based on the values of a particular "
                         "variable in the Source file.",
                         this),
                    3, 0, 1, 3);
    grid->addWidget(radio("Order Cases by Source Variable", 1163), 4, 0);
    QPushButton* order = PageButton("Choose", 1412, this);
    grid->addWidget(order, 4, 1);
    orderName_ = PageText("", this, 1404);
    grid->addWidget(PageText("Order Variable:", this), 5, 0);
    grid->addWidget(orderName_, 5, 1);
    // The sort direction has a button group of its own. In one group with the modes, picking a
    // direction would uncheck the chosen way of copying.
    auto* sort = new QButtonGroup(this);
    highToLow_ = new QRadioButton(QStringLiteral("Sort High to Low (10, 9, 8, ... 1)"), this);
    lowToHigh_ = new QRadioButton(QStringLiteral("Low to High (1, 2, 3, ... 10)"), this);
    SetControlId(highToLow_, 1165);
    SetControlId(lowToHigh_, 1166);
    sort->addButton(highToLow_);
    sort->addButton(lowToHigh_);
    grid->addWidget(highToLow_, 6, 1);
    grid->addWidget(lowToHigh_, 6, 2);
    grid->addWidget(PageText("Adjust order by matching the values of cases of a variable in the "
                         "Source file against values of a similar variable in the Destination "
                         "file.  Values can be alpha, date, numeric.",
                         this),
                    7, 0, 1, 3);
    grid->addWidget(radio("Order Cases by Matching", 1164), 8, 0);
    QPushButton* sourceMatch = PageButton("Choose", 1414, this);
    QPushButton* destinationMatch = PageButton("Choose", 1416, this);
    sourceName_ = PageText("", this, 1413);
    destinationName_ = PageText("", this, 1415);
    grid->addWidget(PageText("Source File:", this), 9, 0);
    grid->addWidget(sourceMatch, 9, 1);
    grid->addWidget(sourceName_, 9, 2);
    grid->addWidget(PageText("Destination File:", this), 10, 0);
    grid->addWidget(destinationMatch, 10, 1);
    grid->addWidget(destinationName_, 10, 2);
    grid->setRowStretch(11, 1);
    // Another way of lining up the cases is worked out anew at Next.
    connect(modes_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) built_ = false;
    });
    connect(order, &QPushButton::clicked, this, &MovePage1::ChooseOrder);
    connect(sourceMatch, &QPushButton::clicked, this, &MovePage1::ChooseSourceMatch);
    connect(destinationMatch, &QPushButton::clicked, this, &MovePage1::ChooseDestinationMatch);
}

// Forgets what belonged to the previous source. A variable number or a pairing that survived would
// be applied to cases of another file, and built_ left true would let Next pass with the old case
// map.
void MovePage1::Reset() {
    orderVar_ = sourceMatch_ = destinationMatch_ = 0;
    matched_ = compatible_ = built_ = false;
    match_ = CaseMatch{};
    orderName_->clear();
    sourceName_->clear();
    destinationName_->clear();
}

void MovePage1::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    MoveSheet& engine = wizard_.Engine();
    // Any other mode means that the user is returning from Step 3, or from a Next that was
    // stopped, with the same source; the choices made here are then kept.
    if (engine.mode != CopyMode::None) return;
    Reset();
    engine.mode = CopyMode::Standard;
    int checked = 1162;
    DataSetFile& s = engine.source;
    DataSetFile& d = wizard_.Destination();
    // The match is tried last because it shows a message when it fails. A file that has no case
    // name variable simply starts with 1162, without a warning.
    if (s.header.CaseNameVar() > 0 && d.header.CaseNameVar() > 0 && MatchCaseNames()) {
        engine.mode = CopyMode::Matched;
        checked = 1161;
    }
    // This choice can be picked only when the match above succeeded, because Next handles it in
    // the same branch as 1164 and relies on the pair of variables that MatchCaseNames left behind.
    modes_->button(1161)->setEnabled(checked == 1161);
    // The note says both files have case names: it shows only when that holds (and their
    // values match), never greyed beside a file that has none.
    caseNames_->setEnabled(checked == 1161);
    caseNames_->setVisible(checked == 1161);
    modes_->button(checked)->setChecked(true);
    lowToHigh_->setChecked(true);
}

// Tries the two case name variables as the matching pair. On success they stay chosen and their
// names appear under Order Cases by Matching, so that option is already filled in too.
bool MovePage1::MatchCaseNames() {
    MoveSheet& engine = wizard_.Engine();
    sourceMatch_ = engine.source.header.CaseNameVar();
    destinationMatch_ = wizard_.Destination().header.CaseNameVar();
    VarInfo s, d;
    // A pair of different kinds is not compared (one column would be read as another).
    const bool sameKinds = GetVarInfo(engine.source, s, sourceMatch_) == 0 &&
                           GetVarInfo(wizard_.Destination(), d, destinationMatch_) == 0 &&
                           CheckMatchTypes(s, d, false);
    if (sameKinds && MatchCurrentPair()) {
        sourceName_->setText(Latin(NameOf(engine.source, sourceMatch_)));
        destinationName_->setText(Latin(NameOf(wizard_.Destination(), destinationMatch_)));
        compatible_ = true;
        return true;
    }
    Say("Unable to match enough of the values in the Case Name variables of the two files to "
        "allow Standard Copy using Case Names.  To use the Adjust Order by Matching option you "
        "could create numeric variables for matching in the files.",
        "Cases Values Differ");
    // The failed pair is withdrawn. If the user then picks Order Cases by Matching, Next asks for
    // variables instead of trying these again.
    sourceMatch_ = destinationMatch_ = 0;
    compatible_ = false;
    return false;
}

// Reads both columns and pairs their values into match_. The outcome is remembered in matched_, so
// that Next does not repeat the work for a pair that has already been matched.
bool MovePage1::MatchCurrentPair() {
    matched_ = MatchFilesByValues(wizard_.Engine().source, sourceMatch_, wizard_.Destination(),
                                  destinationMatch_, sourceColumn_, destinationColumn_, match_);
    return matched_;
}

void MovePage1::MatchRemainingCases() {
    const int n = sourceColumn_.count, m = destinationColumn_.count, c = match_.matched;
    // Once either file has no case left over, there is nothing to pair. With 10 source cases, 8
    // destination cases and 8 matches, the 2 source cases still open have no possible partner.
    if (c == n || c == m) return;
    if (sourceColumn_.info.kind <= 6) {
        Say(UnmatchedCasesNote(n, m, c), alignmsg::kUnmatchedCaption);
        return;
    }
    // Texts and dates: the user pairs what is left, walking the file with fewer cases.
    const bool walkDestination = m < n;
    // With 10 source cases, 8 destination cases and 6 matches, walking the destination asks 2
    // questions, while walking the source would ask 4.
    MatchColumn& walked = walkDestination ? destinationColumn_ : sourceColumn_;
    MatchColumn& other = walkDestination ? sourceColumn_ : destinationColumn_;
    for (int k = 1; k <= walked.count; ++k) {
        if (walked.Matched(k)) continue;
        const int x = wizard_.chooseCase(walked.Text(k), other);
        // The user found no partner for this value; it stays unmatched and the walk goes on to the
        // next.
        if (x <= 0) continue;
        // Takes the case out of the list offered for the following values, so that it can't be
        // given away twice.
        other.MarkMatched(x);
        // The match is indexed by source case and holds the destination case, whichever file is
        // walked. Destination case 4 paired with source case 7 is stored as match[7] = 4; walking
        // the source, case 4 paired with 7 is match[4] = 7.
        if (walkDestination)
            match_.match[static_cast<std::size_t>(x)] = k;
        else
            match_.match[static_cast<std::size_t>(k)] = x;
    }
}

void MovePage1::ChooseOrder() {
    DataSetFile& s = wizard_.Engine().source;
    if (s.header.NumCases() <= 0) {
        Say("Source file has no cases, so there are no case values to order by.", "No Source Data");
        return;
    }
    const int v = wizard_.chooseVariable(s, "Source File Case Order Variable");
    VarInfo info;
    // After a cancelled choice or an unreadable definition the earlier order variable and its
    // label stay in force.
    if (v <= 0 || GetVarInfo(s, info, v) != 0) return;
    if (info.kind == static_cast<int>(StorageKind::OpenText)) {
        Say(alignmsg::kOpenEnded, alignmsg::kOpenEndedCaption);
        return;
    }
    orderVar_ = v;
    orderName_->setText(Latin(NameOf(s, v)));
    built_ = false;
    // Choosing a variable also selects the option it belongs to, so that the choice is not ignored
    // at Next.
    modes_->button(1163)->setChecked(true);
}

// Serves both Choose buttons of the matching option. A refusal or cancellation gives false and
// leaves the earlier variable of that side as it was.
bool MovePage1::ChooseMatch(bool inSource) {
    DataSetFile& f = inSource ? wizard_.Engine().source : wizard_.Destination();
    if (f.header.NumCases() <= 0) {
        if (inSource)
            Say("Source file has no cases, so there are no case values to match with.",
                "No Source Data");
        else
            Say("Destination file has no cases, so there are no case values to match with.",
                "No Destination Data");
        return false;
    }
    const int v = wizard_.chooseVariable(f, inSource ? "Source File Case Matching Variable"
                                                     : "Destination File Case Matching Variable");
    VarInfo info;
    if (v <= 0 || GetVarInfo(f, info, v) != 0) return false;
    if (info.kind == static_cast<int>(StorageKind::OpenText)) {
        Say(alignmsg::kOpenEnded, alignmsg::kOpenEndedCaption);
        return false;
    }
    (inSource ? sourceMatch_ : destinationMatch_) = v;
    (inSource ? sourceName_ : destinationName_)->setText(Latin(NameOf(f, v)));
    // Types can be compared only when both sides are known; until then Next stops at the missing
    // side before it looks at compatible_. A pair that does not agree is kept, so the user can
    // correct one side without choosing the other again.
    if (sourceMatch_ > 0 && destinationMatch_ > 0) {
        VarInfo s, d;
        GetVarInfo(wizard_.Engine().source, s, sourceMatch_);
        GetVarInfo(wizard_.Destination(), d, destinationMatch_);
        compatible_ = CheckMatchTypes(s, d, true);
    }
    // The columns and pairs in memory belong to the former pair of variables, so Next has to read
    // and match again.
    matched_ = false;
    // Needed beside the toggle handler: setChecked on a button that is already checked sends no
    // signal, and a new variable under the same option would otherwise keep the old case map.
    built_ = false;
    modes_->button(1164)->setChecked(true);
    return true;
}

void MovePage1::ChooseSourceMatch() {
    ChooseMatch(true);
}
void MovePage1::ChooseDestinationMatch() {
    ChooseMatch(false);
}

int MovePage1::OnWizardNext() {
    MoveSheet& engine = wizard_.Engine();
    const int a = modes_->checkedId();
    // Returning here and pressing Next unchanged keeps the map and spares the user the same
    // questions. Ordering by a variable is always worked out again, because changing the sort
    // direction does not clear built_.
    if (built_ && a != 1163) return 0;
    // A note from an earlier matched attempt must not appear at the end of a copy that lines up
    // its cases in another way.
    engine.unpairedNote.clear();
    DataSetFile& s = engine.source;
    DataSetFile& d = wizard_.Destination();
    const int n = s.header.NumCases(), m = d.header.NumCases();
    std::vector<std::int32_t> match;
    // With no source cases, or a destination that has variables but no cases, the selected option
    // is set aside for a plain copy. A destination without variables goes on to the options: 50
    // source cases can still be ordered on their way into an empty file.
    if (n <= 0 || (m <= 0 && d.header.NumVars() > 0)) {
        engine.mode = CopyMode::Standard;
    } else if (a == 1162) {
        engine.mode = CopyMode::Standard;
    } else if (a == 1163) {
        engine.mode = CopyMode::Ordered;
        if (orderVar_ == 0) {
            Say("You must use the [Choose] button to select an order variable.",
                "No Order Variable");
            return -1;
        }
        VarInfo info;
        MatchColumn column;
        if (GetVarInfo(s, info, orderVar_) != 0 || !column.Read(s, info)) return -1;
        match = OrderByColumn(column, highToLow_->isChecked());
    } else {
        // Reached for 1161 and 1164 alike. For the case names the pair was set and matched when
        // the page opened, so the checks below pass and the values are not read a second time on
        // the first Next.
        engine.mode = CopyMode::Matched;
        if (sourceMatch_ == 0) {
            Say("You must use the [Choose] button to select a Source file variable for "
                "matching.",
                "No Source Variable");
            return -1;
        }
        if (destinationMatch_ == 0) {
            Say("You must use the [Choose] button to select a Destination file variable for "
                "matching.",
                "No Destination Variable");
            return -1;
        }
        if (!compatible_) {
            Say("Source and Destination matching variables are different types.  You must "
                "change one of the variables to make the types match.",
                alignmsg::kDifferentTypesCaption);
            return -1;
        }
        if (!matched_ && !MatchCurrentPair()) {
            Say("Unable to match the case values between the two files.  You need to choose "
                "different variable(s) or [Cancel] and create an order variable in the source "
                "file before moving variables.",
                "Can't Match Values");
            return -1;
        }
        // Blanks and missing values pair like any value: said, so that the user can check
        // those cases or choose another way.
        const std::string note = PairedByNothingNote(
            match_, sourceColumn_.IsText(), NameOf(s, sourceMatch_), NameOf(d, destinationMatch_));
        if (!note.empty() &&
            !CurrentReporter().AskOkCancel(note, alignmsg::kPairedByNothingCaption))
            return -1;
        // A repeated name pairs in file order: said before the pairs are used, as blanks are.
        const std::string repeated = RepeatedValuesNote(
            match_, sourceColumn_.IsText(), NameOf(s, sourceMatch_), NameOf(d, destinationMatch_));
        if (!repeated.empty() &&
            !CurrentReporter().AskOkCancel(repeated, alignmsg::kRepeatedCaption))
            return -1;
        // The pairs added by hand go into match_, so this has to come before the copy into match
        // and before the note on unpaired cases is composed.
        if (!match_.all) MatchRemainingCases();
        match = match_.match;
        // The destination cases left without a partner, named when the copy is done.
        engine.unpairedNote =
            UnpairedNoteOf(match_, destinationColumn_, d, NameOf(d, destinationMatch_));
    }
    // The destination's case order: its cases, or as many of its slots as the source fills.
    const int take = m > 0 ? m : std::min(n, d.header.CaseCapacity());
    std::vector<float> order;
    // An empty destination with room for 100 cases and a source of 120 gives a take of 100; 120
    // source cases into 80 existing ones give 80. When take is 0 there is nothing to read and
    // order stays empty.
    if (take > 0 && !ReadCaseOrder(d, 1, take, order)) return -1;
    // For a standard copy match is still empty here, because it is filled only by the ordering and
    // matching branches.
    engine.caseMap = BuildCaseMap(engine.mode, n, m, order, match);
    // Pairs made by hand have altered match_ and the marks in the columns. If the map must be
    // built again, matching starts over from the values instead of continuing from that state.
    matched_ = false;
    match_.all = false;
    built_ = true;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Step 3: the variables.

MovePage2::MovePage2(MoveWizard& wizard)
    : WizardPage(407, QStringLiteral("COPY VARIABLES: Step 3")), wizard_(wizard) {
    auto* grid = new QGridLayout(this);
    caption_ = PageText("Variable List", this, 1011);
    grid->addWidget(caption_, 0, 0);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetControlId(list_, kListId);
    grid->addWidget(list_, 1, 0, 4, 1);
    auto* searchRow = new QHBoxLayout;
    QPushButton* search = PageButton("Search", 1013, this);
    QPushButton* full = PageButton("Full List", 1014, this);
    searchRow->addWidget(search);
    searchRow->addWidget(full);
    grid->addLayout(searchRow, 5, 0);
    grid->addWidget(PageText("Select Variables to be Copied:", this, 1017), 0, 1, 1, 2);
    QPushButton* arrow = PageButton("->", 1028, this);
    grid->addWidget(arrow, 1, 1);
    chosen_ = new VarListCombo(this);
    SetControlId(chosen_, 1022);
    // An empty list would size the box to a few letters: room for the longest names.
    chosen_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chosen_->setMinimumContentsLength(24);
    grid->addWidget(chosen_, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    QPushButton* clear = PageButton("Clear &All", 1042, this);
    grid->addWidget(clear, 2, 2);
    numbers_ = new QLineEdit(this);
    SetControlId(numbers_, kNumbersId);
    grid->addWidget(numbers_, 3, 1, 1, 2);
    grid->addWidget(PageText("Variable Description", this, 1026), 6, 0, 1, 3);
    description_ = new QPlainTextEdit(this);
    description_->setReadOnly(true);
    SetControlId(description_, 1027);
    grid->addWidget(description_, 7, 0, 1, 3);
    // These adapters let the selection block work with the widgets. The page owns them and the
    // block gets plain pointers in OnSetActive, so they have to live as long as the block may use
    // them.
    listControl_ = std::make_unique<ListWidgetControl>(list_);
    descriptionControl_ = std::make_unique<DescriptionText>(description_);
    captionControl_ = std::make_unique<LabelText>(caption_);
    chosen_->kind = kRoleNumbers;
    chosen_->roleName = "Variable";
    chosen_->block = &wizard_.sourceBlock;
    // Repeats the id given to the arrow button above; the two have to change together.
    chosen_->arrowId = 1028;
    chosen_->fieldNumber = 1;
    connect(arrow, &QPushButton::clicked, this, &MovePage2::AddHighlighted);
    connect(list_, &QListWidget::itemDoubleClicked, this, &MovePage2::AddHighlighted);
    connect(list_, &QListWidget::currentRowChanged, this,
            [this] { wizard_.sourceBlock.OnListSelChange(); });
    connect(clear, &QPushButton::clicked, this, &MovePage2::ClearAll);
    // textEdited reports typing and not setText, so the text that ShowSelectedVariables writes
    // does not return as a new selection.
    connect(numbers_, &QLineEdit::textEdited, this, &MovePage2::OnNumbersEdited);
    connect(search, &QPushButton::clicked, this, [this, search, full] {
        RunVarSearch(wizard_.sourceBlock, captionControl_.get(), this);
        full->setEnabled(wizard_.sourceBlock.searchActive != 0);
        search->setEnabled(true);
    });
    connect(full, &QPushButton::clicked, this, [this, full] {
        wizard_.sourceBlock.ShowFullList(captionControl_.get());
        full->setEnabled(false);
    });
    full->setEnabled(false);
}

MovePage2::~MovePage2() = default;

void MovePage2::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    VarSelection& block = wizard_.sourceBlock;
    // True after Next on Step 1. Coming back from the last page finds it false and keeps the list
    // and the chosen variables.
    if (wizard_.selectionFresh) {
        block.listBox = listControl_.get();
        block.descriptionBox = descriptionControl_.get();
        block.listCaption = captionControl_.get();
        block.searchActive = 0;
        block.shownCount = -1;
        block.FillVariableList();
        ClearAll();
    }
    wizard_.selectionFresh = false;
    chosen_->setFocus(Qt::OtherFocusReason);
}

void MovePage2::AddHighlighted() {
    // Checked before adding, so a full list brings a message instead of silently ignoring the
    // highlighted variables.
    if (wizard_.sourceBlock.numbersCount >= kMaxChosen) {
        Say(movewiz::kTooMany, kAppCaption);
        return;
    }
    AddHighlightedToList(wizard_.sourceBlock, chosen_->Control());
    // The box of numbers is a second view of the chosen list. It is rewritten after adding from
    // the list, while OnNumbersEdited goes the other way and rebuilds the list from the box.
    ShowSelectedVariables();
}

void MovePage2::ClearAll() {
    ClearChosenList(wizard_.sourceBlock, chosen_->Control());
    rewriting_ = true;
    numbers_->clear();
    rewriting_ = false;
}

void MovePage2::ShowSelectedVariables() {
    const VarSelection& block = wizard_.sourceBlock;
    // Takes elements 1 to numbersCount: with a count of 3 and a vector starting 0, 4, 5, 9 the
    // text is made from 4, 5 and 9.
    std::vector<int> chosen(wizard_.numbers.begin() + 1,
                            wizard_.numbers.begin() + 1 + block.numbersCount);
    rewriting_ = true;
    numbers_->setText(Latin(FormatNumberRuns(chosen)));
    rewriting_ = false;
}

void MovePage2::OnNumbersEdited() {
    if (rewriting_) return;
    VarSelection& block = wizard_.sourceBlock;
    // Each edit rebuilds the list from nothing, so deleting a number in the box also removes its
    // variable.
    ClearChosenList(block, chosen_->Control());
    for (const int n : ExpandNumberList(numbers_->text().toStdString(), block.NumVars())) {
        // Worked out anew on each pass because the count grows. The search for duplicates thus
        // covers what has been accepted so far: 3, 5, 3 puts 3 in place 1 and 5 in place 2, and
        // skips the second 3.
        const auto end = wizard_.numbers.begin() + 1 + block.numbersCount;
        if (n <= 0 || block.numbersCount >= kMaxChosen ||
            std::find(wizard_.numbers.begin() + 1, end, n) != end)
            continue;
        // The count rises only when the variable was really added, so a refused one leaves no gap
        // and the next number takes its place.
        if (block.AddVariable(chosen_->Control(), n, block.numbersCount + 1, kAnyKindNumbered,
                              kMaxChosen))
            ++block.numbersCount;
    }
}

int MovePage2::OnWizardNext() {
    VarSelection& block = wizard_.sourceBlock;
    if (block.numbersCount <= 0) {
        Say(movewiz::kNoVariables, movewiz::kNoVariablesCaption);
        return -1;
    }
    MoveSheet& engine = wizard_.Engine();
    // Definitions are read afresh from the source at each Next. This drops variables from an
    // earlier visit and keeps the order in which they were chosen, which the engine's results per
    // variable follow.
    engine.chosen.clear();
    for (int k = 1; k <= block.numbersCount; ++k) {
        VarInfo info;
        if (GetVarInfo(engine.source, info, wizard_.numbers[static_cast<std::size_t>(k)]) == 0)
            engine.chosen.push_back(info);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Finish.

MovePage3::MovePage3(MoveWizard& wizard)
    : WizardPage(408, QStringLiteral("COPY VARIABLES:  FINISHED")), wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        PageText("The selected variables will now be copied from the Source File to "
             "the Destination File.",
             this));
    layout->addWidget(PageText("Source File  (Copy FROM):", this));
    from_ = PageText("", this, 1417);
    layout->addWidget(from_);
    layout->addWidget(PageText("Destination File  (Copy TO):", this));
    to_ = PageText("", this, 1418);
    layout->addWidget(to_);
    layout->addWidget(PageText(movewiz::kRecodeText, this, 1260));
    layout->addWidget(PageText("Should recode information be copied with the variables?", this));
    auto* group = new QButtonGroup(this);
    yes_ = new QRadioButton(QStringLiteral("Yes"), this);
    no_ = new QRadioButton(QStringLiteral("No"), this);
    // Step 2 uses 1161 and 1162 too, for its copy modes; the ids have to be read together with
    // their page.
    SetControlId(yes_, 1161);
    SetControlId(no_, 1162);
    group->addButton(yes_);
    group->addButton(no_);
    layout->addWidget(yes_);
    layout->addWidget(no_);
    tb3_ = PageText(movewiz::kTb3Recodes, this, 1194);
    layout->addWidget(tb3_);
    layout->addStretch(1);
}

void MovePage3::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
    from_->setText(
        QString::fromStdString(wizard_.sourceName) +
        Latin(CFormat("\r\n\r\nSelected %d variables to move.", wizard_.sourceBlock.numbersCount)));
    to_->setText(QString::fromStdString(wizard_.Document().ShownName()));
    const int sv = wizard_.Engine().source.header.Version();
    const int dv = wizard_.Destination().header.Version();
    // Recodes can be copied when the source version is 4 to 103 and the destination is at most
    // 103. From 103 into 103 Yes is enabled and preselected; a 104 on either side, or a version 3
    // source, leaves No, and the latter also shows the note on old files.
    const bool old = sv < 4, ordinary = sv <= 103 && dv <= 103;
    tb3_->setVisible(old);
    yes_->setEnabled(!old && ordinary);
    (!old && ordinary ? yes_ : no_)->setChecked(true);
}

bool MovePage3::OnWizardFinish() {
    // Has to be set before the copy starts, since the engine takes the choice from this field.
    wizard_.Engine().copyRecodes = yes_->isChecked();
    wizard_.Engine().CopyVariables(wizard_.Progress());
    // The wizard closes whatever the engine reports; a copy that was cancelled or failed does not
    // bring the user back to this page.
    return true;
}

// ---------------------------------------------------------------------------------------
// Duplicate Name.

DuplicateNameDlg::DuplicateNameDlg(DataSetFile& destination, int existing, const std::string& name,
                                   QWidget* parent)
    : QDialog(parent), destination_(destination), name_(name) {
    setWindowTitle(QStringLiteral("Duplicate Name"));
    auto* layout = new QVBoxLayout(this);
    // DuplicateNameText composes the message and also decides through this argument whether
    // replacing is possible, so it has to run before the Replace button is enabled or disabled
    // below.
    bool canReplace = true;
    layout->addWidget(
        PageText(DuplicateNameText(destination, existing, name, canReplace).c_str(), this, 1260));
    drop_ = new QRadioButton(QStringLiteral("Drop variable from list to be copied."), this);
    rename_ =
        new QRadioButton(QStringLiteral("Change name of copied variable to the following:"), this);
    replace_ = new QRadioButton(QStringLiteral("Replace the existing variable."), this);
    SetControlId(drop_, 1161);
    SetControlId(rename_, 1162);
    SetControlId(replace_, 1163);
    newName_ = new QLineEdit(this);
    newName_->setReadOnly(true);
    newName_->setMaxLength(10);
    SetControlId(newName_, 1067);
    layout->addWidget(drop_);
    layout->addWidget(rename_);
    layout->addWidget(newName_);
    layout->addWidget(replace_);
    replace_->setEnabled(canReplace);
    // Pressing OK without choosing leaves the existing destination variable untouched.
    drop_->setChecked(true);
    layout->addWidget(
        PageText("If you've selected the wrong set of variables, you can cancel the "
             "Copy Variables task and start over",
             this));
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = PageButton("OK", kIdOk, this);
    QPushButton* cancel = PageButton("Cancel Copy", kIdCancel, this);
    // Return in the name's box presses OK; on a focused button, that button.
    ok->setAutoDefault(true);
    cancel->setAutoDefault(true);
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &DuplicateNameDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The name can be typed only while Rename is selected, and choosing that option moves the
    // focus straight to the box.
    connect(rename_, &QRadioButton::toggled, this, [this](bool on) {
        newName_->setReadOnly(!on);
        if (on) newName_->setFocus(Qt::OtherFocusReason);
    });
}

// Turns the selected option into the answer that the wizard reads after the dialog closes. Each
// early return skips QDialog::accept, so the dialog stays open and the name can be corrected.
void DuplicateNameDlg::accept() {
    if (drop_->isChecked()) {
        choice_ = DuplicateChoice::Drop;
    } else if (replace_->isChecked()) {
        choice_ = DuplicateChoice::Replace;
    } else {
        const auto stored = StorableText(newName_->text(), newName_);
        if (!stored) return;
        const std::string& name = *stored;
        if (name.empty()) {
            Say(movewiz::kNeedName);
            return;
        }
        // Only 0 lets the name through. A positive result means that the destination has the name
        // already, and a negative one ends the attempt with no further message from here.
        const int found = ValidateVarName(destination_, name);
        if (found < 0) return;
        if (found > 0) {
            Say(movewiz::kNameTaken);
            return;
        }
        // Stored once all checks have passed, so Name() gives the new name only together with the
        // Rename answer.
        name_ = name;
        choice_ = DuplicateChoice::Rename;
    }
    QDialog::accept();
}

void InstallMoveDialogs(CMainFrame& frame, CTabulorDoc& doc) {
    CMainFrame* parent = &frame;
    CTabulorDoc* d = &doc;
    // The runner keeps plain pointers to the frame and the document, so both have to exist
    // whenever it is called. Each call builds a new wizard, and no source or selection carries
    // over from the last one.
    frame.SetDialogRunner(FrameDialog::MoveVariables, [parent, d] {
        MoveWizard wizard(*d, parent->Progress(), parent);
        return RunModal(wizard) == QDialog::Accepted ? 1 : 0;
    });
}

}  // namespace tb
