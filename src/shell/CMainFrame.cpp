#include "shell/CMainFrame.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/PrintProgress.h"
#include "shell/CTabulorDoc.h"
#include "shell/CTabulorView.h"
#include "shell/CommandIds.h"
#include "shell/DialogBar.h"
#include "shell/DialogBarRegistry.h"
#include "shell/PanelSwitch.h"
#include "shell/PanelView.h"
#include "shell/ProgressDlg.h"

namespace tb {

namespace {

CMainFrame* g_mainFrame = nullptr;

constexpr int kCrosstabBar = 156;
constexpr int kLeftArrowButton = 1048;
constexpr int kRightArrowButton = 1049;

}  // namespace

CMainFrame::CMainFrame(CTabulorDoc& doc, QWidget* parent)
    : QMainWindow(parent),
      doc_(doc),
      palette_(NormalPalette()),
      keptTitle_(QStringLiteral("Tabulor")) {
    setObjectName(QStringLiteral("mainFrame"));
    auto* client = new QWidget(this);
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    barHost_ = new QWidget(client);
    auto* barColumn = new QVBoxLayout(barHost_);
    barColumn->setContentsMargins(0, 0, 0, 0);
    panels_ = new QStackedWidget(client);
    // The panels take the room the window leaves them: a view wider than that scrolls inside
    // itself rather than running off the window's edge, where its scroll bar could not be used.
    panels_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    row->addWidget(barHost_);
    row->addWidget(panels_, 1);
    setCentralWidget(client);

    CreateMenuBars();
    CreateToolBar();
    CreateStatusBar();
    CreateDialogBars();
    progress_ = new ProgressDlg(this);
    SetPrintProgressSink(progress_);  // every print shows its pages there

    auto* plain = new CTabulorView;
    AdoptView(plain, kPanelPlain);
    panels_->setCurrentWidget(plain);
    currentView_ = plain;
    currentPanel_ = kPanelPlain;

    ChooseDisplaySizes(doc_.presentationMode ? DisplayMode::Presentation : DisplayMode::Normal);

    g_mainFrame = this;
    SetMainPanelHost(this);
    doc_.SetFrame(this);
    UpdateCommandUI();
}

ProgressSink* CMainFrame::OperationProgress() {
    return progress_;
}

CMainFrame::~CMainFrame() {
    if (doc_.Frame() == this) doc_.SetFrame(nullptr);
    if (MainPanelHost() == this) SetMainPanelHost(nullptr);
    if (PrintProgressSink() == progress_) SetPrintProgressSink(nullptr);
    if (g_mainFrame == this) g_mainFrame = nullptr;
    // The views die with the widgets below; they must not call back into a half-gone frame.
    for (auto& [panel, view] : views_) view->host_ = nullptr;
    views_.clear();
    currentView_ = nullptr;
}

CMainFrame* CMainFrame::Instance() {
    return g_mainFrame;
}

void CMainFrame::CreateToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("toolbar59392"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    menuButton_ = new QToolButton(toolBar_);
    menuButton_->setObjectName(QStringLiteral("menuButton"));
    menuButton_->setDefaultAction(CommandAction(kCmdReturnToMenu, QStringLiteral("Menu")));
    menuButton_->setFixedWidth(56);
    toolBar_->addWidget(menuButton_);
    toolBar_->addSeparator();
    toolBar_->addAction(CommandAction(kCmdChangeVariables, QStringLiteral("Change Variables")));
    toolBar_->addSeparator();
    toolBar_->addAction(CommandAction(kCmdVariableInfo, QStringLiteral("Variable Info.")));
    toolBar_->addAction(CommandAction(kCmdFileNotes, QStringLiteral("File Notes")));
    toolBar_->addSeparator();
    toolBar_->addAction(CommandAction(kCmdPrint, QStringLiteral("Print")));
    toolBar_->addAction(CommandAction(kCmdCopy, QStringLiteral("Copy")));
    toolBar_->addAction(CommandAction(kCmdCopyGraphic, QStringLiteral("Copy Graphic")));
    toolBar_->hide();
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusbar59393"));
    // Qt cannot read the lock keys' state, so the indicators stay greyed.
    for (const char* name : {"CAPS", "NUM", "SCRL"}) {
        auto* label = new QLabel(QString::fromLatin1(name), bar);
        label->setEnabled(false);
        bar->addPermanentWidget(label);
    }
}

void CMainFrame::CreateDialogBars() {
    auto* column = static_cast<QVBoxLayout*>(barHost_->layout());
    for (const DialogBarInfo& info : DialogBarTable()) {
        auto* bar = new DialogBar(info.templateId, info.barId, barHost_);
        DialogBarRegistry::Instance().Build(*bar);
        if (info.templateId == kCrosstabBar) {
            for (auto [id, icon] : {std::pair{kLeftArrowButton, 143}, {kRightArrowButton, 144}})
                if (auto* b = qobject_cast<QAbstractButton*>(bar->Control(id)))
                    b->setIcon(FrameIcon(icon));
        }
        connect(bar, &DialogBar::Command, this, [this](int id) { ExecuteCommand(id); });
        connect(bar, &DialogBar::Notify, this, &CMainFrame::OnBarNotify);
        column->addWidget(bar);
        bar->hide();
        bars_.push_back(bar);
    }
}

DialogBar* CMainFrame::DialogBarByTemplate(int templateId) const {
    for (DialogBar* bar : bars_)
        if (bar->TemplateId() == templateId) return bar;
    return nullptr;
}

DialogBar* CMainFrame::PanelDialogBar(int panelId) const {
    int tmpl = PanelBarTemplate(panelId);
    return tmpl ? DialogBarByTemplate(tmpl) : nullptr;
}

QIcon CMainFrame::FrameIcon(int resourceId) const {
    switch (resourceId) {
        case 143:
            return style()->standardIcon(QStyle::SP_ArrowLeft);
        case 144:
        case 146:
            return style()->standardIcon(QStyle::SP_ArrowRight);
        default:
            return style()->standardIcon(QStyle::SP_ArrowUp);
    }
}

void CMainFrame::UsePresentationPalette(bool on) {
    palette_ = on ? PresentationPalette() : NormalPalette();
    if (currentView_) currentView_->Widget()->update();
}

void CMainFrame::SetTitle(const QString& text, bool update) {
    titleText_ = text;
    if (!update) return;
    QString docTitle = QString::fromStdString(doc_.title);
    // Another program has the data set open: this one only reads it.
    if (!docTitle.isEmpty() && doc_.OpenedReadOnly()) docTitle += QStringLiteral(" [Read-Only]");
    setWindowTitle(docTitle.isEmpty() ? titleText_ : docTitle + QStringLiteral(" - ") + titleText_);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (closeQuery_ && !closeQuery_()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace tb
