#include "recode/collapse/CollapseRangeSheet.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/CVSpell1.h"
#include "dialogs/WizardRules.h"
#include "platform/CNumber.h"
#include "platform/Reporter.h"
#include "platform/qt/QtText.h"
#include "recode/collapse/CollapseCommit.h"
#include "recode/collapse/CollapseCompute.h"
#include "recode/wizards/RecodeLaunch.h"
#include "shell/CTabulorDoc.h"
#include "shell/ModalRunner.h"

namespace tb {
namespace {

constexpr int kDescriptionMax = 2000;

QTableWidget* MakeGrid(int rows, const QStringList& headings, const std::vector<double>& widths) {
    auto* grid = new QTableWidget(rows, headings.size());
    grid->setHorizontalHeaderLabels(headings);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setMinimumHeight(2 * grid->fontMetrics().height() + 8);
    const int w = 150;
    // No column narrower than its heading; the label column takes the width left over.
    const QFontMetrics heading(grid->horizontalHeader()->font());
    for (int c = 0; c < headings.size(); ++c) {
        int text = 0;
        for (const QString& line : headings[c].split('\n'))
            text = std::max(text, heading.horizontalAdvance(line));
        grid->setColumnWidth(c, std::max(static_cast<int>(w * widths[static_cast<std::size_t>(c)]),
                                         text + 3 * heading.averageCharWidth()));
    }
    const int label = headings.indexOf(QStringLiteral("Label\n(Optional)"));
    if (label >= 0) grid->horizontalHeader()->setSectionResizeMode(label, QHeaderView::Stretch);
    // A click on a cell starts editing it.
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    return grid;
}

// A typed cell's text; nullopt (told, the cell current) when it holds letters that cannot be
// stored.
std::optional<std::string> CellText(QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    if (!item) return std::string();
    auto text = StorableText(item->text());
    if (!text) {
        grid->setCurrentCell(row, column);
        grid->setFocus(Qt::OtherFocusReason);
    }
    return text;
}

}  // namespace

CollapseRangeSheet::CollapseRangeSheet(DataSetFile& f, const VarInfo& src, int newVarNumber,
                                       std::string newName, std::string newDescription,
                                       std::filesystem::path spelling, QWidget* parent)
    : WizardSheet(QString::fromLatin1(kCollapseRangeCaption), parent),
      file(f),
      source(src),
      newVar(newVarNumber),
      name(std::move(newName)),
      description(std::move(newDescription)),
      spellingPath(std::move(spelling)) {
    page1 = new CollapseRangeP1(*this);
    page2 = new CollapseRangeP2(*this);
    endPage = new CollapseRangeEnd(*this);
    AddPage(page1);
    AddPage(page2);
    AddPage(endPage);
    resize(720, 620);
}

CollapseRangeP1::CollapseRangeP1(CollapseRangeSheet& sheet)
    : WizardPage(306, QStringLiteral("COLLAPSE BY RANGE: Step 1")), sheet_(sheet) {
    auto* grid = new QGridLayout(this);
    creating = new QLabel;
    name = new QLineEdit;
    name->setMaxLength(10);
    description = new QPlainTextEdit;
    description->setMaximumHeight(70);
    spellCheck = new QCheckBox(QStringLiteral("Enable Spell Checking"));
    auto* original = new QGroupBox(QStringLiteral("Original Variable"));
    auto* originalLayout = new QVBoxLayout(original);
    sourceRange = new QLabel;
    originalLayout->addWidget(sourceRange);
    this->grid = MakeGrid(kCollapseRangeRows,
                          {QStringLiteral("New Category"), QStringLiteral("Label\n(Optional)"),
                           QStringLiteral("Low\nRange"), QStringLiteral("High\nRange")},
                          {0.6, 1.2, 0.7, 0.7});
    this->grid->verticalHeader()->hide();
    grid->addWidget(creating, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Variable Name:")), 1, 0);
    grid->addWidget(name, 1, 1);
    grid->addWidget(original, 0, 2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description:")), 2, 0);
    grid->addWidget(description, 2, 1, 1, 2);
    grid->addWidget(spellCheck, 3, 1);
    grid->addWidget(this->grid, 4, 0, 1, 3);
    grid->setRowStretch(4, 1);
}

void CollapseRangeP1::OnInitDialog() {
    creating->setText(QString::fromStdString(CFormat("Creating Variable %d", sheet_.newVar)));
    name->setText(FromCp1252(sheet_.name.substr(0, 10)));
    description->setPlainText(FromCp1252(sheet_.description.substr(0, kDescriptionMax)));
    sourceRange->setText(FromCp1252(CollapseSourceRangeText(sheet_.source)));
    MakeSpellControl();
    ShowStartRows();
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    if (!grid->item(0, 0)) grid->setItem(0, 0, new QTableWidgetItem);
    grid->editItem(grid->item(0, 0));
}

void CollapseRangeP1::OnSetActive() {
    Sheet()->SetWizardButtons(kWizNext);
}

void CollapseRangeP1::MakeSpellControl() {
    spell = CVSpell1::Create(this, sheet_.spellingPath);
    if (spell) {
        spell->SetSpellPath(true, QString::fromStdString(sheet_.spellingPath.string()));
        spell->SetOptions(CVSpell1::kOptions);
        MarkSpelling(description, sheet_.spellingPath);
        spellCheck->setChecked(true);
    } else {
        spellCheck->setChecked(false);
        spellCheck->setEnabled(false);
        spellCheck->setToolTip(FromCp1252(CVSpell1::SpellingOffReason(sheet_.spellingPath)));
    }
}

void CollapseRangeP1::ShowStartRows() {
    for (int r = 0; r < static_cast<int>(sheet_.startRows.size()) && r < grid->rowCount(); ++r) {
        const CollapseRangeRow& row = sheet_.startRows[static_cast<std::size_t>(r)];
        const std::string cells[] = {row.category, row.label, row.low, row.high};
        for (int c = 0; c < 4; ++c) grid->setItem(r, c, new QTableWidgetItem(FromCp1252(cells[c])));
    }
}

int CollapseRangeP1::OnWizardNext() {
    grid->setCurrentCell(grid->currentRow(), grid->currentColumn());  // commits an open edit
    QString typed = description->toPlainText();
    if (spell && spellCheck->isChecked()) {
        spell->CheckText(typed);
        typed = spell->GetCheckedText();
        if (typed != description->toPlainText()) description->setPlainText(typed);
    }
    const auto storedDescription = StorableText(typed, description);
    const auto storedName = storedDescription ? StorableText(name->text(), name) : std::nullopt;
    if (!storedName) return -1;
    std::vector<CollapseRangeRow> rows(kCollapseRangeRows);
    for (int r = 0; r < kCollapseRangeRows; ++r) {
        std::optional<std::string> cells[4];
        for (int c = 0; c < 4; ++c)
            if (!(cells[c] = CellText(grid, r, c))) return -1;
        rows[static_cast<std::size_t>(r)] = {*cells[0], *cells[1], *cells[2], *cells[3]};
    }
    sheet_.description = storedDescription->substr(0, kDescriptionMax);
    sheet_.name = storedName->substr(0, 10);
    if (RefuseCollapseName(sheet_.file, sheet_.name, sheet_.editing ? sheet_.newVar : 0)) {
        name->setFocus();
        return -1;
    }
    if (ValidateCollapseRanges(rows, sheet_.ranges) != 0) return -1;
    return 0;
}

CollapseRangeP2::CollapseRangeP2(CollapseRangeSheet& sheet)
    : WizardPage(307, QStringLiteral("COLLAPSE BY RANGE: Step 2")), sheet_(sheet) {
    auto* layout = new QGridLayout(this);
    // The first column stands for the row headings, so that it can carry its own heading.
    grid = MakeGrid(101,
                    {QStringLiteral("New Category"), QStringLiteral("Label\n(Optional)"),
                     QStringLiteral("Low\nRange"), QStringLiteral("High\nRange"),
                     QStringLiteral("Frequency")},
                    {0.6, 1.2, 0.7, 0.7, 0.6});
    grid->verticalHeader()->hide();
    // Nothing typed here is read: the preview is shown, not edited.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    n = new QLabel;
    missing = new QLabel;
    originalMissing = new QLabel;
    layout->addWidget(grid, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("N:")), 1, 0);
    layout->addWidget(n, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Missing Data:")), 2, 0);
    layout->addWidget(missing, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Missing Data in original variable:")), 3, 0);
    layout->addWidget(originalMissing, 3, 1);
    layout->setRowStretch(0, 1);
}

void CollapseRangeP2::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    ComputeCollapsePreview(sheet_.file, sheet_.source, sheet_.ranges.payload, sheet_.preview);
    const auto rows = CollapsePreviewRows(sheet_.ranges, sheet_.preview, sheet_.source.width);
    grid->clearContents();
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const CollapsePreviewRow& row = rows[static_cast<std::size_t>(r)];
        const std::string cells[] = {row.heading, row.label, row.low, row.high, row.count};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(FromCp1252(cells[c]));
            if (c == 0) {
                item->setTextAlignment(Qt::AlignCenter);
                item->setBackground(grid->palette().button());
            }
            grid->setItem(r, c, item);
        }
    }
    n->setText(QString::fromStdString(CFormat("%.0f", sheet_.preview.n)));
    missing->setText(QString::fromStdString(CFormat("%.0f", sheet_.preview.missing)));
    originalMissing->setText(
        QString::fromStdString(CFormat("%.0f", sheet_.preview.originalMissing)));
}

CollapseRangeEnd::CollapseRangeEnd(CollapseRangeSheet& sheet)
    : WizardPage(308, QStringLiteral("COLLAPSE BY RANGE: FINISHED")), sheet_(sheet) {
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QString::fromLatin1(kCollapseFinishedText));
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch(1);
}

