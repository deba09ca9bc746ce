// The grid control as a widget: a scroll area whose viewport is the cell area, with the two
// heading bands, the corner and two scroll bars of its own placed by the core's layout. All
// rules live in GridCore; this class paints, turns Qt events into the core's moves and
// notifications, and hosts the in-cell editor and the clipboard.
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>

#include "grid/GridCore.h"
#include "grid/GridFont.h"
#include "grid/GridScrollScale.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QScrollBar;

namespace tb {

class GridBand;

class GridCtrl : public QAbstractScrollArea, public GridCore, private GridHost {
public:
    explicit GridCtrl(QWidget* parent = nullptr);
    ~GridCtrl() override;

    // The current cell is marked even while another control has the focus (a form that
    // answers the grid's cell elsewhere).
    bool markCurrentUnfocused = false;

    // Makes the control the child `id` of `parent` at `rect` and runs Setup. Returns 1.
    int CreateGrid(const QRect& rect, QWidget* parent, int id);
    // Takes the place of the dialog's placeholder control `id` (its object name): its
    // position, its slot in a layout and its tab order; the dialog's font becomes the default
    // font; then Setup. Returns 0 whether or not the placeholder was found.
    int AttachToDialogItem(int id, QWidget* dialog);
    // The hint window: made hidden, with the default font; nothing shows it.
    QWidget* HintWindow() const;

    QWidget* CellArea() const { return viewport(); }
    QWidget* TopHeading() const;
    QWidget* SideHeading() const;
    QWidget* Corner() const;
    QScrollBar* VBar() const { return vBar_; }
    QScrollBar* HBar() const { return hBar_; }
    // The open in-cell editor, or null.
    QLineEdit* Editor() const;
    // The open drop-down list of a drop-list cell, or null.
    QListWidget* DropList() const { return list_; }
    // Closes the editor: with `write`, EditEnding and the edit checks decide whether its text
    // goes into the edited cell (editCol, editRow). Text holding characters the code page lacks
    // is refused whole with a message naming them: nothing is written, the cell comes back in
    // edit with the text as typed, and the answer is false.
    bool EndEdit(bool write);
    // A block (tabs or line breaks between fields) pasted into the open editor: the edit ends
    // as Return would end it, and the grid pastes the block from the edited cell, as a paste
    // with no cell being edited does; no tab or line break goes into a cell.
    virtual void PasteBlock();
    // True when the current cell takes typing (not read-only, of an editable cell type):
    // Return then belongs to the grid, not to the dialog's default button.
    virtual bool TakesTyping();
    // Pixel width of `text` drawn in a cell of the grid's default font, as the cells draw it.
    int CellTextWidth(std::string_view text);
    // Interval of the automatic scrolling while a drag rests outside the cell area.
    static constexpr int kDragScrollMs = 50;

protected:
    // The key being typed, as text, while CharTyped runs: a character the code page lacks
    // reaches CharTyped as '?' and goes on from here as typed. `ch` is what CharTyped passes
    // on; when that is not the key's own character, it is `ch`.
    QString TypedKey(int ch) const;
    void resizeEvent(QResizeEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    // The wheel scrolls the rows; at either end it is left to the window around the grid.
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class GridBand;
    friend class GridLineEdit;
    friend class GridListBox;

    // GridHost
    void InvalidateAll() override;
    void InvalidateCellArea(const GridRect& rect) override;
    void PlaceParts(const GridLayoutRects& rects) override;
    void RefreshParts() override;
    bool SetClipboardText(const std::string& text) override;
    std::optional<TypedText> ClipboardText() override;
    int OpenEditor(int col, int row, int firstChar) override;
    void CloseEditor() override;
    void OpenDropList(int col, int row, const std::vector<std::string>& items,
                      const GridRect& cell) override;
    void CloseDropList() override;
    // The list's entry was taken: it goes into the cell, as stored.
    void TakeListEntry(int col, int row, const std::string& text);
    bool ShiftHeld() const override { return shift_; }
    bool ControlHeld() const override { return ctrl_; }

    void PaintCells(QPaintEvent* e);
    void MousePress(QMouseEvent* e);
    void MouseRelease(QMouseEvent* e);
    void MouseMove(QMouseEvent* e);
    void MouseDouble(QMouseEvent* e);
    void DragStep();
    void OpenPopup(int col, int row, int section, const QPoint& global);
    void EditorKey(QKeyEvent* e, bool& handled);
    void VScrollAction(int action);
    void HScrollAction(int action);

    GridBand* top_ = nullptr;
    GridBand* side_ = nullptr;
    GridBand* corner_ = nullptr;
    QScrollBar* vBar_ = nullptr;
    QScrollBar* hBar_ = nullptr;
    QLineEdit* editor_ = nullptr;
    QString keyText_;
    QListWidget* list_ = nullptr;
    QLabel* hint_ = nullptr;
    GridFont dialogFont_;
    GridVScrollScale vScale_;
    QTimer dragTimer_;
    QPoint dragPoint_;
    bool dragging_ = false;
    bool shift_ = false;
    bool ctrl_ = false;
    GridCellType* mouseType_ = nullptr;
    int wheelPending_ = 0;  // part of a row a fine-grained wheel has turned
    const QKeyEvent* passedOn_ = nullptr;  // a key the cell area let go on to the parents
};

}  // namespace tb
