// Runs the selection dialogs modally. The program runs them with exec(); a test installs a
// runner that drives the dialog it is given and returns its result, so no nested event loop
// waits for a user.
#pragma once

#include <functional>

class QDialog;

namespace tb {

using ModalRunner = std::function<int(QDialog&)>;

// Runs `dialog` through the installed runner (exec() when none). Returns the dialog's result.
int RunModal(QDialog& dialog);

// Installs `runner` for the scope's lifetime and restores the previous one after.
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner runner);
    ~ScopedModalRunner();
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner previous_;
};

}  // namespace tb
