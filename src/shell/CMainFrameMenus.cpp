// The menu bar's File and Help menus, and files dropped on the frame.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"

namespace tb {

namespace {

// The first local file among the dragged URLs, or an empty path.
std::filesystem::path FirstLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return std::filesystem::path(QFile::encodeName(url.toLocalFile()).toStdString());
    return {};
}

}  // namespace

void CMainFrame::CreateMenuBar() {
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("fileMenu"));
    QAction* open = CommandAction(kCmdFileOpen, QStringLiteral("&Open..."));
    open->setShortcut(QKeySequence::Open);
    fileMenu_->addAction(open);
    QAction* save = CommandAction(kCmdFileSave, QStringLiteral("&Save"));
    save->setShortcut(QKeySequence::Save);
    fileMenu_->addAction(save);
    fileMenu_->addAction(CommandAction(kCmdFileSaveAs, QStringLiteral("Save &As...")));
    fileMenu_->addSeparator();
    recentSeparator_ = fileMenu_->addSeparator();
    recentSeparator_->setVisible(false);
    fileMenu_->addAction(CommandAction(kCmdAppExit, QStringLiteral("E&xit")));
    WatchMenu(fileMenu_);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addAction(CommandAction(kCmdAppAbout, QStringLiteral("&About Tabulor...")));
    WatchMenu(help);
}

void CMainFrame::SetRecentFiles(const QStringList& paths) {
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = CommandAction(kCmdRecentFile1 + i);
        fileMenu_->removeAction(action);
        if (i >= paths.size()) continue;
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(paths[i]));
        fileMenu_->insertAction(recentSeparator_, action);
    }
    recentSeparator_->setVisible(!paths.isEmpty());
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (dropHandler_ && !FirstLocalFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const std::filesystem::path path = FirstLocalFile(event->mimeData());
    if (!dropHandler_ || path.empty()) return;
    event->acceptProposedAction();
    activateWindow();
    dropHandler_(path);
}

}  // namespace tb
