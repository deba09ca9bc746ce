// While a long operation runs in the UI thread, the pumped events must not let the user
// open, save, switch tasks or quit under it: this filter drops user input to every window
// but the progress dialog and the modal boxes the operation itself opens (a message, a
// question), and turns a close request into a cancel.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace tb {

class OperationInputFilter : public QObject {
public:
    // `allowed`: the window that keeps its input. `onCloseRequest`: called for a close of
    // any other window and for a quit of the application.
    OperationInputFilter(QWidget* allowed, std::function<void()> onCloseRequest);
    ~OperationInputFilter() override;

    // Installs or removes the filter on the application. A modal window open at that time
    // (the dialog that started the operation) is blocked like the rest.
    void SetActive(bool active);
    // The modal window that was open when the filter became active, or null.
    QWidget* Launcher() const { return launcher_; }
    bool IsActive() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InAllowedWindow(QObject* watched) const;

    QPointer<QWidget> allowed_;
    QPointer<QWidget> launcher_;
    std::function<void()> onCloseRequest_;
    bool active_ = false;
};

}  // namespace tb
