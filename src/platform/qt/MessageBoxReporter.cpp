#include "platform/qt/MessageBoxReporter.h"

#include "platform/CaptionWidth.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QSpacerItem>
#include <utility>

namespace tb {

namespace {

// The box's button of each answer, read both ways.
constexpr std::pair<MsgAnswer, QMessageBox::StandardButton> kAnswerButtons[] = {
    {MsgAnswer::Ok, QMessageBox::Ok},
    {MsgAnswer::Cancel, QMessageBox::Cancel},
    {MsgAnswer::Yes, QMessageBox::Yes},
    {MsgAnswer::No, QMessageBox::No},
};

QMessageBox::StandardButton ButtonOf(MsgAnswer answer) {
    for (const auto& [a, button] : kAnswerButtons)
        if (a == answer) return button;
    return QMessageBox::Ok;
}

// Any other result (the box closed without a button of the table) reads as Ok.
MsgAnswer AnswerOf(int result) {
    for (const auto& [answer, button] : kAnswerButtons)
        if (button == result) return answer;
    return MsgAnswer::Ok;
}

}  // namespace

QWidget* NearestShownWindow(QWidget* w) {
    while (w && !w->isVisible()) w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}

QWidget* ShownMainWindow(const QWidget* except) {
    QWidget* other = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == except || !w->isVisible() || w->parentWidget()) continue;
        switch (w->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
            break;
        default:
            continue;  // popups, tool tips, tool windows take no keys of their own
        }
        if (qobject_cast<QMainWindow*>(w)) return w;
        if (!other) other = w;
    }
    return other;
}

int WindowCaptionWidth(const QString& caption) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return CaptionWidth(metrics.horizontalAdvance(caption), metrics.height());
}

void FitCaption(QMessageBox& box) {
    const int width = WindowCaptionWidth(box.windowTitle());
    // The box sets its own minimum size when shown; a spacer across its layout holds it open.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

MsgAnswer MessageBoxReporter::Show(std::string_view text, std::string_view caption, MsgIcon icon,
                                   MsgButtons buttons) {
    return Run(text, caption, icon, buttons, nullptr);
}

MsgAnswer MessageBoxReporter::ShowWithDefault(std::string_view text, std::string_view caption,
                                              MsgIcon icon, MsgButtons buttons,
                                              MsgAnswer byDefault) {
    return Run(text, caption, icon, buttons, &byDefault);
}

MsgAnswer MessageBoxReporter::Run(std::string_view text, std::string_view caption, MsgIcon icon,
                                  MsgButtons buttons, const MsgAnswer* byDefault) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case MsgIcon::None: break;
    case MsgIcon::Information: qicon = QMessageBox::Information; break;
    case MsgIcon::Warning: qicon = QMessageBox::Warning; break;
    case MsgIcon::Error: qicon = QMessageBox::Critical; break;
    case MsgIcon::Question: qicon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons qb = QMessageBox::Ok;
    switch (buttons) {
    case MsgButtons::Ok: qb = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: qb = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: qb = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel:
        qb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QString title = caption.empty() ? QStringLiteral("Tabulor") : FromMessageText(caption);
    // The box belongs to the active window unless that is hidden (a progress dialog whose task
    // has ended, left active by the window system), so the keys go back to a shown window.
    // With no window active (one without a parent has just closed) it belongs to the modal
    // window still open, else to the main window.
    QWidget* owner = NearestShownWindow(QApplication::activeWindow());
    if (!owner) owner = NearestShownWindow(QApplication::activeModalWidget());
    if (!owner) owner = ShownMainWindow();
    QMessageBox box(qicon, title, FromMessageText(text), qb, owner);
    FitCaption(box);
    if (byDefault) {
        const QMessageBox::StandardButton d = ButtonOf(*byDefault);
        if (box.button(d)) box.setDefaultButton(d);
    }
    // The wait cursor of a busy operation must not hide the pointer over the box.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    int r = box.exec();
    QGuiApplication::restoreOverrideCursor();
    return AnswerOf(r);
}

void WaitCursorIndicator::Begin() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
void WaitCursorIndicator::End() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace tb
