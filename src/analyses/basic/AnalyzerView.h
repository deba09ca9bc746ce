// Panel 19: what the Vova-Zozorazo shows of the current view or of the Summary. Until the
// table view base is in place it shows the view's text, table and sentences as plain text;
// it takes the dialog bar's commands and File > Print, which saves the results as text.
#pragma once

#include <QWidget>

#include "shell/PanelView.h"

class QPlainTextEdit;

namespace tb {

class AnalyzerTask;

class AnalyzerView : public QWidget, public PanelView {
    Q_OBJECT
public:
    explicit AnalyzerView(AnalyzerTask& task, QWidget* parent = nullptr);
    QWidget* Widget() override { return this; }

    void OnInitialUpdate() override { OnUpdate(); }
    void OnUpdate() override;
    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    // The text shown (Windows-1252 bytes as the engine built them).
    const std::string& Shown() const { return shown_; }

private:
    void Print();

    AnalyzerTask& task_;
    QPlainTextEdit* text_ = nullptr;
    std::string shown_;
};

}  // namespace tb
