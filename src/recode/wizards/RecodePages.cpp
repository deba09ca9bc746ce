#include "recode/wizards/RecodePages.h"

#include <QLabel>
#include <QVBoxLayout>

#include "datastore/NameCache.h"
#include "dialogs/WizardRules.h"
#include "grid/GridCell.h"
#include "grid/LabelGrid.h"
#include "recode/wizards/GuidedRules.h"
#include "recode/wizards/RecodeGridSource.h"
#include "shell/DlgControlIds.h"

namespace tb {

void SetupRecodePreview(LabelGrid& grid, DataSetFile& f) {
    grid.SetupForRecode(f);
    GridCell base;
    grid.GetGridDefault(base);
    base.SetBackColor(0xFFFFFF);
    grid.SetGridDefault(base);
}

RecodePreviewPage::RecodePreviewPage(RecodeWizardContext& c, int templateId,
                                     const QString& caption, QWidget* parent)
    : WizardPage(templateId, caption, parent), c_(c) {}

RecodePreviewPage::~RecodePreviewPage() {
    labels_.reset();
    if (source_) preview->SetDataSource(0);
}

void RecodePreviewPage::HoldLabels() {
    if (!labels_) labels_.emplace(c_.f, c_.r.header);
}

void RecodePreviewPage::ShowPreview(const std::string& heading, int width,
                                    const std::vector<std::int32_t>& columns, int columnWidth) {
    if (!source_) {
        source_ = std::make_unique<RecodeGridSource>(c_.f, c_.r, c_.selection, c_.tables);
        SetupRecodePreview(*preview, c_.f);
        const int slot = preview->AddDataSource(source_.get());
        preview->SetDataSource(slot);
    }
    preview->SetNumberCols(static_cast<int>(columns.size()) + 1);
    preview->SetColWidth(0, width);
    preview->SetCellText(0, -1, heading);
    preview->SetCellText(-1, -1, kCaseHeading);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int col = static_cast<int>(i) + 1;
        preview->SetCellText(col, -1, VarNameOf(c_.f, columns[i]));
        preview->SetColWidth(col, columnWidth);
    }
    source_->SetColumns(columns);
}

RecodeFinishPage::RecodeFinishPage(int templateId, const QString& caption, const char* text,
                                   QWidget* parent)
    : WizardPage(templateId, caption, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = WithControlId(new QLabel(QString::fromLatin1(text)), 1260);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch(1);
}

void RecodeFinishPage::OnSetActive() {
    Sheet()->SetWizardButtons(kWizBack | kWizFinish);
}

}  // namespace tb
