#include "analyses/trends/TimelineView.h"

#include <QFont>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

#include "analyses/trends/TimelineTask.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RecordingContext.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "dialogs/ResultViewCommands.h"
#include "dialogs/VariableListDlg.h"
#include "views/PlotScales.h"

namespace tb {

TimelineView::TimelineView(TimelineTask& task, QWidget* parent)
    : tbStatView(task.Document(), &task, parent), task_(task) {
    title = std::string(kTimelineCaption);
    list_ = new QListWidget(viewport());
    list_->setObjectName(QString::number(kIdTimelineEventList));
    list_->setFrameShape(QFrame::Box);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->hide();
    connect(list_, &QListWidget::currentRowChanged, this, &TimelineView::OnListChanged);
}

TimelineView::~TimelineView() = default;

void TimelineView::OnInitialUpdate() {
    tbStatView::OnInitialUpdate();
}

void TimelineView::OnUpdate() {
    viewport()->update();
    if (task_.eventsLoaded) {
        if (presentation) {
            QFont f(QStringLiteral("Arial"));
            f.setPointSize(std::max(1, layout.FontSize()));
            list_->setFont(f);
        }
        FillList();
        list_->show();
        list_->setEnabled(true);
    } else {
        list_->clear();
        list_->hide();
    }
    title = std::string(kTimelineCaption);
}

void TimelineView::FillList() {
    filling_ = true;
    list_->clear();
    const TimelineEvents& ev = task_.events;
    for (int i = 0; i < ev.Count(); ++i) {
        auto* item = new QListWidgetItem(FromCp1252(ev.lines[std::size_t(i)]));
        item->setData(Qt::UserRole, i);
        list_->addItem(item);
    }
    filling_ = false;
    SelectEvent(FirstSelectedEvent(ev, task_.state.shownFirst));
    list_->setFocus(Qt::OtherFocusReason);
}

void TimelineView::SelectEvent(int e) {
    if (e < 0 || e >= task_.events.Count()) return;
    task_.selectedEvent = e;
    task_.data.currentEvent = e;
    markerCase = task_.events.startCases[std::size_t(e)];
    filling_ = true;
    list_->setCurrentRow(e);
    if (QListWidgetItem* item = list_->item(e))
        list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
    filling_ = false;
    viewport()->update();
}

void TimelineView::OnListChanged(int row) {
    if (filling_ || row < 0) return;
    SelectEvent(row);
}

void TimelineView::OnDraw(DrawContext& dc) {
    presentation = Document().presentationMode;
    BeginDrawing(dc);
    TimelineState& s = task_.state;
    DataSetFile& f = Document().dataSet;
    plot.layout = &layout;
    plot.dataSet = &f;
    plot.setup = &task_.setup;
    plot.plotKind = kPlotTimeline;
    plot.timeline = &task_.data;
    plot.timelineBand = 1;
    plot.rows = f.header.NumCases();
    if (task_.setup.listed >= 2 && s.shownLast >= s.shownFirst) {
        plot.SetScales(static_cast<float>(s.shownFirst), static_cast<float>(s.shownLast),
                       s.scan.minimum, s.scan.maximum);
        plot.SetupArea(dc, *this, presentation);
        plot.DrawTimelineLegend(colors, brushes, pens);
        plot.GetSelectionMarker(digitWidth);
        plot.DrawAxes(colors, brushes, pens);
        plot.DrawSeriesLines(brushes, pens);
        if (task_.eventsLoaded) PlaceList(dc);
    }
    EndDrawing(dc);
}

void TimelineView::PlaceList(DrawContext& dc) {
    const int lh = layout.lineHeight;
    const PlotRect& p = plot.plot;
    DcRect r{p.left, p.bottom - 2 * lh - plot.markerSize, p.right,
             p.bottom - plot.bottomLines * lh + lh / 2};
    if (presentation) {
        r.left = layout.marginX;
        r.right = p.right + 3 * layout.charWidth;
    }
    listRect_ = r;
    if (layout.printingOrCopying || dc.IsPrinting()) return;
    const DcRect d = dc.LogicalToDevice(r);
    QRect g(std::min(d.left, d.right), std::min(d.top, d.bottom), std::abs(d.right - d.left),
            std::abs(d.bottom - d.top));
    // Whole rows only: no event is shown cut, the selected one at the top included.
    const int row = list_->count() > 0 ? list_->sizeHintForRow(0) : 0;
    const int frame = 2 * list_->frameWidth();
    if (row > 0 && g.height() > frame + row)
        g.setHeight((g.height() - frame) / row * row + frame);
    if (list_->geometry() != g) {
        list_->setGeometry(g);
        if (QListWidgetItem* item = list_->currentItem())
            list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

DcPoint TimelineView::PagePoint(int px, int py) const {
    auto dc =
        MakeClientContext(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    dc->SetMapMode(MapMode::Twips);
    dc->SetViewportOrg(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    return dc->DeviceToLogical(DcPoint{px, py});
}

bool TimelineView::ClickAt(int x, int y) {
    if (!task_.eventsLoaded || !plot.HitTestTimeline(x, y)) return false;
    SelectEvent(task_.data.currentEvent);
    return true;
}

void TimelineView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const DcPoint p = PagePoint(at.x(), at.y());
    ClickAt(p.x, p.y);
}

bool TimelineView::OnCommand(int id, std::intptr_t arg) {
    // The list here is the data set's, not the task's selection.
    if (id == kCmdVariableList) {
        VariableListDlg dlg(Document().dataSet, &Document(), this);
        dlg.exec();
        return true;
    }
    // The graph copies as a picture, as every other graph does.
    if (id == kCmdCopy) {
        CopyGraphAsMetafile(0);
        return true;
    }
    return RunVariableCommand(id, task_, this) || tbStatView::OnCommand(id, arg);
}

bool TimelineView::OnUpdateCommand(int id, CommandState& state) {
    if (id == kCmdCopy) {
        state.enabled = true;
        return true;
    }
    return VariableCommandState(id, state) || tbStatView::OnUpdateCommand(id, state);
}

}  // namespace tb
