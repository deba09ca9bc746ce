/*
 * Shows one variable's codebook entry as text and a grid, and prints or saves the entries of a
 * chosen set of variables. The spin and the number box both end in OnSpin, which moves the task's
 * current variable and calls BuildEntry; that fills entry_, then the text, then the grid through
 * FillGrid. Printing with distributions uses the same entry_ and grid as the screen, so
 * PrintCodebook builds the current variable's entry again afterwards. The task's previousVariable
 * records what was last built, and OnUpdate skips the work while it equals currentVariable.
 */
#include "codebook/CodebookView.h"

#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

#include "codebook/CodebookPrintDlg.h"
#include "codebook/CodebookRules.h"
#include "codebook/CodebookSettingsDlg.h"
#include "codebook/CodebookTask.h"
#include "datastore/StoreCaseSource.h"
#include "grid/OutputGrid.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/DrawContext.h"
#include "platform/qt/PrintRun.h"
#include "platform/qt/PrintSetup.h"
#include "settings/ConfigRecord.h"
#include "settings/Folders.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/ModalRunner.h"
#include "survey/SurveySettings.h"

namespace tb {

namespace {
constexpr int kViewKind = 42;

// The result is a reference, so the defaults are static: they must outlive the call when the
// document has no config.
const CodebookSettings& SettingsOf(const CTabulorDoc& doc) {
    static const CodebookSettings defaults;
    return doc.config ? doc.config->codebook : defaults;
}

// Null when the document holds no survey settings or settings of another type; the pointer is
// handed to the builder as it is.
const SurveySettings* SurveyOf(const CTabulorDoc& doc) {
    return dynamic_cast<const SurveySettings*>(doc.surveySettings.get());
}
}  // namespace

CodebookView::CodebookView(CodebookTask& task, QWidget* parent)
    : tbTableView(task.Document(), &task, parent), task_(task) {
    CreateWithGrids(kViewKind);
    // Plain headings from the start, so every entry's table looks alike.
    if (firstGrid) firstGrid->SetPlainHeadings(1);
    taskTitle = "Codebook";
    runPrintDialog = [](CodebookPrintDlg& d) { return RunModal(d); };
    runSettingsDialog = [](CodebookSettingsDlg& d) { return RunModal(d); };
}

// Builds only for a positive variable number that differs from the last one built. Changed
// settings do not show up in this test, which is why OnSettings calls BuildEntry directly.
void CodebookView::OnUpdate() {
    taskTitle = "Codebook";
    if (task_.currentVariable > 0 && task_.currentVariable != task_.previousVariable) {
        BuildEntry(task_.currentVariable, false);
        task_.previousVariable = task_.currentVariable;
    }
    update();
}

// Source and builder are made anew on each call, so the entry reflects the data, setup and
// settings of that moment. Text and grid are both refilled from entry_ and must stay in step with
// it.
void CodebookView::BuildEntry(int v, bool printing) {
    CTabulorDoc& doc = Document();
    StoreCaseSource source(doc.dataSet);
    CodebookBuilder builder(doc.dataSet, source, task_.setup, SettingsOf(doc), SurveyOf(doc));
    builder.BuildEntry(v, printing, entry_);
    ClearText();
    AddText(entry_.text);
    FillGrid();
}

void CodebookView::FillGrid() {
    OutputGrid& g = *firstGrid;
    g.ClearCells();
    firstGridShown = entry_.hasGrid;
    g.setVisible(entry_.hasGrid != 0);
    // An entry without a table hides the grid and shrinks it to nothing, so no cells of the entry
    // before it remain.
    if (!entry_.hasGrid) {
        g.SetSize(0, 0);
        return;
    }
    const CodebookTable& t = entry_.table;
    g.SetFontSize(tableFontPoints);
    g.SetSize(t.cols, t.rows);
    g.SetPlainHeadings(1);
    // Index -1 addresses the headings: row -1 holds the column headings, column -1 the row
    // headings, and both together the corner.
    g.SetCellText(-1, -1, t.corner);
    for (int c = 0; c < t.cols; ++c)
        g.SetCellText(c, -1, t.colHeadings[static_cast<std::size_t>(c)]);
    for (int r = 0; r < t.rows; ++r) {
        g.SetCellText(-1, r, t.rowHeadings[static_cast<std::size_t>(r)]);
        for (int c = 0; c < t.cols; ++c) g.SetCellText(c, r, t.Cell(c, r));
    }
    g.ApplyFontAndAlignment();
    // Cell alignments come after ApplyFontAndAlignment so that they have the last word. The flags
    // lie row by row: with 3 columns, column 2 of row 1 is element 1 * 3 + 2 = 5.
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.cols; ++c)
            g.SetCellAlignment(
                c, r, t.cellLeft[static_cast<std::size_t>(r * t.cols + c)] ? 0 : gridalign::kRight);
    for (int c = 0; c < t.cols; ++c)
        if (t.colHeadingLeft[static_cast<std::size_t>(c)]) g.SetCellAlignment(c, -1, 0);
    // The row heading column gets a minimum width measured in digits: the digit count times the
    // width of an '8' in the table's font size.
    const QFontMetrics metrics(QFont(QStringLiteral("Arial"), tableFontPoints));
    g.FitColumns(-1, t.cols - 1, 0,
                 t.minRowHeadingDigits * metrics.horizontalAdvance(QLatin1Char('8')));
}

