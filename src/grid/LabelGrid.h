// The small editable grid of dialogs: the category-label table, the recode wizards' read-only
// previews and the event-date table. One class serves them all; `kind` (labelkind::) picks
// the editing rules, which apply alike to typed and pasted texts. It adds a Cut/Copy/Paste
// popup menu, the set-up of a preview table and a shading switch.
#pragma once

#include "grid/GridCtrl.h"

class QObject;

namespace tb {

struct DataSetFile;

class LabelGrid : public GridCtrl {
public:
    static constexpr int kCmdCut = 1000;
    static constexpr int kCmdCopy = 1001;
    static constexpr int kCmdPaste = 1002;
    // Private message posted to `editReport` after a cell took a typed or pasted text; its
    // argument is row x 65536 + column.
    static constexpr int kEditFinishedMessage = 0x401;

    explicit LabelGrid(QWidget* parent = nullptr);

    // Prepares a case-by-case preview of `file`: one row per case, read-only plain cells of
    // at most 10 characters, a marked first column, row headings wide enough for case names.
    int SetupForRecode(DataSetFile& file);
    // Every column's background grey (180, 180, 180) with the flag, white without; redraws
    // and makes (0, 0) current.
    void ShadeColumns(int flag);

    void Setup() override;
    void CellClicked(int col, int row, int button, const GridRect& rect, GridPoint point,
                     int typeResult) override;
    void CharTyped(int& ch, int typeResult) override;
    int EditStarting(int col, int row, GridEditCtrl* editor) override;
    int EditMoveNext(int col, int row, int& nextCol, int& nextRow) override;
    int MenuOpening(int col, int row, int section) override;
    void MenuCommand(int col, int row, int section, int commandId) override;
    int CheckEditText(int col, int row, std::string& text) override;
    bool TakesTyping() override;
    // A block pasted into the open editor fills the cells from the edited one, as Paste does.
    void PasteBlock() override;

    int kind = 0;          // labelkind::, or any other value for a plain table
    int editRejected = 0;  // 1 after an event-table edit was refused or cut
    int dateForm = 1;      // date form of the event table's dates
    QObject* editReport = nullptr;  // told of every finished edit; null for none

protected:
    // The paste keys on a cell not being edited paste as the popup's Paste does: the keys
    // alone fill a table from a copied column. The grid claims them before any shortcut of the
    // window around it.
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
};

}  // namespace tb
