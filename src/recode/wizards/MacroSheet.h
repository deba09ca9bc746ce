// The macro recode wizard: Step 1 chooses to create, edit or apply a macro; creating or
// editing takes its name, description and statement and writes the file; applying takes a
// substitute for each unknown and hands the statement on (the recode task then opens the
// custom wizard with it). RunMacroWizard is its launcher.
#pragma once

#include <string>
#include <vector>

#include "grid/GridCtrl.h"
#include "recode/wizards/CustomSheet.h"
#include "recode/wizards/MacroFile.h"

class QLabel;
class QListWidget;

namespace tb {

// The substitutes' grid: an accepted edit is reported with its row, the text kept in `text`
// and read as a number in `number`.
class MacroGrid : public GridCtrl {
    Q_OBJECT
public:
    explicit MacroGrid(QWidget* parent = nullptr) : GridCtrl(parent) {}
    std::string text;
    double number = 0;

signals:
    void EditEnded(int row);

protected:
    int CheckEditText(int col, int row, std::string& edited) override;
    void LeftColumnChanged(int, int) override { RedrawAll(); }
    // A click on a substitute cell or a typed character opens its editor.
    void CellClicked(int col, int row, int button, const GridRect&, GridPoint, int) override;
    void CharTyped(int& ch, int) override;
};

// What the three pages share besides the recode: the chosen macro and what was read of it.
struct MacroState {
    std::vector<MacroEntry> macros;  // as listed on the first activation
    int selected = -1;               // in `macros`
    MacroFile file;                  // the chosen macro, read at Step 1's Next
};

class MacroP0 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 375;
    MacroP0(RecodeWizardContext& c, MacroState& m, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardNext() override;

private:
    void SetAction(int action);
    void OnSelect();

    RecodeWizardContext& c_;
    MacroState& m_;
    std::array<QRadioButton*, 3> actions_{};
    QListWidget* list_;
    QLineEdit* description_;
    bool listed_ = false;
};

class MacroPN1 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 376;
    MacroPN1(RecodeWizardContext& c, MacroState& m, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override;

private:
    void ShowUnknowns();

    RecodeWizardContext& c_;
    MacroState& m_;
    QLineEdit* name_;
    QLineEdit* description_;
    QPlainTextEdit* statement_;
    QLabel* unknowns_;
};

class MacroPA2 : public WizardPage {
    Q_OBJECT
public:
    static constexpr int kTemplate = 373;
    static constexpr int kRows = 100;
    MacroPA2(RecodeWizardContext& c, MacroState& m, QWidget* parent = nullptr);
    void OnSetActive() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override;
    MacroGrid* Grid() const { return grid_; }
    const std::string& Substituted() const { return substituted_; }

private:
    void OnGridEdit(int row);

    RecodeWizardContext& c_;
    MacroState& m_;
    QPlainTextEdit* statement_;
    MacroGrid* grid_;
    std::string substituted_;
    bool refused_ = false;  // the last substitution was too long
};

class MacroSheet : public WizardSheet {
    Q_OBJECT
public:
    MacroSheet(RecodeWizardContext& c, QWidget* parent = nullptr);
    MacroP0* step1;
    MacroPA2* apply;
    MacroPN1* create;

private:
    RecodeWizardContext context_;
    MacroState state_;
};

// The macro launcher: kind 8, macro action 1, then the sheet. No commit. On Cancel the action
// and editMode become 0. After an application (action 3) the macro payload holds the
// statement. Returns 1 finished, 2 cancelled.
int RunMacroWizard(DataSetFile& f, RecodeInfo& r, const RecodeOutputBlock& tables,
                   CaseMatrix& selection, std::int32_t v, CTabulorDoc* doc = nullptr,
                   QWidget* parent = nullptr);

}  // namespace tb
