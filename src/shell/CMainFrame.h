// The single frame window. Its client area shows one panel view at a time beside the dialog
// bar of that panel; around it are the toolbar with the Menu button, the status bar and the
// modeless progress dialog. Every command arrives here by id and goes view → document →
// frame → application.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "shell/CommandRouter.h"
#include "shell/DisplayFontSize.h"
#include "shell/FrameCommands.h"
#include "shell/FramePalettes.h"
#include "shell/PanelHost.h"

class QAction;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace tb {

class CTabulorDoc;
class DialogBar;
class PanelView;
class ProgressDlg;
enum class BarNotify;

class CMainFrame : public QMainWindow, public PanelHost, public CommandTarget {
    Q_OBJECT
public:
    // Builds the frame on panel 3 and makes it the document's and the program's main
    // window. The document must outlive the frame.
    explicit CMainFrame(CTabulorDoc& doc, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The program's main frame, or null.
    static CMainFrame* Instance();

    // Panels.
    using PanelHost::SwitchPanel;
    int SwitchPanelAndPost(int panelId, int command) override;
    int CurrentPanel() const override { return currentPanel_; }
    bool LeaveCurrentView() override;
    void StayOnCurrentView() override;
    void UpdateViews() override;
    ProgressSink* OperationProgress() override;
    PanelView* CurrentView() const { return currentView_; }
    // After another window of the program closed: a focus left on no pane (on nothing, on a
    // hidden widget, on the toolbar) goes to the current view, so that typing reaches it.
    void FocusPaneAfterWindow();
    // The view kept for a panel, or null.
    PanelView* FindPanelView(int panelId) const;
    // Panel 3: a new plain view; any other: the current task's CreateView (null when there
    // is no current task or the task does not own the panel).
    PanelView* CreatePanelView(int panelId);

    // Bars, icons, dialog, document.
    DialogBar* PanelDialogBar(int panelId) const;
    DialogBar* DialogBarByTemplate(int templateId) const;
    QToolBar* ToolBar() const { return toolBar_; }
    QToolButton* MenuButton() const { return menuButton_; }
    void ShowToolbarButton(int commandId, bool show);
    QIcon FrameIcon(int resourceId) const;  // 143 left arrow, 144 and 146 right arrow
    ProgressDlg& Progress() const { return *progress_; }
    CTabulorDoc& Document() const { return doc_; }
    bool ChangeVariablesEnabled() const { return changeVariablesEnabled_; }
    std::span<const PaletteColour> PaletteInUse() const { return palette_; }
    void UsePresentationPalette(bool on);
    // Keeps the title text and, when asked, shows it in the caption with the document's.
    void SetTitle(const QString& text, bool update);
    QString TitleText() const { return titleText_; }

    // Commands.
    // The action of a command id (made on first use); triggering it routes the command.
    QAction* CommandAction(int id, const QString& text = {});
    // Routes the command and then refreshes every command's availability. True when taken.
    bool ExecuteCommand(int id, std::intptr_t arg = 0);
    void UpdateCommandUI();
    // What a menu item of the command would show now (the graphical menu's buttons ask).
    CommandState CommandStateOf(int id);
    // Refreshes the availability whenever `menu` opens.
    void WatchMenu(QMenu* menu);
    // The last link of the chain (the application); may be null.
    void SetAppTarget(CommandTarget* target) { appTarget_ = target; }
    // Asked before the frame closes; false keeps it open.
    void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }
    // Called with the first local file dropped on the frame (drops are accepted once the
    // program calls setAcceptDrops).
    void SetDropHandler(std::function<void(const std::filesystem::path&)> handler) {
        dropHandler_ = std::move(handler);
    }
    // The File menu's entries of the recent-file list (commands 57616 ...), most recent first.
    void SetRecentFiles(const QStringList& paths);
    // The File menu of the menu bar now shown.
    QMenu* FileMenu() const;
    // The menu bar now shown: 128 (full) or 166 (Exhibra mode).
    int MenuId() const { return menuId_; }

