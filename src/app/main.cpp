#include "platform/qt/MessageBoxReporter.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulor"));
    tb::MessageBoxReporter reporter;
    tb::ScopedReporter scope(reporter);
    tb::WaitCursorIndicator busy;
    tb::SetBusyIndicator(&busy);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tabulor"));
    window.resize(1024, 720);
    window.show();
    int rc = QApplication::exec();
    tb::SetBusyIndicator(nullptr);
    return rc;
}
