// The common frame of the name-conflict dialogs: a text, then optionally two radio buttons
// (1161, 1162) of which the second makes the name box (1067) editable, then OK and, when
// asked, Cancel. The choice is -1 until a button is checked; OK is grey until then.
#pragma once

#include <QDialog>
#include <string>

#include "dialogs/SmallDialogRules.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tb {

class NameChoiceDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kText = 1260;
    static constexpr int kFirstChoice = 1161;
    static constexpr int kSecondChoice = 1162;
    static constexpr int kNameBox = 1067;

    int Choice() const { return choice_; }
    std::string Name() const;  // Windows-1252 bytes, at most the box's limit
    // OK: a name typed with letters that cannot be stored is refused (told) and kept in the box.
    void accept() override;

protected:
    // With empty choice texts the name box is editable from the start and there is no choice.
    NameChoiceDlg(const QString& text, const QString& first, const QString& second,
                  const std::string& name, bool cancel, QWidget* parent,
                  int maxChars = kNewNameChars);
    QLabel* Text() const { return text_; }
    QLineEdit* NameBox() const { return name_; }
    QPushButton* CancelButton() const { return cancel_; }
    // True unless the editable box holds letters that cannot be stored (then told, and the box
    // takes the focus with its text as typed).
    bool NameStorable();

private:
    void Choose(int choice);

    QLabel* text_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int maxChars_;
    int choice_ = -1;
};

}  // namespace tb
