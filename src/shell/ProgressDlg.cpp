#include "shell/ProgressDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "platform/qt/MessageBoxReporter.h"
#include "platform/qt/QtText.h"
#include "shell/KeysAfterClose.h"
#include "shell/OperationInputFilter.h"

namespace tb {

ProgressDlg::ProgressDlg(QWidget* parent, ProgressClock::Clock clock)
    : QDialog(parent), clock_(std::move(clock)) {
    setWindowTitle(QStringLiteral("Dialog"));
    setModal(false);

    bar_ = new QProgressBar(this);
    bar_->setRange(1, 100);
    bar_->setTextVisible(false);
    message_ = new QLabel(this);
    elapsed_ = new QLabel(QStringLiteral("0:00"), this);
    remaining_ = new QLabel(QStringLiteral("0:00"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel Task"), this);
    // Return on the focused Cancel Task presses it, as on any dialog button.
    cancel_->setAutoDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &ProgressDlg::reject);

    auto* times = new QGridLayout;
    times->addWidget(new QLabel(QStringLiteral("Time:"), this), 0, 0);
    times->addWidget(elapsed_, 0, 1);
    times->addWidget(new QLabel(QStringLiteral("Time Remaining:"), this), 1, 0);
    times->addWidget(remaining_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(bar_);
    layout->addLayout(times);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);

    inputFilter_ = std::make_unique<OperationInputFilter>(this, [this] { RequestCancel(); });
}

ProgressDlg::~ProgressDlg() = default;

void ProgressDlg::Start(const QString& caption, const QString& message) {
    if (!caption.isEmpty()) setWindowTitle(caption);
    // Wide enough for the whole caption ("Import ASCII Text File"), which says what runs.
    setMinimumWidth(WindowCaptionWidth(windowTitle()));
    message_->setText(message.isEmpty() ? QStringLiteral("Calculating") : message);
    bar_->setValue(bar_->minimum());
    elapsed_->setText(QStringLiteral("0:00"));
    remaining_->setText(QStringLiteral("0:00"));
    cancelRequested_ = false;
    activeSinceStart_ = isVisible() && isActiveWindow();
    clock_.Start();
    running_ = true;
    inputFilter_->SetActive(true);
    if (QWidget* active = QApplication::activeWindow(); active != this) activeBefore_ = active;
    // Started from a modal dialog: Qt would block this dialog too unless it is modal itself.
    setWindowModality(inputFilter_->Launcher() ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
}

int ProgressDlg::Step(const QString& message, double fraction) {
    ProgressReading r = clock_.Step(fraction);
    if (!message.isNull()) message_->setText(message);
    bar_->setValue(std::clamp(r.barPosition, bar_->minimum(), bar_->maximum()));
    elapsed_->setText(QString::fromStdString(r.elapsed));
    remaining_->setText(QString::fromStdString(r.remaining));

    // Paint and let the user press Cancel Task; every other window ignores input meanwhile.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (QCoreApplication::closingDown()) return 1;
    return cancelRequested_ ? 1 : 0;
}

void ProgressDlg::SetEstimateBase(double fraction) {
    clock_.SetEstimateBase(fraction);
}

void ProgressDlg::Finish() {
    clock_.Finish();
    running_ = false;
    WaitUntilOnScreen();
    inputFilter_->SetActive(false);
    hide();
    setWindowModality(Qt::NonModal);
    // A hidden dialog must not keep the keys: the window system may leave it active, or give
    // the activation to no window at all.
    QWidget* active = QApplication::activeWindow();
    QWidget* after = WindowAfterTask();
    if (after && (!active || active == this || active == after || !active->isVisible()))
        after->activateWindow();
}

void ProgressDlg::WaitUntilOnScreen() {
    // A modal window asks for the keys once the window manager has put it on the screen. Hidden
    // before that (a short operation), it is put there a moment later all the same, and the
    // toolkit then counts the hidden window as the one with the keys: every key is dropped.
    // So a short operation ends only once the window has been on the screen and active, as a
    // long one does; a window system that never shows it costs the wait's limit once.
    QWindow* window = windowHandle();
    if (!window || !isVisible() || windowModality() == Qt::NonModal) return;
    QElapsedTimer waited;
    waited.start();
    while (isVisible() && waited.elapsed() < kOnScreenWaitMs &&
           !(window->isExposed() && activeSinceStart_)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
}

QWidget* ProgressDlg::WindowAfterTask() const {
    // The window active before the task, while it is shown; else the modal window the user
    // is in; else the window this dialog belongs to (the main window).
    if (activeBefore_ && activeBefore_->isVisible()) return activeBefore_;
    return KeysAfterClose::WindowAfter(const_cast<ProgressDlg*>(this));
}

void ProgressDlg::Start(long total, std::string_view caption) {
    total_ = total;
    Start(FromCp1252(caption), QString());
}

void ProgressDlg::StartPhase(long total, std::string_view text) {
    total_ = total;
    Step(FromCp1252(text), 0.0);
}

void ProgressDlg::ShowText(std::string_view text) {
    message_->setText(FromCp1252(text));
}

int ProgressDlg::Step(long done) {
    return Step(QString(), total_ > 0 ? double(done) / double(total_) : 0.0);
}

QString ProgressDlg::MessageText() const {
    return message_->text();
}
QString ProgressDlg::ElapsedText() const {
    return elapsed_->text();
}
QString ProgressDlg::RemainingText() const {
    return remaining_->text();
}
int ProgressDlg::BarValue() const {
    return bar_->value();
}

void ProgressDlg::reject() {
    RequestCancel();
}

void ProgressDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) activeSinceStart_ = true;
    QDialog::changeEvent(event);
}

void ProgressDlg::closeEvent(QCloseEvent* event) {
    // Closing the dialog cancels the operation; the operation's Finish hides it.
    event->ignore();
    if (running_)
        RequestCancel();
    else
        hide();
}

}  // namespace tb
