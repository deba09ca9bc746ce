// The product picture shown over the freshly maximised main window at start-up. It closes
// itself when its time is up or when the user presses a key or a mouse button anywhere in the
// program (that key or click is not passed on), and when a dialog opens.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <filesystem>

namespace tb {

class SplashWnd : public QWidget {
    Q_OBJECT
public:
    // Keeps its arguments; shows nothing yet.
    SplashWnd(std::filesystem::path picture, int displayMs);
    ~SplashWnd() override;

    // Loads the picture (SVG or any image format Qt reads), centres the window over `over`
    // (or the screen), shows it and starts the timer. The window deletes itself when it
    // closes; when the picture cannot be loaded it shows nothing, deletes itself and gives
    // false.
    bool Show(QWidget* over = nullptr);
    // Stops the timer, hides the window and deletes it.
    void Close();

    // The splash window on screen, or null.
    static SplashWnd* Current();
    int DisplayMs() const { return displayMs_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool LoadPicture();

    std::filesystem::path picture_;
    int displayMs_;
    int timerId_ = 0;
    QPixmap pixmap_;
};

}  // namespace tb
