#include "analyses/trends/EventEditFileDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyses/trends/EventAddFileDlg.h"
#include "analyses/trends/EventFile.h"
#include "analyses/trends/EventStore.h"
#include "datastore/Dates.h"
#include "datastore/VarInfo.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "grid/LabelGridRules.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "shell/CTabulorDoc.h"
#include "shell/ModalRunner.h"

namespace tb {

namespace {

std::string CellText(LabelGrid& g, int col, int row) {
    GridCell c;
    g.GetCell(col, row, c);
    return c.text;
}

}  // namespace

EditEventFileDlg::EditEventFileDlg(CTabulorDoc& doc, DataSetFile& dataSet, DataSetFile& events,
                                   std::string name, bool hideDetachReplace, QWidget* parent)
    : IdDialog(parent), doc_(doc), dataSet_(dataSet), events_(events) {
    setWindowTitle(QStringLiteral("Edit Event File"));
    VarInfo start;
    if (GetVarInfo(events_, start, 1) == 0)
        dateFormat_ = start.numCategories, dateWidth_ = start.width;
    auto* grid = new QGridLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        "Events on the list below may be edited or deleted.  Simply click on the appropriate "
        "field to make the desired changes."));
    auto* add = new QLabel(QStringLiteral(
        "Events may also be added to the list.  Provide the starting and the ending dates in "
        "this format:  "));
    for (QLabel* l : {intro, add}) l->setWordWrap(true);
    auto* format = Bind(new QLabel(FromCp1252(DateFormatName(dateFormat_))), kIdEventFormatName);
    grid_ = Bind(new LabelGrid, kIdEventGrid);
    grid_->kind = labelkind::kEventDates;
    grid_->dateForm = dateFormat_;
    grid_->setMinimumSize(520, 220);
    description_ =
        Bind(new QLineEdit(FromCp1252(TrimRight(events_.header.Description()))), kIdEventFileText);
    description_->setMaxLength(80);
    auto* fileName = Bind(new QLabel(FromCp1252(name)), kIdEventFileName);
    auto* detach = Bind(new QPushButton(QStringLiteral("Detach file")), kIdDetachEventFile);
    auto* replace = Bind(new QPushButton(QStringLiteral("Replace file")), kIdReplaceEventFile);
    detach->setAutoDefault(false);
    replace->setAutoDefault(false);
    detach->setVisible(!hideDetachReplace);
    replace->setVisible(!hideDetachReplace);
    grid->addWidget(intro, 0, 0, 1, 3);
    grid->addWidget(add, 1, 0, 1, 2);
    grid->addWidget(format, 1, 2);
    grid->addWidget(grid_, 2, 0, 1, 3);
    grid->addWidget(
        new QLabel(QStringLiteral("After you click on the OK button, events will be sorted for "
                                  "storage .")),
        3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Description of File (80 characters):")), 4, 0);
    grid->addWidget(description_, 4, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Name of Event File:")), 5, 0);
    grid->addWidget(fileName, 5, 1);
    grid->addWidget(detach, 6, 0);
    grid->addWidget(replace, 6, 1);
    grid->addWidget(MakeOkCancel(), 6, 2);
    connect(detach, &QPushButton::clicked, this, &EditEventFileDlg::OnDetach);
    connect(replace, &QPushButton::clicked, this, &EditEventFileDlg::OnReplace);
}

bool EditEventFileDlg::Prepare() {
    std::vector<EventRow> rows;
    if (!ReadEventRows(events_, rows)) return false;
    const int capacity = std::max<int>(events_.header.CaseCapacity(), int(rows.size()));
    grid_->SetNumberCols(3);
    grid_->SetNumberRows(capacity);
    grid_->SetUniformRowHeight(1);
    grid_->SetSideHeadingWidth(0);
    grid_->SetColWidth(0, 75);
    grid_->SetColWidth(1, 75);
    grid_->SetColWidth(2, 305);
    const char* headings[] = {"Start Date", "End Date", "Event Description"};
    for (int c = 0; c < 3; ++c) {
        GridCell limit;
        limit.SetLimitMode(1);
        limit.SetLimits(0, c < 2 ? dateWidth_ : kEventDescriptionWidth);
        grid_->SetColDefault(c, limit);
        grid_->SetCellText(c, -1, headings[c]);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        grid_->SetCellText(0, row, rows[r].start);
        grid_->SetCellText(1, row, rows[r].end);
        grid_->SetCellText(2, row, rows[r].description);
    }
    return true;
}

bool EditEventFileDlg::StoreEvents() {
    std::vector<EventRow> rows;
    for (int r = 0; r < grid_->GetNumberRows(); ++r)
        rows.push_back({CellText(*grid_, 0, r), CellText(*grid_, 1, r), CellText(*grid_, 2, r)});
    const int bad = CheckEventRows(rows, dateFormat_, kEventDescriptionWidth);
    if (bad >= 0) {
        grid_->GotoCell(0, bad);
        return false;
    }
    const auto description = StorableText(description_->text(), description_);
    if (!description) return false;
    events_.header.SetDescription(*description);
    return WriteEventRows(events_, StorageOrder(rows, dateFormat_, dateWidth_)) >= 0;
}

void EditEventFileDlg::OnOk() {
    if (StoreEvents()) accept();
}

void EditEventFileDlg::OnDetach() {
    if (!StoreEvents()) return;
    DetachEventFile(dataSet_);
    accept();
}

void EditEventFileDlg::OnReplace() {
    if (!StoreEvents()) return;
    RunAddEventFileDlg(doc_, this);
    accept();
}

int RunEditEventFileDlg(CTabulorDoc& doc, QWidget* parent, bool hideDetachReplace) {
    DataSetFile& dataSet = doc.dataSet;
    const std::string name = dataSet.header.EventName();
    DataSetFile events;
    if (dataSet.header.EventAttached() != 1 || !OpenEventFileForEdit(name, events)) {
        ReportMessage(kEventFileNotAvailable);
        return 0;
    }
    EditEventFileDlg dlg(doc, dataSet, events, name, hideDetachReplace, parent);
    if (!dlg.Prepare()) {
        ReportMessage(kEventFileNotAvailable);
        return 0;
    }
    return RunModal(dlg) == QDialog::Accepted ? 1 : 0;
}

int RunEventFilesButton(CTabulorDoc& doc, QWidget* parent) {
    if (doc.dataSet.header.EventAttached() != 1) return RunAddEventFileDlg(doc, parent);
    return RunEditEventFileDlg(doc, parent);
}

}  // namespace tb
