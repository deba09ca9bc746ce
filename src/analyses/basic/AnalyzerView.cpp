#include "analyses/basic/AnalyzerView.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "analyses/basic/AnalyzerPrintDlg.h"
#include "analyses/basic/AnalyzerReport.h"
#include "analyses/basic/AnalyzerTask.h"
#include "analyses/basic/AnalyzerViews.h"
#include "platform/qt/QtText.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"

namespace tb {

AnalyzerView::AnalyzerView(AnalyzerTask& task, QWidget* parent)
    : QWidget(parent), task_(task), text_(new QPlainTextEdit) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    text_->setReadOnly(true);
}

void AnalyzerView::OnUpdate() {
    AnalyzerData* d = task_.Data();
    if (!d) return;
    const int v = d->currentSelection;
    const AnalyzerContent c = BuildAnalyzerContent(*d, v);
    shown_ = c.text + "\r\n";
    if (c.gridShown) shown_ += AnalyzerTableText(c.table) + "\r\n";
    shown_ += c.notes;
    QString text = FromCp1252(shown_);
    text.replace("\r\n", "\n");
    text_->setPlainText(text);
    // The table's columns are tab-separated: every tab stop clears the widest label, so a
    // count never shows under the next column's heading.
    const QFontMetrics metrics(text_->font());
    int widest = 0;
    for (const QString& line : text.split('\n'))
        if (line.contains('\t'))
            for (const QString& field : line.split('\t'))
                widest = std::max(widest, metrics.horizontalAdvance(field));
    text_->setTabStopDistance(std::max(80, widest + metrics.horizontalAdvance("  ")));
    if (CMainFrame* frame = CMainFrame::Instance())
        if (DialogBar* bar = frame->DialogBarByTemplate(kAnalyzerBar)) task_.UpdateBar(*bar);
}

bool AnalyzerView::OnCommand(int id, std::intptr_t arg) {
    if (id >= kSummaryButton && id <= kLastViewButton) {
        if (task_.Data() && SelectAnalyzerView(*task_.Data(), id))
            task_.Document().UpdateAllViews();
        return true;
    }
    if (id == kCmdPrint) {
        Print();
        return true;
    }
    return false;
}

bool AnalyzerView::OnUpdateCommand(int id, CommandState& state) {
    if (id >= kSummaryButton && id <= kLastViewButton) return true;
    if (id == kCmdPrint) {
        state.enabled = task_.Data() != nullptr;
        return true;
    }
    return false;
}

void AnalyzerView::Print() {
    AnalyzerData* d = task_.Data();
    if (!d) return;
    AnalyzerPrintDlg dlg(task_.Document(), this);
    if (dlg.exec() != QDialog::Accepted) return;
    if (dlg.toFile) {
        const auto& path = task_.Document().filePath;
        SaveAnalyzerText(*d, dlg.fileName, path.empty() ? std::string() : path.string(),
                         dlg.allTables);
        OnUpdate();
    }
    // Printing on paper waits for the table view's printing.
}

}  // namespace tb
