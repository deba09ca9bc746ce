#include "app/SplashWnd.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimerEvent>

namespace tb {

namespace {

SplashWnd* g_current = nullptr;

bool IsUserPress(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
            return true;
        default:
            return false;
    }
}

}  // namespace

SplashWnd::SplashWnd(std::filesystem::path picture, int displayMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(std::move(picture)),
      displayMs_(displayMs) {
    setObjectName(QStringLiteral("splashWnd"));
    setAttribute(Qt::WA_DeleteOnClose, false);
}

SplashWnd::~SplashWnd() {
    if (g_current == this) g_current = nullptr;
    qApp->removeEventFilter(this);
}

SplashWnd* SplashWnd::Current() {
    return g_current;
}

bool SplashWnd::LoadPicture() {
    const QString path = QFile::decodeName(QByteArray::fromStdString(picture_.string()));
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer svg(path);
        if (!svg.isValid() || svg.defaultSize().isEmpty()) return false;
        pixmap_ = QPixmap(svg.defaultSize());
        pixmap_.fill(Qt::white);
        QPainter painter(&pixmap_);
        svg.render(&painter);
        return true;
    }
    return pixmap_.load(path);
}

bool SplashWnd::Show(QWidget* over) {
    if (!LoadPicture()) {
        deleteLater();
        return false;
    }
    if (g_current && g_current != this) g_current->Close();
    setFixedSize(pixmap_.size());
    QRect area = over && over->isVisible() ? over->frameGeometry()
                                           : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid()) move(area.center() - rect().center());
    g_current = this;
    qApp->installEventFilter(this);
    show();
    raise();
    repaint();
    timerId_ = startTimer(displayMs_);
    return true;
}

void SplashWnd::Close() {
    if (timerId_) killTimer(timerId_);
    timerId_ = 0;
    qApp->removeEventFilter(this);
    if (g_current == this) g_current = nullptr;
    hide();
    deleteLater();
}

void SplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, width(), height(), pixmap_);
}

void SplashWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timerId_)
        Close();
    else
        QWidget::timerEvent(event);
}

// Watched for the whole program while the picture shows: the first key or mouse press closes
// it and goes no further. A key that would trigger a shortcut is held back as well.
bool SplashWnd::eventFilter(QObject* watched, QEvent* event) {
    if (g_current != this) return false;
    // A dialog or message box that opens (File Settings of the file named on the command
    // line) must not sit under the picture: the picture goes.
    if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched) != nullptr) {
        Close();
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (!IsUserPress(event->type())) return false;
    Close();
    return true;
}

}  // namespace tb
