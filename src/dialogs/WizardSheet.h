// A wizard: pages shown one at a time under Back, Next, Finish and Cancel. Each page sets the
// buttons when it becomes active; its Next and Back handlers choose the page to go to, and
// its Finish handler may keep the wizard open after a failure.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tb {

// A page's wrapped text, with its control number when it has one.
QLabel* PageText(const char* text, QWidget* parent, int id = 0);
// A page's push button with its control number. It never becomes the default button, so
// Return stays with the wizard's own buttons.
QPushButton* PageButton(const char* text, int id, QWidget* parent);

class WizardSheet;

// Asked before Cancel leaves a wizard whose work is ready to finish.
inline constexpr const char* kWizardDiscardQuestion =
    "Cancel without finishing?  What you set up in this wizard will be lost.";

class WizardPage : public QWidget {
    Q_OBJECT
public:
    WizardPage(int templateId, const QString& caption, QWidget* parent = nullptr);

    int TemplateId() const { return templateId_; }
    const QString& Caption() const { return caption_; }
    WizardSheet* Sheet() const { return sheet_; }

    // Once, before the page is first shown.
    virtual void OnInitDialog() {}
    // Each time it becomes the active page: sets the buttons and fills itself.
    virtual void OnSetActive() {}
    // The template id of the page to go to, 0 for the neighbouring one, -1 to stay.
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardBack() { return 0; }
    // False keeps the wizard open on this page (after a message).
    virtual bool OnWizardFinish() { return true; }

private:
    friend class WizardSheet;
    int templateId_;
    QString caption_;
    WizardSheet* sheet_ = nullptr;
    bool initialised_ = false;
};

class WizardSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kBackId = 12323;
    static constexpr int kNextId = 12324;
    static constexpr int kFinishId = 12325;

    explicit WizardSheet(const QString& caption, QWidget* parent = nullptr);

    // Pages in their order; the sheet takes them.
    void AddPage(WizardPage* page);
    // kWizBack | kWizNext | kWizFinish.
    void SetWizardButtons(int buttons);

    WizardPage* ActivePage() const;
    int ActiveIndex() const { return active_; }

    // The buttons' actions (tests press them directly).
    void Next();
    void Back();
    void Finish();

    int exec() override;
    // Cancel, Escape and closing the window; asks first on the finishing page.
    void reject() override;

protected:
    // False when the user would rather stay: asked on the finishing page only.
    bool ConfirmLeaving();
    bool event(QEvent* e) override;
    // Return in a grid that takes typing ends the cell's edit and stays on the page.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Activate(int index);
    // The first widget of the page that takes typing and the Tab key (no button, nothing
    // read-only), or null.
    static QWidget* FirstField(QWidget* page);
    static bool IsField(QWidget* w, QWidget* page);
    // The next role entry box of the active page after `from` that is still empty, or null.
    QWidget* NextEmptyRole(QWidget* from) const;
    // True when `focus` is, or lies in, a grid of the active page whose cells take typing.
    bool InTypingGrid(QWidget* focus) const;

    QString caption_;
    QStackedWidget* stack_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
    std::vector<WizardPage*> pages_;
    int active_ = -1;
};

}  // namespace tb
