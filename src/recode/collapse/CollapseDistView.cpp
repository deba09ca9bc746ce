#include "recode/collapse/CollapseDistView.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/DrawContext.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RecordingContext.h"
#include "recode/collapse/CollapseCommit.h"
#include "recode/collapse/CollapseRange.h"
#include "recode/collapse/CollapseTask.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/ModalRunner.h"
#include "shell/PostedEvent.h"

namespace tb {
namespace {

constexpr int kDialogDescriptionMax = 256;
constexpr char kHint[] = "(Click on bar to assign it to a category of the new variable)";

bool Inside(const DcRect& r, DcPoint p) {
    return p.x >= std::min(r.left, r.right) && p.x <= std::max(r.left, r.right) &&
           p.y >= std::min(r.top, r.bottom) && p.y <= std::max(r.top, r.bottom);
}

}  // namespace

// ---------------------------------------------------------------------------------------

CollapseDistDlg::CollapseDistDlg(DataSetFile& f, CollapseDistModel& model, std::string& name,
                                 std::string& description, int newVar, QWidget* parent)
    : QDialog(parent), f_(f), model_(model), name_(name), description_(description) {
    setWindowTitle(QStringLiteral("Collapse by Distribution"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QString::fromStdString(CFormat("Creating Variable %d", newVar))),
                    0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Variable Name:")), 1, 0);
    nameEdit = new QLineEdit(FromCp1252(name.substr(0, 10)));
    nameEdit->setMaxLength(10);
    grid->addWidget(nameEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description:")), 2, 0);
    descriptionEdit = new QPlainTextEdit(FromCp1252(description.substr(0, kDialogDescriptionMax)));
    descriptionEdit->setMaximumHeight(60);
    descriptionEdit->setTabChangesFocus(true);  // Tab goes on to the labels, as from the name
    grid->addWidget(descriptionEdit, 2, 1, 1, 3);

    // A category is used when it has a label, a count or values.
    int first = -1, last = -1;
    for (int k = 0; k < kCollapseRows; ++k) {
        const bool used = !model.NewLabel(k + 1).empty() || model.NewCount(k + 1) > 0 ||
                          !model.BuildValueList(k + 1).empty();
        if (!used) continue;
        if (first < 0) first = k;
        last = k;
    }
    firstUsed = std::max(first, 0);
    lastUsed = std::max(last, 0);

    auto* labels = new QGroupBox(QStringLiteral("Category Labels"));
    auto* lg = new QGridLayout(labels);
    lg->addWidget(new QLabel(QStringLiteral("Category")), 0, 0);
    lg->addWidget(new QLabel(QStringLiteral("Label")), 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("Freq.")), 0, 2);
    for (int k = 0; k < kCollapseRows; ++k) {
        lg->addWidget(new QLabel(QString::number(k)), k + 1, 0);
        auto* edit = new QLineEdit(FromCp1252(model.NewLabel(k + 1)));
        edit->setMaxLength(10);
        edit->setEnabled(k >= firstUsed && k <= lastUsed && first >= 0);
        labelEdits[static_cast<std::size_t>(k)] = edit;
        lg->addWidget(edit, k + 1, 1);
        lg->addWidget(new QLabel(QString::fromStdString(CFormat("%.0f", model.NewCount(k + 1)))),
                      k + 1, 2);
    }
    grid->addWidget(labels, 3, 0, 1, 2);
    auto* range = new QGroupBox(QStringLiteral("Range"));
    auto* rg = new QGridLayout(range);
    rg->addWidget(new QLabel(QStringLiteral("Minimum:")), 0, 0);
    rg->addWidget(new QLabel(QString::fromStdString(CFormat("%1d", firstUsed))), 0, 1);
    rg->addWidget(new QLabel(QStringLiteral("Maximum:")), 1, 0);
    rg->addWidget(new QLabel(QString::fromStdString(CFormat("%1d", lastUsed))), 1, 1);
    grid->addWidget(range, 3, 2, 1, 2, Qt::AlignTop);
    grid->addWidget(new QLabel(QStringLiteral("Recode Information")), 4, 0);
    information = new QPlainTextEdit(
        FromCp1252(first >= 0 ? CollapseRecodeInformation(model, firstUsed, lastUsed) : ""));
    information->setReadOnly(true);
    information->setMaximumHeight(90);
    grid->addWidget(information, 5, 0, 1, 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(buttons, 6, 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CollapseDistDlg::accept() {
    const auto description = StorableText(descriptionEdit->toPlainText(), descriptionEdit);
    const auto name = description ? StorableText(nameEdit->text(), nameEdit) : std::nullopt;
    if (!name) return;
    std::vector<std::string> labels;
    for (QLineEdit* edit : labelEdits) {
        const auto label = StorableText(edit->text(), edit);
        if (!label) return;
        labels.push_back(*label);
    }
    description_ = description->substr(0, 2000);
    name_ = name->substr(0, 10);
    if (RefuseCollapseName(f_, name_)) {
        nameEdit->setFocus();
        return;
    }
    for (int k = 0; k < kCollapseRows; ++k)
        model_.SetNewLabel(k + 1, labels[static_cast<std::size_t>(k)]);
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------

CollapseDistView::CollapseDistView(CollapseTask& task, QWidget* parent)
    : tbStatView(task.Document(), &task, parent), task_(task) {
    layout.fitToWindow = 1;
    title = "Collapse Variable";
    runDialog = [](CollapseDistDlg& dlg) { return RunModal(dlg); };
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
}

void CollapseDistView::OnInitialUpdate() {
    if (!labelEdit) {
        labelEdit = new QLineEdit(viewport());
        labelEdit->setMaxLength(10);
        labelEdit->hide();
        connect(labelEdit, &QLineEdit::editingFinished, this, [this] { EndLabelEdit(); });
    }
    tbStatView::OnInitialUpdate();
}

void CollapseDistView::OnUpdate() {
    model.Start(task_.state.freq);
    frequencyMode = 1;
    editingRow = -1;
    if (labelEdit) labelEdit->hide();
    const VarInfo& v = task_.state.freq.var;
    ClearCaption();
    title = CFormat("%d) %s", v.number, task_.state.sourceName.c_str());
    FillCharts();
    Redraw();
}

void CollapseDistView::FillCharts() {
    const FreqTable& t = task_.state.freq;
    const int n = model.BarCount();
    sourceChart.codes.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    sourceChart.values[0].assign(static_cast<std::size_t>(n) + 1, 0.0f);
    sourceChart.colours.assign(static_cast<std::size_t>(n) + 1, kUnassignedColour);
    for (int b = 1; b <= n; ++b) {
        const auto i = static_cast<std::size_t>(b);
        sourceChart.codes[i] = model.BarValue(b);
        sourceChart.values[0][i] = frequencyMode ? model.BarCount(b)
                                                 : (i < t.cumPercents.size() ? t.cumPercents[i] : 0);
        sourceChart.colours[i] = static_cast<std::int16_t>(model.BarColour(b));
    }
    sourceChart.labels.clear();
    sourceChart.barCount = n;
    sourceChart.arrow = 1;
    sourceChart.selectedBar = model.CurrentBar();
    sourceChart.percentLabels = frequencyMode ? 0 : 1;
    sourceChart.fixedScale = frequencyMode ? 0 : 1;
    if (!frequencyMode) {
        sourceChart.maximum = 100;
        sourceChart.unit = 10;
        sourceChart.axisMaximum = 100;
        sourceChart.ticks = 10;
    }
    sourceChart.ComputeScale();

    newChart.codes.assign(kCollapseRows + 1, 0.0f);
    newChart.values[0].assign(kCollapseRows + 1, 0.0f);
    newChart.colours.assign(kCollapseRows + 1, 0);
    for (int r = 1; r <= kCollapseRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        newChart.codes[i] = static_cast<float>(r - 1);
        newChart.values[0][i] = model.NewCount(r);
        newChart.colours[i] = static_cast<std::int16_t>(CollapseDistModel::RowColour(r));
    }
    newChart.barCount = kCollapseRows;
    newChart.categoryLabelMode = 0;
    newChart.ComputeScale();
}

void CollapseDistView::Redraw() {
    FillCharts();
    viewport()->update();
}

void CollapseDistView::SetFrequencyMode(int frequency) {
    frequencyMode = frequency ? 1 : 0;
    Redraw();
}

void CollapseDistView::OnDraw(DrawContext& dc) {
    viewKind = kViewKindBars;
    presentation = Document().presentationMode;
    BeginDrawing(dc);
    // The view's own 9-point text: the charts and the ten rows share the window's height.
    const DcFont small = dc.PointFont(90);
    const DcFont previous = dc.SelectFont(small);
    const DcTextMetrics tm = dc.TextMetrics();
    const int lh = tm.height * 12 / 10;
    const int cw = std::max(1, tm.height / 2);
    const FreqTable& t = task_.state.freq;
    const int left = layout.marginX;
    const int right = plotWidth - layout.marginX;
    const int top = -layout.marginY;
    dc.SetBkMode(BkMode::Transparent);
    auto out = [&dc](int x, int y, const std::string& text, unsigned how) {
        dc.SetTextAlign(how | align::kTop);
        dc.TextOut(x, y, text);
    };
    out(left, top, CFormat("%d) %s", t.var.number, task_.state.sourceName.c_str()), align::kLeft);
    out(right, top, kHint, align::kRight);

    const int chartTop = top - 2 * lh;
    const int lowerTop = -(plotHeight * 48 / 100);
    sourceChart.digitWidth = cw;
    sourceChart.charWidth = cw;
    sourceChart.fontSize = 9;
    if (model.BarCount() > 0)
        sourceChart.Draw(dc, brushes, pens, {left, chartTop, right, lowerTop + lh});
    dc.SelectFont(small);
    // The chart leaves its last bar's pen: the rows and the new chart are outlined in grey.
    dc.SelectPen(DcPen::Solid(kCollapseOutline));

    // Details of the bar under the mouse.
    const int width = right - left;
    const int col1 = left, col2 = left + width * 38 / 100, col3 = left + width * 62 / 100;
    int y = lowerTop;
    out(col1 + 3 * cw, y, "Value", align::kLeft);
    out(col1 + 14 * cw, y, "Freq.", align::kRight);
    out(col1 + 22 * cw, y, "%", align::kRight);
    y -= lh;
    const int hover = model.HoverBar();
    if (hover >= 1 && hover <= model.BarCount()) {
        const auto i = static_cast<std::size_t>(hover);
        dc.FillRect({col1, y, col1 + 2 * cw, y - lh * 8 / 10},
                    brushes[static_cast<std::size_t>(model.BarColour(hover))]);
        const float pct = frequencyMode ? (i < t.percents.size() ? t.percents[i] : 0)
                                        : (i < t.cumPercents.size() ? t.cumPercents[i] : 0);
        out(col1 + 3 * cw, y, CFormat("%.0f", model.BarValue(hover)), align::kLeft);
        out(col1 + 14 * cw, y, CFormat("%.0f", model.BarCount(hover)), align::kRight);
        out(col1 + 22 * cw, y, CFormat("%.1f", pct), align::kRight);
        if (task_.state.labelsAvailable && i < task_.state.sourceLabels.size())
            out(col1 + 3 * cw, y - lh, task_.state.sourceLabels[i], align::kLeft);
    }
    y -= 3 * lh;
    out(col1, y, CFormat("Collapsed into Category %d:", model.SelectedRow() - 1), align::kLeft);
    y -= lh;
    DcRect list{col1 + 2 * cw, y, col2 - cw, y - 4 * lh};
    dc.SetTextAlign(align::kLeft | align::kTop);
    dc.DrawText(model.BuildValueList(model.SelectedRow()), list, textfmt::kWordBreak);
    y -= 5 * lh;
    const double cases = Document().dataSet.header.NumCases();
    out(col1, y,
        CFormat("Original Missing:  %d  cases", static_cast<int>(cases - model.NewCount(12))),
        align::kLeft);
    y -= lh;
    out(col1, y, CFormat("Unassigned:  %d", static_cast<int>(model.Unassigned())), align::kLeft);
    y -= lh;
    out(col1, y, "(converted to Missing Data)", align::kLeft);

    // The category rows and the new distribution beside them.
    out(col2, lowerTop, "New Categories", align::kLeft);
    out(col3, lowerTop, "Distribution of New Variable", align::kLeft);
    const int bottom = -(plotHeight - layout.marginY);
    const int rowsTop = lowerTop - lh * 3 / 2;
    const int rowStep = std::max(lh * 11 / 10, (rowsTop - bottom) / kCollapseRows);
    const int rowHeight = std::min(lh * 13 / 10, rowStep * 9 / 10);
    const int swatchW = 3 * cw, labelW = std::min(14 * cw, col3 - col2 - swatchW - 2 * cw);
    for (int r = 1; r <= kCollapseRows; ++r) {
        const int ry = rowsTop - (r - 1) * rowStep;
        const DcRect label{col2, ry, col2 + labelW, ry - rowHeight};
        const DcRect swatch{col2 + labelW + cw / 2, ry, col2 + labelW + cw / 2 + swatchW,
                            ry - rowHeight};
        labelRects_[static_cast<std::size_t>(r)] = label;
        swatchRects_[static_cast<std::size_t>(r)] = swatch;
        const bool selected = r == model.SelectedRow();
        // The selected row's buttons look pressed.
        dc.FillSolidRect(label, selected ? DcColor::Rgb(200, 200, 200) : DcColor::Rgb(245, 245, 245));
        auto outline = [&dc](const DcRect& r) {
            dc.Polyline({DcPoint{r.left, r.top}, DcPoint{r.right, r.top},
                         DcPoint{r.right, r.bottom}, DcPoint{r.left, r.bottom},
                         DcPoint{r.left, r.top}});
        };
        outline(label);
        const std::string& text = model.NewLabel(r);
        const int textY = ry - (rowHeight - tm.height) / 2;
        out(label.left + cw / 2, textY, text.empty() ? "  (no label)" : text, align::kLeft);
        dc.FillRect(swatch, brushes[static_cast<std::size_t>(CollapseDistModel::RowColour(r))]);
        if (selected)
            outline({swatch.left - 30, swatch.top + 30, swatch.right + 30, swatch.bottom - 30});
        dc.SetTextColor(DcColor::Rgb(255, 255, 255));
        out((swatch.left + swatch.right) / 2, textY, CFormat("%d", r - 1), align::kCenter);
        dc.SetTextColor(DcColor::Rgb(0, 0, 0));
    }
    newChart.digitWidth = cw;
    newChart.charWidth = cw;
    newChart.fontSize = 9;
    newChart.DrawHorizontal(dc, brushes,
                            {col3, rowsTop, right, rowsTop - kCollapseRows * rowStep});
    dc.SelectFont(previous);
    EndDrawing(dc);
}

DcPoint CollapseDistView::Logical(QPoint at) const {
    auto dc =
        MakeClientContext(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    dc->SetMapMode(MapMode::Twips);
    dc->SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return dc->DeviceToLogical(DcPoint{at.x(), at.y()});
}

int CollapseDistView::RowAt(DcPoint p, int& part) const {
    for (int r = 1; r <= kCollapseRows; ++r) {
        if (Inside(swatchRects_[static_cast<std::size_t>(r)], p)) {
            part = 0;
            return r;
        }
        if (Inside(labelRects_[static_cast<std::size_t>(r)], p)) {
            part = 1;
            return r;
        }
    }
    return 0;
}

void CollapseDistView::StartLabelEdit(int row) {
    if (!labelEdit) return;
    auto dc =
        MakeClientContext(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    dc->SetMapMode(MapMode::Twips);
    dc->SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const DcRect& r = labelRects_[static_cast<std::size_t>(row)];
    const DcPoint a = dc->LogicalToDevice(DcPoint{r.left, r.top});
    const DcPoint b = dc->LogicalToDevice(DcPoint{r.right, r.bottom});
    labelEdit->setGeometry(a.x, a.y, std::max(40, b.x - a.x), std::max(16, b.y - a.y));
    labelEdit->setText(FromCp1252(model.NewLabel(row)));
    editingRow = row;
    labelEdit->show();
    labelEdit->setFocus();
}

bool CollapseDistView::EndLabelEdit() {
    if (editingRow < 1 || editingRow > kCollapseRows) return true;
    const int row = editingRow;
    const QString typed = labelEdit->text();
    TypedText label = TypedLetters(typed);
    if (label.Storable()) model.SetNewLabel(row, label.bytes);
    editingRow = -1;
    labelEdit->hide();
    setFocus();
    Redraw();
    if (label.Storable()) return true;
    // Refused whole: the label stays as it was, and its edit comes back with the text as typed.
    CheckStorable(label);
    QTimer::singleShot(0, this, [this, row, typed] {
        if (editingRow > 0) return;
        StartLabelEdit(row);
        labelEdit->setText(typed);
    });
    return false;
}

void CollapseDistView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return tbStatView::mousePressEvent(event);
    const DcPoint p = Logical(event->position().toPoint());
    const int bar = sourceChart.HitTest(p.x, p.y);
    if (bar >= 1 && bar <= model.BarCount()) {
        model.Press(bar, (event->modifiers() & Qt::ShiftModifier) != 0);
        Redraw();
        return;
    }
    int part = 0;
    const int row = RowAt(p, part);
    if (row == 0) return;
    if (editingRow > 0 && row != editingRow && !EndLabelEdit()) return;
    model.SelectCategory(row);
    if (part == 1 && editingRow < 0) StartLabelEdit(row);
    Redraw();
}

void CollapseDistView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CollapseDistView::mouseMoveEvent(QMouseEvent* event) {
    const DcPoint p = Logical(event->position().toPoint());
    const int bar = sourceChart.HitTest(p.x, p.y);
    if (bar < 1) return;
    const int hover = model.HoverBar();
    const bool held = (event->buttons() & Qt::LeftButton) != 0;
    model.Move(bar, held);
    if (held || hover != model.HoverBar()) Redraw();
}

void CollapseDistView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return tbStatView::mouseReleaseEvent(event);
    model.Release();
    Redraw();
}

void CollapseDistView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_End: model.Key(CollapseKey::End); break;
        case Qt::Key_Home: model.Key(CollapseKey::Home); break;
        case Qt::Key_Left: model.Key(CollapseKey::Left); break;
        case Qt::Key_Right: model.Key(CollapseKey::Right); break;
        default: {
            const QString text = event->text();
            if (text.size() != 1 || !model.Char(text[0].toLatin1()))
                return tbStatView::keyPressEvent(event);
        }
    }
    Redraw();
}

void CollapseDistView::Finish() {
    if (editingRow > 0 && !EndLabelEdit()) return;
    int first = 0, last = 0;
    if (!model.UsedRange(first, last)) {
        ReportMessage(kCollapseNoCategoryMessage, kCollapseAllMissingCaption);
        return;
    }
    DataSetFile& f = Document().dataSet;
    CollapseDistDlg dlg(f, model, task_.state.newName, task_.state.newDescription,
                        task_.state.newVarNumber, this);
    if (runDialog(dlg) != QDialog::Accepted) return;
    model.UsedRange(first, last);
    const VarSpec target =
        CollapseDistTarget(model, first, last, task_.state.newName, task_.state.newDescription);
    const int n = CommitCollapse(f, target, task_.setup.vars[1], model.Payload());
    if (n == 0) return;  // reported; the variable was taken out again
    Document().SetModifiedFlag();
    ReportMessage(kCollapseCreatedMessage, kCollapseCaption, MsgIcon::Information);
    // The frame routes it from this view: back to the graphical menu.
    PostCommand(this, kCmdReturnToMenu);
}

bool CollapseDistView::OnCommand(int id, std::intptr_t arg) {
    switch (id) {
        case kCmdCollapseFrequency:
        case kCmdCollapseCumulative:
            SetFrequencyMode(id == kCmdCollapseFrequency);
            return true;
        case kCmdCollapseFinish:
            Finish();
            return true;
        case kCmdPrint:
            Print();
            return true;
        case kCmdCopy:
            CopyGraphAsMetafile(0);
            return true;
        default:
            return tbStatView::OnCommand(id, arg);
    }
}

void CollapseDistView::OnBarNotify(int controlId, BarNotify code, int value) {
    // A radio reports both its switching on and the other's switching off: only the first
    // counts.
    if (code != BarNotify::CheckChanged || value == 0) return;
    if (controlId == kCmdCollapseFrequency || controlId == kCmdCollapseCumulative)
        SetFrequencyMode(controlId == kCmdCollapseFrequency);
}

bool CollapseDistView::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
        case kCmdCollapseFrequency:
        case kCmdCollapseCumulative:
        case kCmdCollapseFinish:
        case kCmdCopy:
            state.enabled = true;
            return true;
        default:
            return tbStatView::OnUpdateCommand(id, state);
    }
}

}  // namespace tb
