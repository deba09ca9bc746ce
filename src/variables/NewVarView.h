// The define-variables form (panel 45): the controls of one variable's definition over a
// VarEditor, which does every check, write and move. The form moves control texts to and from
// the editor's current definition.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/PanelView.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QToolButton;
class QCheckBox;
class QBoxLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace tb {

class CTabulorDoc;
class LabelGrid;
class RichDescEdit;
class NewVarTask;
class VarEditor;
struct CaseMatrix;
struct DataSetFile;
struct RecodeInfo;
struct RecodeOutputBlock;

// A recode wizard's launcher, as the recode task runs it.
using RecodeWizardLauncher = int (*)(DataSetFile&, RecodeInfo&, const RecodeOutputBlock&,
                                     CaseMatrix&, std::int32_t, CTabulorDoc*, QWidget*, bool*);
// The wizard "Edit recode information" reopens for a recode kind; null for a kind that has
// none (a macro recode).
RecodeWizardLauncher RecodeWizardOf(int kind);

class NewVarView : public QWidget, public PanelView {
    Q_OBJECT
public:
    explicit NewVarView(NewVarTask& task, QWidget* parent = nullptr);
    ~NewVarView() override;

    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override;
    void OnUpdate() override {}
    bool LeavePanel() override;
    bool OnPrivateMessage(int id, std::intptr_t arg) override;
    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    // The control with that id (also those of dialog bar 200 once connected), or null.
    QWidget* Control(int id) const;
    VarEditor* Editor() const { return editor_.get(); }
    LabelGrid* Grid() const { return grid_; }
    // Handlers, public for the bar and for tests.
    void OnContinue();
    void OnReset();
    void OnGoTo();
    // The variable-number box took a number (Enter or the spin).
    void OnVariableNumber(int requested);
    void SpinBy(int delta);
    void OnInsert();
    void OnDelete();
    void OnCopy();
    void OnPaste();
    void OnEditRecode();
    // Survey mode.
    void OnDescriptionOnly(bool checked);
    void OnAttachGraphic();
    // Question bank buttons.
    void OnSelectFromBank();
    void OnAddToBank();
    void OnSelectNewBank();
    RichDescEdit* RichEditor() const { return rich_; }
    // Test hook: stands in for the open-file dialog of Attach Graphic (an empty path cancels).
    static std::function<QString(const QString& folder)> pickGraphicHook;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Tab and Shift+Tab go round the form's own order and never leave the form.
    bool focusNextPrevChild(bool next) override;
    // The focus given to the form goes to the name box.
    void focusInEvent(QFocusEvent* e) override;
    // Return on a focused button presses it.
    void keyPressEvent(QKeyEvent* e) override;
    // The label grid's columns fitted to its width (CategoryGridColumnWidths).
    void FitGridColumns();

private:
    template <class T>
    T* Bind(T* widget, int id) {
        controls_[id] = widget;
        widget->setObjectName(QString::number(id));
        return widget;
    }
    void BuildForm();
    // The form's Tab order, as controls.
    std::vector<QWidget*> TabChain() const;
    void BuildSurveyControls(QBoxLayout* descLayout);
    void ShowSurveyItem();
    // The editor's body into the current definition, without the length message.
    void TakeRichQuietly();
    void ConnectBar();
    // Controls from the editor's current definition.
    void ShowDefinition();
    void ShowGrid();
    void ShowTypeGroups();
    void ShowNumber();
    // The grid's label texts into the current definition.
    void TakeGrid();
    void UpdateButtons();
    // Box 1398 shows the bank held; 1253 and 1254 work only while one is open.
    void ShowBank();
    // A commit wrote the working copy: the document is marked modified.
    void NoteWrites();

    NewVarTask& task_;
    std::unique_ptr<VarEditor> editor_;
    std::map<int, QWidget*> controls_;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QLineEdit* minimum_ = nullptr;
    QLineEdit* maximum_ = nullptr;
    QLineEdit* decimals_ = nullptr;
    QLineEdit* alphaLength_ = nullptr;
    QCheckBox* range_ = nullptr;
    QCheckBox* precision_ = nullptr;
    QGroupBox* numeric_ = nullptr;
    QGroupBox* alpha_ = nullptr;
    QGroupBox* date_ = nullptr;
    QButtonGroup* types_ = nullptr;
    QButtonGroup* alphaChoices_ = nullptr;
    QButtonGroup* dateFormats_ = nullptr;
    QPushButton* reset_ = nullptr;
    QScrollArea* form_ = nullptr;  // the whole form, scrolled when the panel is smaller
    LabelGrid* grid_ = nullptr;
    RichDescEdit* rich_ = nullptr;    // 1455, survey mode
    QComboBox* sizes_ = nullptr;      // 1452
    QCheckBox* multiple_ = nullptr;   // 1456
    QCheckBox* descOnly_ = nullptr;   // 1441
    QLabel* graphic_ = nullptr;       // 1442
    QLineEdit* bankName_ = nullptr;  // 1398
    QLineEdit* number_ = nullptr;   // bar 1320
    QLineEdit* goTo_ = nullptr;     // bar 1321
    QElapsedTimer spinHeld_;
    int descriptionLimit_ = 256;
    bool showing_ = false;  // controls being filled: their change signals are not edits
    bool connected_ = false;
};

}  // namespace tb
