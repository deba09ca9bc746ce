#include <QApplication>

#include "platform/qt/MessageBoxReporter.h"
#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/DialogBarRegistry.h"
#include "shell/TaskFactory.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulor"));
    tb::MessageBoxReporter reporter;
    tb::ScopedReporter scope(reporter);
    tb::WaitCursorIndicator busy;
    tb::SetBusyIndicator(&busy);

    tb::CTabulorDoc doc;
    doc.SetTaskFactory(tb::MakeTask);
    tb::RegisterTaskDialogBars(tb::DialogBarRegistry::Instance());
    int rc = 0;
    {
        // The frame goes before the document: its views leave their tasks' slots.
        tb::CMainFrame frame(doc);
        frame.SetTitle(QStringLiteral("Tabulor"), true);
        frame.resize(1024, 720);
        frame.showMaximized();
        doc.started = 1;
        doc.ShowTask(1);
        rc = QApplication::exec();
    }
    tb::SetBusyIndicator(nullptr);
    return rc;
}