    // The dialogs of the frame's commands. A command whose dialog (or task) is not there stays
    // disabled. A runner returns 0 when the user cancelled (the chooser: 1 copy, 2 merge).
    using DialogRunner = std::function<int()>;
    void SetDialogRunner(FrameDialog dialog, DialogRunner runner);
    bool HasDialog(FrameDialog dialog) const { return dialogs_.count(dialog) != 0; }
    // Which task indices their menu commands may start (the task factory's answer by default).
    void SetTaskReady(std::function<bool(int)> ready) { taskReady_ = std::move(ready); }

    // Exhibra mode: the document's flag, the title, text sizes, palette, menu and bars.
    void SetPresentationMode(bool on);
    // The graphical menu's Exhibra group is the only way back from Exhibra mode: until a menu
    // view offers it, View > Exhibra Mode stays disabled so nobody is stranded in the mode.
    void SetExhibraGroupAvailable(bool on) { exhibraGroupAvailable_ = on; }
    // Chooses the document's screen text sizes for the mode.
    void ChooseDisplaySizes(DisplayMode mode);
    // Measures with `metrics` instead of the screen (null: the screen again); not owned.
    void SetDisplayMetrics(const DisplayMetrics* metrics) { metrics_ = metrics; }
    // The context the last F1 asked help for (0: the task has no topic).
    int LastHelpContext() const { return lastHelpContext_; }

    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class PanelView;

    void CreateMenuBars();
    QMenu* BuildMenuBar(int menuId);
    void UseMenu(int menuId);
    void CreateAccelerators();
    void OnAccelerator(int id);
    // F6 and Shift+F6: the focus goes to the next or previous pane of the frame (the shown
    // dialog bars, then the current view).
    void MoveToPane(bool forward);
    bool CommandAvailable(int id) const;
    bool RunFrameCommand(const FrameCommand& command);
    int RunDialog(FrameDialog dialog);
    void OnFileNew();
    void OnFileNewWizard();
    void OnSurveyOptions();
    void OnCopyVarMergeFiles();
    void OnSubsetFile();
    void OnExhibraMode();
    void OnHelpCurrentTask();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateDialogBars();
    void AdoptView(PanelView* view, int panelId);
    void ForgetView(PanelView* view);
    PanelView* ViewOfWidget(QObject* widget) const;
    bool RouteFrom(PanelView* view, int id, std::intptr_t arg);
    void OnBarNotify(int controlId, BarNotify code, int value);

    CTabulorDoc& doc_;
    QStackedWidget* panels_ = nullptr;
    QWidget* barHost_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    ProgressDlg* progress_ = nullptr;
    std::map<int, PanelView*> views_;   // by panel id
    PanelView* currentView_ = nullptr;  // cleared when the view goes, whoever deletes it
    int currentPanel_ = 3;
    bool changeVariablesEnabled_ = true;
    bool exhibraGroupAvailable_ = false;
    std::span<const PaletteColour> palette_;
    QString titleText_;
    std::vector<DialogBar*> bars_;
    std::map<int, QAction*> actions_;
    CommandTarget* appTarget_ = nullptr;
    std::function<bool()> closeQuery_;
    std::function<void(const std::filesystem::path&)> dropHandler_;
    // The menu bars by id (their top-level menus) and the actions of their items.
    std::map<int, std::vector<QMenu*>> menuBars_;
    std::vector<std::pair<int, QAction*>> menuActions_;
    std::vector<std::pair<QMenu*, QAction*>> recentPlaceholders_;  // the recent files go before
    int menuId_ = 0;
    std::map<FrameDialog, DialogRunner> dialogs_;
    std::function<bool(int)> taskReady_;
    const DisplayMetrics* metrics_ = nullptr;
    QString keptTitle_;  // the product name, shown again when Exhibra mode ends
    int lastHelpContext_ = 0;
};

}  // namespace tb
