// A dialog bar: the strip of controls docked at the frame's left edge beside the panels of
// one task family. Its contents come from the task that owns it (DialogBarRegistry); every
// control carries its numeric id.
#pragma once

#include <QFrame>
#include <map>

class QVBoxLayout;

namespace tb {

enum class BarNotify { EditChanged, SpinChanged, CheckChanged };

class DialogBar : public QFrame {
    Q_OBJECT
public:
    DialogBar(int templateId, int barId, QWidget* parent = nullptr);

    int TemplateId() const { return templateId_; }
    int BarId() const { return barId_; }

    // Where the builder puts the controls, top to bottom.
    QVBoxLayout* Contents() const { return contents_; }
    // Gives `control` its id and connects it: a push button sends its id as a command; a
    // check box or radio button, a spin box and an edit notify the active view. Adds the
    // control to Contents() unless it already has a parent. Returns the control.
    QWidget* AddControl(QWidget* control, int id);
    // The control with that id, or null.
    QWidget* Control(int id) const;

signals:
    void Command(int id);
    void Notify(int controlId, tb::BarNotify code, int value);

protected:
    // Return on a focused button presses it, as in a dialog.
    void keyPressEvent(QKeyEvent* e) override;

private:
    int templateId_;
    int barId_;
    QVBoxLayout* contents_;
    std::map<int, QWidget*> controls_;
};

}  // namespace tb