// The guard lets only the outermost call act. A call arriving while one is running raises it to 2,
// skips the work and returns 1; the outermost call returns 0, which lets the spin move.
int CodebookView::OnSpin(int position) {
    ++spinGuard_;
    if (spinGuard_ == 1) {
        task_.previousVariable = task_.currentVariable;
        // The inner max keeps the upper bound at 1 or more, as std::clamp needs bounds in order.
        // With 10 entries position 12 becomes 10; with none, every position becomes 1.
        const int p = std::clamp(position, 1, std::max(1, task_.entryCount));
        task_.spinPosition = p;
        task_.currentVariable = task_.VariableAt(p);
        if (task_.currentVariable != task_.previousVariable) {
            // Frame, bar and box may each be absent; the entry is built all the same.
            if (CMainFrame* frame = CMainFrame::Instance())
                if (DialogBar* bar = frame->DialogBarByTemplate(kCodebookBar))
                    if (auto* edit = qobject_cast<QLineEdit*>(bar->Control(kIdCodebookNumber)))
                        edit->setText(
                            QString::fromStdString(CFormat("%1d", task_.currentVariable)));
            BuildEntry(task_.currentVariable, false);
            task_.previousVariable = task_.currentVariable;
            update();
        }
    }
    return --spinGuard_;
}

// Edit changes of the number box count only with the value kCodebookNumberTyped; others are
// ignored here.
void CodebookView::OnBarNotify(int controlId, BarNotify code, int value) {
    if (controlId == kIdCodebookSpin && code == BarNotify::SpinChanged) OnSpin(value);
    if (controlId == kIdCodebookNumber && code == BarNotify::EditChanged &&
        value == kCodebookNumberTyped)
        OnNumberTyped();
}

void CodebookView::OnNumberTyped() {
    CMainFrame* frame = CMainFrame::Instance();
    DialogBar* bar = frame ? frame->DialogBarByTemplate(kCodebookBar) : nullptr;
    auto* edit = bar ? qobject_cast<QLineEdit*>(bar->Control(kIdCodebookNumber)) : nullptr;
    auto* spin = bar ? qobject_cast<QSpinBox*>(bar->Control(kIdCodebookSpin)) : nullptr;
    if (!edit) return;
    // The typed text is turned into a spin position, not used as a variable number directly,
    // because a list in use can order the variables differently. Position 0 means the text was
    // refused.
    const CodebookJump jump =
        CodebookPositionOfTyped(edit->text().toStdString(), task_.ListEntries(),
                                task_.listInUse != 0, Document().dataSet.header.NumVars());
    if (jump.position == 0) {
        edit->setText(QString::fromStdString(CFormat("%1d", task_.currentVariable)));
        ReportMessage(jump.message, kCodebookCaption);
        return;
    }
    // The blocker keeps setValue from signalling the change, so the jump is handled once, by the
    // direct call below, which also works without a spin control.
    if (spin) {
        const QSignalBlocker block(spin);
        spin->setValue(jump.position);
    }
    OnSpin(jump.position);
}

void CodebookView::OnSettings() {
    CTabulorDoc& doc = Document();
    if (!doc.config) return;
    CodebookSettingsDlg dlg(doc.config->codebook, doc.dataSet.header.Version(), this);
    runSettingsDialog(dlg);
    if (dlg.changed) {
        BuildEntry(task_.currentVariable, false);
        update();
    }
}

void CodebookView::OnFilePrint() {
    CTabulorDoc& doc = Document();
    const std::string folder = (UserFolder() / "Data").string();
    CodebookPrintDlg dlg(doc.dataSet.header.NumVars(), task_.listInUse != 0, folder, this);
    if (runPrintDialog(dlg) != QDialog::Accepted) return;
    std::vector<int> variables;
    // Choice 1 takes the variable shown, choice 2 the task's list over all its positions, and any
    // other choice the dialog's range from first to last.
    if (dlg.choice == 1)
        variables = {task_.currentVariable};
    else if (dlg.choice == 2)
        variables = CodebookRunVariables(true, task_.ListEntries(), 1, task_.entryCount);
    else
        variables = CodebookRunVariables(false, {}, dlg.first, dlg.last);
    if (dlg.toDisk)
        SaveCodebook(variables, dlg.fileName);
    else
        PrintCodebook(variables);
}

