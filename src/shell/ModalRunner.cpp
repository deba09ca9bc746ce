#include "shell/ModalRunner.h"

#include <QDialog>

namespace tb {

namespace {

ModalRunner& Installed() {
    static ModalRunner runner;
    return runner;
}

}  // namespace

int RunModal(QDialog& dialog) {
    if (const ModalRunner& runner = Installed()) return runner(dialog);
    return dialog.exec();
}

ScopedModalRunner::ScopedModalRunner(ModalRunner runner) : previous_(std::move(Installed())) {
    Installed() = std::move(runner);
}

ScopedModalRunner::~ScopedModalRunner() {
    Installed() = std::move(previous_);
}

}  // namespace tb
