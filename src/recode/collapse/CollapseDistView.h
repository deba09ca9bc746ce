// The collapse-by-distribution view (panel 40): the source's bars painted into the new
// categories 0-9 by mouse and keys, the new distribution beside the category rows, and Finish
// through Collapse by Distribution (template 176). The painting itself is CollapseDistModel.
#pragma once

#include <QDialog>
#include <array>

#include "recode/collapse/CollapseDist.h"
#include "views/BarChart.h"
#include "views/tbStatView.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tb {

class CollapseTask;

// The new variable's name, description and labels (template 176).
class CollapseDistDlg : public QDialog {
    Q_OBJECT
public:
    CollapseDistDlg(DataSetFile& f, CollapseDistModel& model, std::string& name,
                    std::string& description, int newVar, QWidget* parent = nullptr);
    // The name checked; the labels go back into the model.
    void accept() override;

    QLineEdit* nameEdit;
    QPlainTextEdit* descriptionEdit;
    std::array<QLineEdit*, kCollapseRows> labelEdits{};
    QPlainTextEdit* information;
    int firstUsed = 0, lastUsed = 0;

private:
    DataSetFile& f_;
    CollapseDistModel& model_;
    std::string& name_;
    std::string& description_;
};

// The outline of the category rows and of the new distribution's frame.
inline constexpr DcColor kCollapseOutline = DcColor::Rgb(128, 128, 128);

class CollapseDistView : public tbStatView {
    Q_OBJECT
public:
    explicit CollapseDistView(CollapseTask& task, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    // A fresh collapse of the task's current source.
    void OnUpdate() override;
    void OnDraw(DrawContext& dc) override;
    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;
    // The bar's Frequency and Cumulative radios.
    void OnBarNotify(int controlId, BarNotify code, int value) override;

    // Frequency (1) or cumulative percentages (0).
    void SetFrequencyMode(int frequency);
    // Finish: the dialog (run by `runDialog`, tests script it), then the variable.
    void Finish();

    CollapseDistModel model;
    BarChart sourceChart;
    BarChart newChart;
    int frequencyMode = 1;
    std::function<int(CollapseDistDlg&)> runDialog;
    QLineEdit* labelEdit = nullptr;
    int editingRow = -1;

    // Logical (twips) point of a viewport pixel.
    DcPoint Logical(QPoint at) const;
    // The row whose swatch (part 0) or label (part 1) holds the point; 0 when none.
    int RowAt(DcPoint p, int& part) const;
    void StartLabelEdit(int row);
    // False when the label was refused (its letters cannot be stored; told): it comes back in
    // edit.
    bool EndLabelEdit();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillCharts();
    void Redraw();

    CollapseTask& task_;
    std::array<DcRect, kCollapseRows + 1> swatchRects_{};
    std::array<DcRect, kCollapseRows + 1> labelRects_{};
};

}  // namespace tb
