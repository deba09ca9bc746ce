// The menu bars, the shortcut keys, the recent-file list and files dropped on the frame.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>

#include "shell/CMainFrame.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "shell/MainMenus.h"
#include "shell/PanelView.h"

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

// Both bars are built up front and kept, so a later change of mode only swaps them through
// UseMenu.
void CMainFrame::CreateMenuBars() {
    for (int id : {kFullMenu, kExhibraMenu}) BuildMenuBar(id);
    UseMenu(kFullMenu);
    CreateAccelerators();
}

// Builds the top-level menus of a menu bar from its table; they are shown by UseMenu.
QMenu* CMainFrame::BuildMenuBar(int menuId) {
    std::vector<QMenu*>& menus = menuBars_[menuId];
    QMenu* menu = nullptr;
    QMenu* submenu = nullptr;
    for (const MenuEntry& e : MainMenu(menuId)) {
        // A new menu starts whenever the title differs from the previous row's, so the rows of one
        // menu must be adjacent in the table; a title that came back later would make a second
        // menu.
        if (!menu || menu->title() != QLatin1String(e.menu)) {
            menu = new QMenu(QString::fromLatin1(e.menu), this);
            menu->setObjectName(QStringLiteral("menu%1_%2").arg(menuId).arg(menus.size()));
            WatchMenu(menu);
            menus.push_back(menu);
            submenu = nullptr;
        }
        QMenu* into = menu;
        if (e.submenu) {
            if (!submenu || submenu->title() != QLatin1String(e.submenu))
                submenu = menu->addMenu(QString::fromLatin1(e.submenu));
            into = submenu;
        } else {
            // A row without a submenu ends the current one, so the same submenu title further down
            // starts afresh.
            submenu = nullptr;
        }
        if (!e.text) {
            into->addSeparator();
            continue;
        }
        QAction* action = into->addAction(QString::fromLatin1(e.text));
        action->setData(e.id);
        // Greyed items are not added to menuActions_, so UpdateCommandUI does not enable them
        // again.
        if (e.grayed) {
            action->setEnabled(false);
            if (e.id == kCmdRecentFile1) recentPlaceholders_.push_back({into, action});
            continue;
        }
        const int id = e.id;
        if (const char* tip = CommandStatusText(id)) action->setStatusTip(QString::fromLatin1(tip));
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        menuActions_.push_back({id, action});
    }
    return menus.empty() ? nullptr : menus.front();
}

void CMainFrame::UseMenu(int menuId) {
    if (menuId_ == menuId) return;
    // This only takes the menus off the bar. They belong to the frame and stay in menuBars_, ready
    // to be added again.
    menuBar()->clear();
    for (QMenu* menu : menuBars_[menuId]) menuBar()->addMenu(menu);
    menuId_ = menuId;
    UpdateCommandUI();
}

// Takes the first menu of the bar, so the table must begin with the File menu. Before the first
// UseMenu, menuId_ is 0 and the result is null.
QMenu* CMainFrame::FileMenu() const {
    auto it = menuBars_.find(menuId_);
    return it == menuBars_.end() || it->second.empty() ? nullptr : it->second.front();
}

// The shortcut keys work whichever menu bar is shown, and only while their command is
// available.
void CMainFrame::CreateAccelerators() {
    for (const Accelerator& a : FrameAccelerators()) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(a.keys)), this);
        shortcut->setContext(Qt::WindowShortcut);
        const int id = a.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { OnAccelerator(id); });
    }
}

// The shortcut itself is not disabled along with its command, so availability is asked at each key
// press.
void CMainFrame::OnAccelerator(int id) {
    if (QueryCommand({currentView_, &doc_, this, appTarget_}, id).enabled) ExecuteCommand(id);
}

void CMainFrame::SetRecentFiles(const QStringList& paths) {
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = CommandAction(kCmdRecentFile1 + i);
        // Each slot's action is reused, so it is first taken out of the menus and then put back in
        // its new place.
        for (auto [menu, placeholder] : recentPlaceholders_) menu->removeAction(action);
        // Not a break: the slots past the end of a shorter list must still be removed. With two
        // paths, slots 0 and 1 are labelled "&1 ..." and "&2 ..." and the others just disappear.
        if (i >= paths.size()) continue;
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(paths[i]));
        // Inserting each one directly before the placeholder leaves them in list order.
        for (auto [menu, placeholder] : recentPlaceholders_)
            menu->insertAction(placeholder, action);
    }
    // The greyed "Recent File" item stands in for an empty list.
    for (auto [menu, placeholder] : recentPlaceholders_) placeholder->setVisible(paths.isEmpty());
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Unless the drag is accepted here, Qt delivers no drop to the frame.
    if (dropHandler_ && !FirstLocalFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const std::filesystem::path path = FirstLocalFile(event->mimeData());
    if (!dropHandler_ || path.empty()) return;
    event->acceptProposedAction();
    // The drag often comes from another program's window, so the frame is activated before the
    // handler runs.
    activateWindow();
    dropHandler_(path);
}

}  // namespace tb
