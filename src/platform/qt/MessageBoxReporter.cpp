#include "platform/qt/MessageBoxReporter.h"

#include "platform/MessageBoxWidth.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSpacerItem>

namespace tb {

namespace {

QMessageBox::StandardButton ButtonOf(MsgAnswer answer) {
    switch (answer) {
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Ok: break;
    }
    return QMessageBox::Ok;
}

}  // namespace

void FitCaption(QMessageBox& box) {
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int width = MessageBoxCaptionWidth(metrics.horizontalAdvance(box.windowTitle()),
                                             metrics.height());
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
    QString title = caption.empty() ? QStringLiteral("Tabulor") : FromCp1252(caption);
    QMessageBox box(qicon, title, FromCp1252(text), qb, QApplication::activeWindow());
    FitCaption(box);
    if (byDefault && box.button(ButtonOf(*byDefault)))
        box.setDefaultButton(ButtonOf(*byDefault));
    // The wait cursor of a busy operation must not hide the pointer over the box.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    int r = box.exec();
    QGuiApplication::restoreOverrideCursor();
    switch (r) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return MsgAnswer::Ok;
    }
}

void WaitCursorIndicator::Begin() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
void WaitCursorIndicator::End() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace tb
