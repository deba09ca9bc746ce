// The frame's modeless progress dialog. Long operations run in the UI thread and call Step
// between pieces of work; Step keeps the program painting, returns 1 once the user pressed
// "Cancel Task" (or asked to close the program), and meanwhile no other window takes input.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "platform/Progress.h"
#include "shell/ProgressClock.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tb {

class OperationInputFilter;

class ProgressDlg : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    explicit ProgressDlg(QWidget* parent = nullptr, ProgressClock::Clock clock = {});
    ~ProgressDlg() override;

    // Shows the dialog: the caption when one is given, the message or "Calculating", the
    // bar at 0, "0:00" in both times; clears the cancel request and starts the clock.
    void Start(const QString& caption = {}, const QString& message = {});
    // Reports `fraction` (0..1) of the work done and a new message when not null; a
    // fraction of exactly 0 restarts the clock. Returns 1 when the operation must stop.
    int Step(const QString& message, double fraction);
    // A new estimate phase from `fraction` on.
    void SetEstimateBase(double fraction);
    // Records the total time, hides the dialog and gives the windows their input back: the
    // window that was active at Start is active again, or, when it has closed meanwhile, the
    // window the user returns to (WindowAfterTask).
    void Finish() override;
    QWidget* WindowAfterTask() const;

    // ProgressSink, for engine code: steps count towards `total`.
    void Start(long total, std::string_view caption) override;
    int Step(long done) override;
    bool Cancelled() const override { return cancelRequested_; }
    void ShowText(std::string_view text) override;
    // Keeps the caption; the bar and the clock start again from 0.
    void StartPhase(long total, std::string_view text) override;

    // Cancel Task: the next Step returns 1. The dialog stays until Finish.
    void RequestCancel() { cancelRequested_ = true; }
    bool IsRunning() const { return running_; }
    double Elapsed() const { return clock_.Elapsed(); }

    // What the dialog shows.
    QString MessageText() const;
    QString ElapsedText() const;
    QString RemainingText() const;
    int BarValue() const;
    QPushButton* CancelButton() const { return cancel_; }

public slots:
    void reject() override;  // Esc and Cancel Task

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kOnScreenWaitMs = 1000;
    void WaitUntilOnScreen();

    ProgressClock clock_;
    bool cancelRequested_ = false;
    bool running_ = false;
    bool activeSinceStart_ = false;
    long total_ = 0;
    QProgressBar* bar_;
    QLabel* message_;
    QLabel* elapsed_;
    QLabel* remaining_;
    QPushButton* cancel_;
    std::unique_ptr<OperationInputFilter> inputFilter_;
    QPointer<QWidget> activeBefore_;  // gets the keys back at Finish
};

}  // namespace tb