void CollapseRangeEnd::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
}

bool CollapseRangeEnd::OnWizardFinish() {
    const VarSpec target = CollapseRangeTarget(sheet_.ranges, sheet_.name, sheet_.description);
    if (RecodeInfo* r = sheet_.editing) {
        *r->Payload<CollapseRecodeInfo>() = sheet_.ranges.payload;
        TakeCollapseTarget(r->target, target);
        sheet_.created = sheet_.newVar;
        return true;
    }
    sheet_.created = CommitCollapse(sheet_.file, target, sheet_.source, sheet_.ranges.payload);
    // A failed run was reported and its variable taken out again: the wizard stays open.
    return sheet_.created > 0;
}

void CollapseRangeSheet::EditStored(RecodeInfo& r) {
    editing = &r;
    if (const auto* payload = r.Payload<CollapseRecodeInfo>())
        startRows = CollapseRowsOf(*payload, r.target);
    // The first page was set up when the sheet was made, before the stored rows were known.
    page1->ShowStartRows();
}

int RunCollapseRangeWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& /*tables*/,
                           CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc,
                           QWidget* parent, bool* committed) {
    if (!r.Payload<CollapseRecodeInfo>()) r.SetKind(kRecodeCollapse);
    return LaunchRecodeWizard(
        f, r, selection, v, false,
        [&](int& save) {
            if (selection.listed < 1) {
                ReportMessage(kCollapseNoSourceMessage);
                return kSheetCancelled;
            }
            CollapseRangeSheet sheet(f, selection.vars[1], v, r.target.name, r.target.description,
                                     doc ? doc->spellingPath : std::filesystem::path(), parent);
            sheet.EditStored(r);
            save = 1;
            return RunModal(sheet) == QDialog::Accepted ? kSheetFinished : kSheetCancelled;
        },
        {}, committed);
}

}  // namespace tb
