#include "analyses/scatter/ScatterView.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include "analyses/common/CaseMessages.h"
#include "analyses/scatter/ScatterTask.h"
#include "settings/ConfigRecord.h"
#include "datastore/NameCache.h"
#include "datastore/StoreCaseSource.h"
#include "platform/Reporter.h"
#include "platform/qt/PrintRun.h"
#include "platform/qt/RecordingContext.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/ModalRunner.h"
#include "dialogs/ResultViewCommands.h"
#include "dialogs/SelectOneCaseDlg.h"
#include "views/PlotArea.h"
#include "views/tbTableView.h"

namespace tb {
namespace {

constexpr int kDefaultDecimals = 3;

DcColor Entry(const ColorTable& t, int i) {
    const RgbEntry& e = t[std::size_t(i)];
    return DcColor::Rgb(e.red, e.green, e.blue);
}

}  // namespace

void XyPlotInitialUpdate(tbStatView& view, GraphPlot& plot) {
    plot.plotKind = view.Document().CurrentTaskIndex();
    view.tbStatView::OnInitialUpdate();
}

ScatterView::ScatterView(ScatterTask& task) : tbStatView(task.Document(), &task), task_(task) {
    title = kScatterTitle;
    plot.plotKind = kPlotScatter;
}

ScatterView::~ScatterView() = default;

void ScatterView::OnInitialUpdate() {
    XyPlotInitialUpdate(*this, plot);
}

void ScatterView::OnUpdate() {
    BindPlot();
    const ScatterStats& s = task_.stats;
    if (ScatterProblemOf(s) == ScatterProblem::None) plot.SetScales(s.xMin, s.xMax, s.yMin, s.yMax);
    title = kScatterTitle;
    viewport()->update();
}

void ScatterView::BindPlot() {
    plot.layout = &layout;
    plot.dataSet = &Document().dataSet;
    plot.setup = &task_.setup;
    plot.caseNames = task_.Names();
    // One block holds every case from case 1, so a row is its case number.
    plot.caseNumbers = nullptr;
    plot.rows = task_.stats.singleBlock ? task_.setup.Count() : 0;
    line_[0] = task_.stats.slope;
    line_[1] = task_.stats.intercept;
    plot.line = line_;
}

DialogBar* ScatterView::Bar() const {
    CMainFrame* frame = CMainFrame::Instance();
    return frame ? frame->DialogBarByTemplate(kScatterBar) : nullptr;
}

bool ScatterView::Checked(int id) const {
    DialogBar* bar = Bar();
    auto* box = bar ? qobject_cast<QAbstractButton*>(bar->Control(id)) : nullptr;
    return box != nullptr && box->isChecked();
}

void ScatterView::ShowBar() {
    DialogBar* bar = Bar();
    if (!bar) return;
    const ScatterBarState state = ScatterBarOf(task_.stats);
    for (auto [id, on] :
         {std::pair{kIdFindCase, state.caseChecked}, std::pair{kIdOutlier, state.outlierChecked}}) {
        if (auto* box = qobject_cast<QAbstractButton*>(bar->Control(id))) {
            const QSignalBlocker quiet(box);
            box->setChecked(on);
        }
    }
    if (QWidget* remove = bar->Control(kIdRemove)) remove->setVisible(state.removeShown);
    if (QWidget* off = bar->Control(kIdRemoveOff)) off->setVisible(!state.removeShown);
}

const ScatterCase* ScatterView::Shown() const {
    const ScatterStats& s = task_.stats;
    if (s.pass != 2) return nullptr;
    if (s.outlierShown) {
        outlier_ = OutlierCase(s);
        return &outlier_;
    }
    return s.caseSelected ? &selected : nullptr;
}

void ScatterView::CountShown() {
    casesAtShown_ = 1;
    const ScatterCase* c = Shown();
    if (!c) return;
    StoreCaseSource source(Document().dataSet);
    const std::int32_t n =
        CountCasesAt(source, task_.setup, task_.stats.removed.Cases(), PairColumns{}, c->x, c->y);
    casesAtShown_ = std::max(1, n);
}

void ScatterView::PickAt(int x, int y) {
    ScatterStats& s = task_.stats;
    BindPlot();
    if (s.pass == 2 && plot.HitTestPoint(x, y)) {
        selected = ScatterCase{};
        selected.caseNumber = plot.highlight.row;
        selected.y = plot.highlight.y;
        selected.x = plot.highlight.x;
        selected.weight = plot.highlight.weight;
        selected.name = plot.hitText;
        FillIfRemoved(s, selected);
        s.caseSelected = 1;
    } else {
        s.caseSelected = 0;
    }
    s.outlierShown = 0;
    CountShown();
    ShowBar();
    viewport()->update();
}

void ScatterView::OnOutlier() {
    ToggleOutlier(task_.stats);
    CountShown();
    ShowBar();
    viewport()->update();
}

void ScatterView::OnFindCase() {
    ScatterStats& s = task_.stats;
    if (s.caseSelected) {
        s.caseSelected = 0;
    } else if (!task_.Names()) {
        ReportMessage(kNoCaseNames, kScatterCaption);
    } else {
        const std::vector<std::string> names(task_.caseNames.begin() + 1, task_.caseNames.end());
        SelectOneCaseDlg dlg(names, task_.lastChosen, this);
        if (RunModal(dlg) == QDialog::Accepted && dlg.Chosen() > 0) {
            const int c = dlg.Chosen();
            task_.lastChosen = c;
            BindPlot();
            if (s.pass == 2 && plot.Usable(c, {1, 2})) {
                selected = ScatterCase{c, plot.Value(1, c), plot.Value(2, c), plot.Value(0, c),
                                       ScatterCaseName(task_.Names(), c)};
                FillIfRemoved(s, selected);
                s.caseSelected = 1;
                s.outlierShown = 0;
            } else {
                ReportMessage(ChosenCaseMessage(s.removed.Contains(c)), kScatterCaption);
                s.caseSelected = 0;
                s.outlierShown = 0;
            }
        }
    }
    CountShown();
    ShowBar();
    viewport()->update();
}

void ScatterView::OnRemove() {
    ScatterStats& s = task_.stats;
    const int box = s.outlierShown ? kIdOutlier : kIdFindCase;
    switch (RemoveShownCase(s, selected.caseNumber)) {
        case RemoveOutcome::Nothing:
            return;
        case RemoveOutcome::Full:
            ReportMessage(kNoMoreDeletions, kScatterCaption);
            return;
        case RemoveOutcome::Removed:
            break;
    }
    task_.Recompute();
    ShowBar();
    if (DialogBar* bar = Bar())
        if (QWidget* w = bar->Control(box)) w->setFocus(Qt::OtherFocusReason);
    casesAtShown_ = 1;
    viewport()->update();
}

void ScatterView::OnResiduals() {
    const ScatterStats& s = task_.stats;
    if (s.pass == 2 && s.residualRange == 0 && Checked(kIdResiduals)) {
        ReportMessage(kNoResiduals, kShowResidualsCaption, MsgIcon::Information);
        return;
    }
    viewport()->update();
}

void ScatterView::OnBarNotify(int controlId, BarNotify code, int) {
    if (code != BarNotify::CheckChanged) return;
    OnCommand(controlId, 0);
}

bool ScatterView::OnCommand(int id, std::intptr_t arg) {
    if (RunVariableCommand(id, task_, this)) return true;
    switch (id) {
        case kIdRegLine:
            viewport()->update();
            return true;
        case kIdResiduals:
            OnResiduals();
            return true;
        case kIdOutlier:
            OnOutlier();
            return true;
        case kIdFindCase:
            OnFindCase();
            return true;
        case kIdRemove:
            OnRemove();
            return true;
        case kCmdCopy:
            CopyGraphAsMetafile(0);
            return true;
        default:
            return tbStatView::OnCommand(id, arg);
    }
}

bool ScatterView::OnUpdateCommand(int id, CommandState& state) {
    return ResultCommandState(id, state) || tbStatView::OnUpdateCommand(id, state);
}

DcPoint ScatterView::PagePoint(QPoint device) const {
    auto dc =
        MakeClientContext(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    dc->SetMapMode(MapMode::Twips);
    dc->SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return dc->DeviceToLogical(DcPoint{device.x(), device.y()});
}

void ScatterView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const DcPoint p = PagePoint(event->position().toPoint());
    PickAt(p.x, p.y);
}

void ScatterView::DrawNote(DrawContext& dc, const char* text) {
    dc.SetTextAlign(align::kCenter | align::kTop);
    dc.TextOut(layout.marginX + plotWidth / 2, -(layout.marginY + 2 * lineHeight), text);
}

void ScatterView::DrawCaseBox(DrawContext& dc, const ScatterCase& c) {
    const ConfigRecord* config = Document().config;
    const int decimals = config ? config->statDefaults.resultDecimals : kDefaultDecimals;
    const bool showProb = config != nullptr && config->ScatterShowsProbability() != 0;
    const CaseMatrix& setup = task_.setup;
    const ScatterCaseBox box = MakeScatterCaseBox(c, casesAtShown_, setup.vars[2].width,
                                                  setup.vars[1].width, decimals, showProb);
    const int left = layout.marginX;
    // The box ends a digit short of the y title's letters (centred 3 digits left of the axis).
    const int right = std::max(left + digitWidth, plot.plot.left - kCaseBoxGapDigits * digitWidth);
    int y = plot.plot.top - 2 * lineHeight;
    const DcColor previous = dc.SetTextColor(Entry(colors, 12));
    dc.SetTextAlign(align::kLeft | align::kTop);
    // A line too wide for the room breaks between words instead of running into the title.
    const auto put = [&](const std::string& line) {
        if (dc.TextExtent(line).cx <= right - left) {
            dc.TextOut(left, y, line);
            y -= lineHeight;
            return;
        }
        DcRect r{left, y, right, y - 4 * lineHeight};
        y -= std::max(lineHeight,
                      dc.DrawText(line, r, textfmt::kWordBreak | textfmt::kNoPrefix | textfmt::kNoClip));
    };
    if (!box.multiple.empty()) put(box.multiple);
    DcRect nameRect{left, y, right, y - 2 * lineHeight};
    dc.DrawText(box.name, nameRect, textfmt::kWordBreak | textfmt::kNoPrefix);
    y -= 2 * lineHeight;
    for (const std::string& line : box.lines) put(line);
    dc.SetTextColor(previous);
}

void ScatterView::DrawTexts(DrawContext& dc) {
    const ScatterStats& s = task_.stats;
    const ConfigRecord* config = Document().config;
    const int decimals = config ? config->statDefaults.resultDecimals : kDefaultDecimals;
    const bool showProb = config != nullptr && config->ScatterShowsProbability() != 0;
    const int centre = (plot.plot.left + plot.plot.right) / 2;
    // A line wider than the plot stays on the page: in large text (presentation) the plot
    // stands right of the case box's room and a line centred under it would run off the edge;
    // one wider than the page is drawn smaller, so that it is read whole without scrolling.
    const int left = layout.marginX;
    const int right = plotWidth - layout.marginX;
    const auto putUnder = [&](const std::string& line, int y) {
        int width = dc.TextExtent(line).cx;
        const DcFont shown = dc.Font();
        DcFont smaller = shown;
        for (int tries = 0; width > right - left && tries < 4; ++tries) {
            const int height = FontHeightToFit(smaller.height, width, right - left);
            if (height == smaller.height || height == 0) break;
            smaller.height = height;
            dc.SelectFont(smaller);
            width = dc.TextExtent(line).cx;
        }
        dc.TextOut(CentreWithin(centre, width, left, right), y, line);
        if (smaller != shown) dc.SelectFont(shown);
    };
    // Below the plot: the end labels and the x title, then the statistics, then the line.
    const int below = plot.plot.bottom - digitWidth - plot.markerSize;
    dc.SetTextAlign(align::kCenter | align::kTop);
    if (plot.fitLine) {
        const DcColor previous = dc.SetTextColor(Entry(colors, 9));
        const std::string equation = ScatterEquationLine(s.intercept, s.slope, decimals);
        putUnder(equation, below - 3 * lineHeight);
        dc.SetTextColor(previous);
    }
    const std::string statistics = ScatterStatsLine(s, decimals, showProb, presentation != 0);
    putUnder(statistics, below - 2 * lineHeight);
    dc.SetTextAlign(align::kLeft | align::kTop);
    int y = -layout.marginY;
    const bool weighted = Document().dataSet.header.WeightVar() > 0;
    for (const std::string& mark : ScatterMarks(task_.setup.conditions > 0, weighted)) {
        dc.TextOut(layout.marginX, y, mark);
        y -= lineHeight;
    }
}

void ScatterView::OnDraw(DrawContext& dc) {
    presentation = Document().presentationMode;
    BeginDrawing(dc);
    const ScatterStats& s = task_.stats;
    const ScatterProblem problem = ScatterProblemOf(s);
    if (problem != ScatterProblem::None || s.pass != 2) {
        // Told once when it was computed; the view only says it again.
        if (problem != ScatterProblem::None) DrawNote(dc, ScatterProblemText(problem));
        EndDrawing(dc);
        return;
    }
    BindPlot();
    DataSetFile& f = Document().dataSet;
    GetVarName(f, task_.setup.vars[1].number, plot.yTitle);
    GetVarName(f, task_.setup.vars[2].number, plot.xTitle);
    plot.fitLine = Checked(kIdRegLine) ? 1 : 0;
    plot.residualLines = Checked(kIdResiduals) ? 1 : 0;
    plot.SetupArea(dc, *this, Document().presentationMode);
    plot.DrawPoints(brushes, pens);
    plot.DrawAxes(colors, brushes, pens);
    if (const ScatterCase* c = Shown()) {
        plot.highlight = {c->caseNumber, c->y, c->x, c->weight};
        DrawCaseBox(dc, *c);
        plot.DrawHighlightPoint(brushes, pens);
    }
    DrawTexts(dc);
    EndDrawing(dc);
}

}  // namespace tb
