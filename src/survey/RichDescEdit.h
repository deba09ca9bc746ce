// The rich-text editor of survey texts (a question's description, the welcome message): bold,
// italic and underline toggles (also Ctrl+B, Ctrl+I, Ctrl+U), three character sizes, Tab as a
// character, and a context menu. It tells its host the format at the caret so that the host's
// B, I, U buttons and size combo follow it. Its content is read and written as rich text
// through the survey codec.
#pragma once

#include <QTextEdit>
#include <string>

#include "survey/RichText.h"

class QAbstractButton;
class QComboBox;
class QMenu;

namespace tb {

class RichDescEdit : public QTextEdit {
    Q_OBJECT
public:
    // Which of the reported formats.
    enum Which : int { kBold = 1, kItalic = 2, kUnderline = 3, kSize = 4 };

    explicit RichDescEdit(QWidget* parent = nullptr);
    ~RichDescEdit() override;

    // The host's controls that follow the caret: B, I, U and the size combo. Clicking them
    // toggles the selection's format and gives the focus back to the text.
    void AttachControls(QAbstractButton* bold, QAbstractButton* italic,
                        QAbstractButton* underline, QComboBox* sizes);
    void BuildContextMenu();
    QMenu* ContextMenu() const { return menu_; }

    // Mode 2 switches the effect on; other modes switch it to the opposite of the selection's
    // state (a mixed selection becomes uniformly on).
    void ToggleBold(int mode);
    void ToggleItalic(int mode);
    void ToggleUnderline(int mode);
    // The selection gets size 0 Small, 1 Medium, 2 Large.
    void SetSize(int index);
    // The height of new text.
    void SetDefaultSize(int index);
    // The most characters of plain text.
    void SetTextLimit(int chars) { limit_ = chars; }

    // The stored body / the whole rich text: false after "Too many format codes..." with out
    // unchanged.
    bool GetRtfBody(std::string& out);
    bool GetFullRtf(std::string& out);
    // Shows a stored body or plain text; `text` becomes what was read (header and all).
    void SetRtf(std::string& text);
    void StreamInRtf(const std::string& rtf);

    // The content as styled runs, and back.
    RichText Runs() const;
    void SetRuns(const RichText& runs);

    // 0 off, 1 on, 2 mixed for bold, italic, underline; for kSize the index or -1 mixed.
    int StateAtCaret(Which which) const;
    // Reports the four states at the caret.
    void ReportCaret();

signals:
    // which 1..3: state 0 off, 1 on, 2 mixed, -1 flip; which 4: the size index or -1.
    void formatReported(int which, int state);
    void focusLost();
    void formatChanged();  // B, I, U or a size applied

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void Toggle(Which which, int mode);
    void ApplyFormat(const QTextCharFormat& f);
    void OnReported(int which, int state);
    void EnforceLimit();
    // Characters the code page lacks are refused as they are typed or pasted (told); the rest
    // of the text stays.
    void RefuseUnstorable();

    QMenu* menu_ = nullptr;
    QAbstractButton* buttons_[3] = {nullptr, nullptr, nullptr};
    QComboBox* sizes_ = nullptr;
    int limit_ = 2000;
    int defaultSize_ = 1;
    bool pastePlain_ = false;
    bool enforcing_ = false;
};

}  // namespace tb