bool CodebookView::SaveCodebook(const std::vector<int>& variables, const std::string& target) {
    CTabulorDoc& doc = Document();
    bool saved = false;
    {
        StoreCaseSource source(doc.dataSet);
        CodebookBuilder builder(doc.dataSet, source, task_.setup, SettingsOf(doc), SurveyOf(doc));
        // The whole text is built before the target is written, and the result tells only whether
        // that write succeeded.
        const std::string text = BuildCodebookFileText(builder, doc.dataSet, doc.ShownPath(),
                                                       variables, SettingsOf(doc));
        BuildEntry(task_.currentVariable, false);
        update();
        saved = SaveCodebookFile(target, text);
    }
    return saved;
}

// Prints either full entries with tables, kept together on a page where possible, or a plain
// listing when no distributions are wanted. The page header must be printed before the loop, since
// the loop measures from print.y.
bool CodebookView::PrintRunBody(PrintRun& run, const std::vector<int>& variables) {
    CTabulorDoc& doc = Document();
    const CodebookSettings& s = SettingsOf(doc);
    DrawContext& dc = run.Context();
    BeginPrintLayout(dc, dc.DeviceToLogical(run.PrintableArea()));
    BuildPrintHeader();
    PrintPageHeader(dc);
    printSteps.clear();
    StoreCaseSource source(doc.dataSet);
    CodebookBuilder builder(doc.dataSet, source, task_.setup, s, SurveyOf(doc));
    bool ok = true;
    // At least 1, because the line height divides the space left on the page below.
    const int line = std::max(1, printLineHeight);
    if (CodebookDistributionWanted(doc.dataSet, s)) {
        std::string header;
        builder.BuildHeaderText(header, true);
        if (!header.empty()) ok = PrintTextBlock(run, header + " \r\n \r\n");
        const float scale = PrintTableScale(tableFontPoints, doc.printingTextSize);
        for (std::size_t i = 0; ok && i < variables.size(); ++i) {
            const int v = variables[i];
            builder.BuildEntry(v, true, entry_);
            ClearText();
            AddText(entry_.text);
            FillGrid();
            const int needed = CodebookLinesNeeded(entry_.text.size(), i == 0, entry_.table.rows,
                                                   entry_.hasGrid != 0);
            // Whole lines only: 270 units left at a line height of 40 give 6 lines, so an entry
            // needing 7 asks for a new page.
            const int left = (print.bottom - print.y) / line;
            // At the top of the body no new page is started, even if the entry needs more lines
            // than a page has; otherwise an empty page would come out first.
            const bool newPage = CodebookStartsNewPage(left, needed) && print.y > print.bodyTop;
            if (newPage) {
                if (!StartPrintPage(run)) return false;
            } else if (i > 0) {
                if (!PrintTextBlock(run, "\r\n \r\n \r\n \r\n")) return false;
            }
            // Recorded after a possible page change, so the page is the one the text begins on,
            // while the lines left are those that led to the decision.
            printSteps.push_back({v, left, needed, print.page, newPage});
            if (!PrintTextBlock(run, entry_.text)) return false;
            print.y += line;
            if (entry_.hasGrid && !PrintGrid(run, *firstGrid, scale, false)) return false;
        }
    } else {
        std::string plain;
        for (std::size_t i = 0; ok && i < variables.size(); ++i) {
            // The last argument is true for the final variable only.
            builder.BuildPlainEntry(variables[i], plain, i + 1 == variables.size());
            ok = PrintTextBlock(run, plain);
        }
    }
    EndPrintLayout(dc);
    return ok;
}

bool CodebookView::PrintCodebook(const std::vector<int>& variables) {
    PrintOptions options;
    options.pageRange = false;
    options.minPage = 1;
    options.maxPage = 1;
    const bool printed = PrintDocument("Codebook", options,
                                       [&](PrintRun& run) { return PrintRunBody(run, variables); });
    // The run leaves the last printed variable in entry_, text and grid, so the current one is
    // built again whether or not printing succeeded.
    BuildEntry(task_.currentVariable, false);
    update();
    return printed;
}

bool CodebookView::OnCommand(int id, std::intptr_t arg) {
    if (id == kCmdPrint) {
        OnFilePrint();
        return true;
    }
    if (id == kCmdCodebookSettings) {
        OnSettings();
        return true;
    }
    if (id == kCmdCopy) {
        CopyToClipboard();
        return true;
    }
    return tbTableView::OnCommand(id, arg);
}

// Print and copy are enabled in every state; the settings command is left to the base class.
bool CodebookView::OnUpdateCommand(int id, CommandState& state) {
    if (id == kCmdPrint || id == kCmdCopy) {
        state.enabled = true;
        return true;
    }
    return tbTableView::OnUpdateCommand(id, state);
}

}  // namespace tb
