/*
 * Shows the grid in a Qt scroll area and turns Qt events into calls on GridCore, which holds the
 * state and decides on moves. Keys, mouse, wheel and scroll bars lead to its move and scroll
 * methods; those end in ProcessCellChange, which calls back to RefreshParts to set the bars and
 * queue a repaint. The heading bands, the in-cell editor and the drop list are child widgets
 * working on that same state. The editor and list pointers are cleared before their widgets are
 * taken down, so the focus loss this causes isn't handled as a second ending.
 */
#include "grid/GridCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include "grid/GridCellGeometry.h"
#include "grid/GridCellPainter.h"
#include "grid/GridCellTypes.h"
#include "grid/GridFont.h"
#include "grid/GridHeadingSizing.h"
#include "grid/GridMask.h"
#include "platform/Reporter.h"
#include "platform/qt/LimitedPaste.h"
#include "platform/qt/PainterContext.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ScreenMetrics.h"

namespace tb {

// Key codes go to the cell types exactly as Qt delivers them, so the grid's own key constants must
// equal Qt's.
static_assert(gridkey::kReturn == Qt::Key_Return && gridkey::kEnter == Qt::Key_Enter &&
              gridkey::kDown == Qt::Key_Down);

namespace {
// Built from origin and size, because QRect counts its right and bottom edges as the last pixel
// inside: a width of 20 from 10 ends at 29.
QRect ToQ(const GridRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
}  // namespace

// The in-cell editor: typed characters pass the cell's mask and EditKeyCheck.
class GridLineEdit : public QLineEdit {
public:
    // Being a child of the viewport, the editor can take a cell's rectangle as its geometry
    // without conversion.
    GridLineEdit(GridCtrl* grid, const std::string& mask)
        : QLineEdit(grid->viewport()), grid_(grid), mask_(mask) {}

protected:
    // Tab and Shift+Tab end the edit here instead of moving the focus.
    bool event(QEvent* e) override {
        // QWidget handles Tab in event(), before keyPressEvent would see it, so the keys are
        // caught here. Shift+Tab arrives as Backtab.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                keyPressEvent(k);
                return true;
            }
        }
        return QLineEdit::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        bool handled = false;
        // The grid sees the key first. Once it has handled one, the edit may be over and this
        // widget waiting for deletion, so nothing more is done with it.
        grid_->EditorKey(e, handled);
        if (handled) return;
        // A block goes to the grid's block paste; a paste longer than the cell takes goes in as
        // far as it fits, and the cut is told.
        if (IsPasteKey(e) && (mask_.Active() ? PasteBlockElsewhere(BlockHandler())
                                             : PasteWithinLimit(*this, BlockHandler())))
            return;
        // Only a single printable character goes through the checks; arrows, Backspace and the
        // like fall through to QLineEdit.
        const QString t = e->text();
        if (t.size() == 1 && t[0].isPrint()) {
            // The new text is worked out on a copy, so a refused key leaves the field as it was.
            // Code page 1252 has one byte per character, which lets the caret position serve as a
            // byte index.
            std::string text = ToCp1252(this->text());
            std::size_t caret = static_cast<std::size_t>(cursorPosition());
            // A selection is replaced by the typed character: with 234 selected in 12345, the copy
            // becomes 15 and the caret 1.
            if (hasSelectedText()) {
                caret = static_cast<std::size_t>(selectionStart());
                text.erase(caret, static_cast<std::size_t>(selectedText().size()));
            }
            const std::string typed = ToCp1252(t);
            // Taken through unsigned char so that letters above 127 stay positive: byte 0xE9 gives
            // 233, not -23.
            int ch = static_cast<unsigned char>(typed[0]);
            GridState& s = grid_->State();
            if (mask_.Active()) {
                if (!mask_.Type(text, caret, typed[0])) {
                    setText(FromCp1252(text));  // a literal inserted on the way stays
                    setCursorPosition(static_cast<int>(caret));
                    return;
                }
                // The owner is asked only after the mask has accepted the character, and before
                // the field shows it.
                if (!grid_->EditKeyCheck(s.currentCol, s.currentRow, nullptr, ch)) return;
                setText(FromCp1252(text));
                setCursorPosition(static_cast<int>(caret));
            } else {
                if (!grid_->EditKeyCheck(s.currentCol, s.currentRow, nullptr, ch)) return;
                // Without a mask QLineEdit inserts the character itself, which keeps its length
                // limit and caret handling in force.
                QLineEdit::keyPressEvent(e);
            }
            grid_->EditKeyDone(s.currentCol, s.currentRow, nullptr, ch);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        // EndEdit clears editor_ before it hides the widget, so a focus loss during that ending
        // does nothing here. A popup such as the context menu takes the focus only for a while and
        // must not end the edit.
        if (grid_->editor_ == this && e->reason() != Qt::PopupFocusReason) grid_->EndEdit(true);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        if (!mask_.Active()) RouteMenuPaste(*this, *menu, BlockHandler());
        // exec returns once the menu is closed, and the caller owns a standard context menu, hence
        // the delete below.
        menu->exec(e->globalPos());
        delete menu;
    }

private:
    BlockPaste BlockHandler() {
        // Captures the grid and not the editor, because PasteBlock ends the edit and so queues the
        // editor's deletion.
        return [grid = grid_] { grid->PasteBlock(); };
    }

    GridCtrl* grid_;
    GridMask mask_;
};

// The list a drop-list cell opens under itself: a released click or Enter takes the entry,
// Escape or losing the focus closes it without a choice.
class GridListBox : public QListWidget {
public:
    GridListBox(GridCtrl* grid, int col, int row)
        : QListWidget(grid->viewport()), grid_(grid), col_(col), row_(row) {
        connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            if (item) Take(item->text());
        });
    }
    // Clearing list_ first makes this happen once: hiding the list takes its focus, and the Close
    // that follows from focusOutEvent returns at the test. Deletion is deferred because the call
    // may come from the list's own signal or key handler.
    void Close(bool chosen) {
        if (grid_->list_ != this) return;
        grid_->list_ = nullptr;
        if (auto* type =
                dynamic_cast<GridDropListType*>(grid_->GetCellTypeById(gridtype::kDropList)))
            type->ListClosed(chosen);
        hide();
        deleteLater();
        grid_->viewport()->update();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Enter takes the current entry only when it is also selected; otherwise it closes the
            // list without a choice.
            if (currentItem() && currentItem()->isSelected())
                Take(currentItem()->text());
            else
                Close(false);
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            Close(false);
            grid_->viewport()->setFocus();
            return;
        }
        QListWidget::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QListWidget::focusOutEvent(e);
        if (e->reason() != Qt::PopupFocusReason) Close(false);
    }

private:
    void Take(const QString& text) {
        if (grid_->list_ != this) return;
        // The list closes before the entry is stored. Its deletion is only queued, so the column,
        // row and grid members can still be used below.
        Close(true);
        grid_->TakeListEntry(col_, row_, ToCp1252(text));
        grid_->viewport()->setFocus();
    }

    GridCtrl* grid_;
    int col_;
    int row_;
};

// A heading band or the corner: paints heading cells and reports clicks; column and row
// borders can be dragged.
class GridBand : public QWidget {
public:
    GridBand(GridCtrl* grid, int section) : QWidget(grid), grid_(grid), section_(section) {
        // Without tracking, Qt sends moves only while a button is down, and the resize cursor
        // could not appear as the pointer passes over a border.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PainterContext dc(painter, ScreenCaps(width(), height()));
        const GridState& s = grid_->State();
        grid_->PrepareDC(dc, section_);
        dc.FillSolidRect({0, 0, width(), height()}, GridToDcColor(s.headingDefault.backColor));
        GridCellPainter cells(s, grid_);
        GridCell cell;
        if (section_ == gridsection::kCorner) {
            grid_->GetCellMerged(-1, -1, cell);
            // One pixel is left free at the right and bottom for the black lines drawn last.
            cells.Paint(dc, {0, 0, width() - 1, height() - 1}, cell, false, false);
        } else if (section_ == gridsection::kTopHeading) {
            int x = 0;
            // Starts at the left column and adds up the same widths as PaintCells, which keeps
            // headings and cells in line.
            for (int c = s.leftCol; c < s.numCols && x < width(); ++c) {
                const int w = s.ColWidth(c);
                // Columns without width take no space: widths 80, 0 and 50 give headings at 0 to
                // 80 and 80 to 130.
                if (w <= 0) continue;
                grid_->GetCellMerged(c, -1, cell);
                cells.Paint(dc, {x, 0, x + w, height() - 1}, cell, false, false);
                x += w;
            }
        } else {
            int y = 0;
            for (int r = s.topRow; r < s.numRows && y < height(); ++r) {
                const int h = s.RowHeight(r);
                if (h <= 0) continue;
                grid_->GetCellMerged(-1, r, cell);
                cells.Paint(dc, {0, y, width() - 1, y + h}, cell, false, false);
                y += h;
            }
        }
        dc.FillSolidRect({0, height() - 1, width(), height()}, colors::kBlack);
        if (section_ != gridsection::kTopHeading)
            dc.FillSolidRect({width() - 1, 0, width(), height()}, colors::kBlack);
    }
    // During a drag this resizes; otherwise it looks for a border under the pointer and notes it
    // with its size and position. A press relies on that note, so the hover must come before it.
    void mouseMoveEvent(QMouseEvent* e) override {
        const GridState& s = grid_->State();
        const int pos = section_ == gridsection::kTopHeading ? e->pos().x() : e->pos().y();
        if (sizing_) {
            // Measured from where the drag began, not from the previous move, so rounding or a
            // limit met on the way does not add up.
            int size = DraggedSize(startSize_, startPos_, pos);
            if (section_ == gridsection::kTopHeading) {
                grid_->ColumnSizing(index_, size);
                // A size below zero is stored as 0, which painting treats as a hidden column.
                grid_->SetColWidth(index_, std::max(size, 0));
            } else if (s.uniformRowHeight) {
                size = UniformDraggedHeight(s, index_, pos);
                grid_->RowSizing(index_, size);
                // One height serves all rows here, so it is kept at 1 or more; 0 would make every
                // row vanish at once.
                grid_->State().defaultRowHeight = std::max(size, 1);
                grid_->SetUniformRowHeight(1);
            } else {
                grid_->RowSizing(index_, size);
                // Written straight into the state, so the redraw has to be asked for here. The
                // index must be one that RowBorderAt found.
                grid_->State().rowHeights[static_cast<std::size_t>(index_)] = std::max(size, 0);
                grid_->RedrawAll();
            }
            return;
        }
        // Forgotten on each move without a drag, so a press away from a border can't start
        // resizing.
        index_ = -1;
        if (s.headingSizingMode > 0 && section_ == gridsection::kTopHeading) {
            int c = ColumnBorderAt(s, pos);
            // The owner can keep a column's width fixed: with a refusal the index stays -1 and the
            // cursor stays plain.
            if (c >= 0 && grid_->CanSizeColumn(c)) index_ = c;
        } else if (s.headingSizingMode > 0 && section_ == gridsection::kSideHeading) {
            int r = RowBorderAt(s, pos);
            if (r >= 0 && grid_->CanSizeRow(r)) index_ = r;
        }
        if (index_ >= 0) {
            startSize_ =
                section_ == gridsection::kTopHeading ? s.ColWidth(index_) : s.RowHeight(index_);
            startPos_ = pos;
            setCursor(section_ == gridsection::kTopHeading ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        } else {
            unsetCursor();
        }
    }
    void mousePressEvent(QMouseEvent* e) override { Button(e, 1); }
    void mouseReleaseEvent(QMouseEvent* e) override { Button(e, 0); }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // A double click on a border reports no heading. Qt sends this event in place of the
        // second press, so the release that follows still reaches Button.
        if (index_ >= 0) return;
        const GridState& s = grid_->State();
        if (section_ == gridsection::kTopHeading)
            grid_->TopHeadingDoubleClicked(HeadingColumnAt(s, e->pos().x()));
        else if (section_ == gridsection::kSideHeading)
            grid_->SideHeadingDoubleClicked(HeadingRowAt(s, e->pos().y()));
        else
            grid_->CornerDoubleClicked();
    }

private:
    // Both the press and the release come here, told apart by down. A column or row that doesn't
    // apply to this band is passed as -1.
    void Button(QMouseEvent* e, int down) {
        const GridState& s = grid_->State();
        const int col =
            section_ == gridsection::kTopHeading ? HeadingColumnAt(s, e->pos().x()) : -1;
        const int row = section_ == gridsection::kSideHeading ? HeadingRowAt(s, e->pos().y()) : -1;
        if (e->button() == Qt::RightButton) {
            if (section_ == gridsection::kTopHeading)
                grid_->TopHeadingRightClicked(col, down);
            else if (section_ == gridsection::kSideHeading)
                grid_->SideHeadingRightClicked(row, down);
            else
                grid_->CornerRightClicked(down);
            // The menu opens on the press only, after the owner has been told of the click.
            if (down) grid_->OpenPopup(col, row, section_, e->globalPosition().toPoint());
            return;
        }
        if (e->button() != Qt::LeftButton) return;
        // A press on a border starts a drag and isn't reported as a click. Moving the focus to the
        // viewport ends an open edit through the editor's focus loss.
        if (down && index_ >= 0) {
            sizing_ = true;
            grid_->viewport()->setFocus();
            return;
        }
        if (!down && sizing_) {
            sizing_ = false;
            // The moves have already stored the dragged size, so the final one is read back from
            // the state. A press and release without a move reports the size unchanged.
            int size =
                section_ == gridsection::kTopHeading ? s.ColWidth(index_) : s.RowHeight(index_);
            if (section_ == gridsection::kTopHeading) {
                grid_->ColumnSized(index_, size);
                grid_->SetColWidth(index_, std::max(size, 0));
            } else {
                grid_->RowSized(index_, size);
                if (s.uniformRowHeight)
                    grid_->State().defaultRowHeight = std::max(size, 1);
                else
                    grid_->State().rowHeights[static_cast<std::size_t>(index_)] = std::max(size, 0);
                grid_->RedrawAll();
            }
            return;
        }
        if (section_ == gridsection::kTopHeading)
            grid_->TopHeadingClicked(col, down);
        else if (section_ == gridsection::kSideHeading)
            grid_->SideHeadingClicked(row, down);
        else
            grid_->CornerClicked(down);
    }

    GridCtrl* grid_;
    int section_;
    bool sizing_ = false;
    // The column or row whose border is under the pointer or being dragged, -1 for none.
    int index_ = -1;
    // Size and pointer position noted while hovering over the border, the base for each size
    // worked out during the drag.
    int startSize_ = 0;
    int startPos_ = 0;
};

namespace {

// Red goes into the lowest byte: red 255, green 128 and blue 0 give 0x0080FF, which is 33023.
GridColor FromQColor(const QColor& c) {
    return static_cast<GridColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// The desktop's colours and scroll-bar size, as the grid's defaults are made of them.
GridSystemColors StyleColors() {
    const QPalette p = QApplication::palette();
    GridSystemColors c;
    c.windowText = FromQColor(p.color(QPalette::Text));
    c.window = FromQColor(p.color(QPalette::Base));
    c.highlightText = FromQColor(p.color(QPalette::HighlightedText));
    c.highlight = FromQColor(p.color(QPalette::Highlight));
    c.buttonFace = FromQColor(p.color(QPalette::Button));
    c.buttonShadow = FromQColor(p.color(QPalette::Dark));
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A style that reports no usable width leaves the default sizes in place.
    if (bar > 0) c.vScrollWidth = c.hScrollHeight = bar;
    return c;
}

}  // namespace

GridCtrl::GridCtrl(QWidget* parent) : QAbstractScrollArea(parent), GridCore(StyleColors()) {
    // From here on GridCore reaches the widget through its host pointer; the destructor takes it
    // away again so that the core can't call a widget that is going.
    SetHost(this);
    // The scroll area's built-in bars stay off, since the grid places two bars of its own and
    // scrolls by rows and columns instead of pixels.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    // The viewport's focus proxy is the grid itself (the scroll area's own rule), so the
    // keys come to the grid; a proxy back to the viewport would be a loop.
    viewport()->setFocusPolicy(Qt::StrongFocus);
    setFocusPolicy(Qt::StrongFocus);
    top_ = new GridBand(this, gridsection::kTopHeading);
    side_ = new GridBand(this, gridsection::kSideHeading);
    corner_ = new GridBand(this, gridsection::kCorner);
    vBar_ = new QScrollBar(Qt::Vertical, this);
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    // actionTriggered comes from what the user does with the bar, so the values RefreshParts sets
    // don't come back as scroll requests.
    connect(vBar_, &QScrollBar::actionTriggered, this, [this](int a) { VScrollAction(a); });
    connect(hBar_, &QScrollBar::actionTriggered, this, [this](int a) { HScrollAction(a); });
    // Letting go of the thumb moves the cells to it in every scroll mode, including those that
    // leave them alone during the drag.
    connect(vBar_, &QScrollBar::sliderReleased, this,
            [this] { SetTopRow(vScale_.RowFor(vBar_->sliderPosition())); });
    connect(hBar_, &QScrollBar::sliderReleased, this,
            [this] { SetLeftCol(hBar_->sliderPosition()); });
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("7"));
    hint_->hide();
    dragTimer_.setInterval(kDragScrollMs);
    connect(&dragTimer_, &QTimer::timeout, this, [this] { DragStep(); });
    // Comes after the bands and bars exist, because placing them uses their pointers.
    Layout(width(), height());
}

GridCtrl::~GridCtrl() {
    list_ = nullptr;  // a list going with the viewport reports to nobody
    SetHost(nullptr);
}

int GridCtrl::CreateGrid(const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    // setParent hides a widget, so it has to be shown again.
    show();
    Setup();
    return 1;
}

// The grid takes over the position, layout slot, tab order and name of the widget named by the id,
// then removes that widget. Without a dialog or such a widget nothing changes.
int GridCtrl::AttachToDialogItem(int id, QWidget* dialog) {
    if (!dialog) return 0;
    QWidget* placeholder = dialog->findChild<QWidget*>(QString::number(id));
    if (!placeholder || placeholder == this) return 0;
    QWidget* parent = placeholder->parentWidget();
    setParent(parent);
    setGeometry(placeholder->geometry());
    // replaceWidget hands back the old layout item, which the caller must delete.
    if (parent && parent->layout()) delete parent->layout()->replaceWidget(placeholder, this);
    // Done while the placeholder is still in the tab chain, so the grid comes right after it and
    // keeps its place once it is gone.
    QWidget::setTabOrder(placeholder, this);
    // The placeholder lives until its queued deletion runs; without its name, a search for the id
    // finds the grid and not the old widget.
    placeholder->setObjectName(QString());
    placeholder->hide();
    placeholder->deleteLater();
    setObjectName(QString::number(id));
    viewport()->setFocusPolicy(Qt::StrongFocus);
    const QFont f = dialog->font();
    dialogFont_.font.face = f.family().toStdString();
    // The height is stored as a negative pixel size, at least one pixel: a 13-pixel font gives
    // -13.
    dialogFont_.font.height = -std::max(QFontInfo(f).pixelSize(), 1);
    dialogFont_.font.weight = f.bold() ? 700 : 400;
    SetDefaultFont(&dialogFont_);
    hint_->setFont(f);
    show();
    Setup();
    return 0;
}

QWidget* GridCtrl::HintWindow() const {
    return hint_;
}

QWidget* GridCtrl::TopHeading() const {
    return top_;
}
QWidget* GridCtrl::SideHeading() const {
    return side_;
}
QWidget* GridCtrl::Corner() const {
    return corner_;
}
QLineEdit* GridCtrl::Editor() const {
    return editor_;
}

void GridCtrl::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    Layout(width(), height());
}

void GridCtrl::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // No cell has moved, so this only refreshes the parts, and the current cell is repainted with
    // its focus mark.
    ProcessCellChange();
}

void GridCtrl::wheelEvent(QWheelEvent* e) {
    const int rows =
        WheelRows(e->angleDelta().y(), QApplication::wheelScrollLines(), wheelPending_);
    // Clamped to the range the view already has, so the wheel never asks the owner for rows past
    // the end.
    const int top = std::clamp(State().topRow + rows, 0, std::max(State().maxTopRow, 0));
    if (rows == 0 || top == State().topRow) {
        // A wheel turn that can go no further is left unaccepted, so a parent may scroll with it,
        // and the pending remainder is dropped. A turn too small for a whole row is accepted and
        // waits for the next one.
        const bool atEnd = rows != 0;
        if (atEnd) wheelPending_ = 0;
        e->setAccepted(!atEnd && e->angleDelta().y() != 0);
        return;
    }
    // An open editor stays with its cell: the edit ends first, as a click on the bar ends it.
    if (editor_ && !EndEdit(true)) {
        e->accept();
        return;
    }
    SetTopRow(top);
    e->accept();
}

void GridCtrl::InvalidateAll() {
    viewport()->update();
    top_->update();
    side_->update();
    corner_->update();
}

void GridCtrl::InvalidateCellArea(const GridRect& r) {
    viewport()->update(ToQ(r));
}

void GridCtrl::PlaceParts(const GridLayoutRects& r) {
    // Margins are distances from the widget's edges: a cell area ending at 384 in a widget 400
    // wide leaves 16 on the right.
    setViewportMargins(r.cellArea.left, r.cellArea.top, width() - r.cellArea.right,
                       height() - r.cellArea.bottom);
    top_->setGeometry(ToQ(r.topHeading));
    side_->setGeometry(ToQ(r.sideHeading));
    corner_->setGeometry(ToQ(r.corner));
    vBar_->setGeometry(ToQ(r.vScroll));
    hBar_->setGeometry(ToQ(r.hScroll));
    vBar_->setVisible(State().vScrollShown && r.vScroll.Width() > 0);
    hBar_->setVisible(State().hScrollShown && r.hScroll.Height() > 0);
}

void GridCtrl::RefreshParts() {
    const GridState& s = State();
    // The bars are brought into line with the state here, and no listener is to take that for a
    // user's action.
    const QSignalBlocker vb(vBar_);
    const QSignalBlocker hb(hBar_);
    // The vertical range goes through a scale and is set again only when that scale has changed;
    // the thumb position is set each time.
    if (vScale_.Update(s)) {
        vBar_->setRange(vScale_.Range().min, LastThumbPosition(vScale_.Range()));
        vBar_->setPageStep(std::max(vScale_.Range().page, 1));
    }
    vBar_->setValue(vScale_.ThumbFor(s));
    const GridBarRange h = HScrollRange(s);
    // The range goes in before the value, because the bar forces a value into the range it has at
    // that moment. Horizontally the value is the left column itself, without a scale.
    hBar_->setRange(h.min, LastThumbPosition(h));
    hBar_->setPageStep(std::max(h.page, 1));
    hBar_->setValue(s.leftCol);
    InvalidateAll();
}

namespace {

// A thumb dragged moves the cells as it goes in mode 1 and on release in mode 0; the wheel over
// the bar moves them at once.
bool MovesCellsNow(int scrollMode, const QScrollBar& bar) {
    return scrollMode == 1 || (scrollMode == 0 && !bar.isSliderDown());
}

}  // namespace

// Taking the focus first ends an open edit before the cells move under it. The bar's actions then
// become the codes 0 to 5 of ScrollVertical.
void GridCtrl::VScrollAction(int action) {
    viewport()->setFocus();
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            ScrollVertical(0);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            ScrollVertical(1);
            break;
        case QAbstractSlider::SliderPageStepSub:
            ScrollVertical(2);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            ScrollVertical(3);
            break;
        case QAbstractSlider::SliderToMinimum:
            ScrollVertical(4);
            break;
        case QAbstractSlider::SliderToMaximum:
            ScrollVertical(5);
            break;
        case QAbstractSlider::SliderMove:
            // During actionTriggered the slider position is already the new one while value() is
            // still the old, so the position is read.
            if (MovesCellsNow(State().vScrollMode, *vBar_))
                SetTopRow(vScale_.RowFor(vBar_->sliderPosition()));
            return;
        default:
            return;
    }
    // Qt sets the bar's value from the slider position once this slot returns. Putting the
    // position back to the real top row keeps the thumb right when the core refused the scroll or
    // moved by another amount.
    const QSignalBlocker block(vBar_);
    vBar_->setSliderPosition(vScale_.ThumbFor(State()));
}

void GridCtrl::HScrollAction(int action) {
    viewport()->setFocus();
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            ScrollHorizontal(0);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            ScrollHorizontal(1);
            break;
        case QAbstractSlider::SliderPageStepSub:
            ScrollHorizontal(2);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            ScrollHorizontal(3);
            break;
        case QAbstractSlider::SliderToMinimum:
            ScrollHorizontal(4);
            break;
        case QAbstractSlider::SliderToMaximum:
            ScrollHorizontal(5);
            break;
        case QAbstractSlider::SliderMove:
            if (MovesCellsNow(State().hScrollMode, *hBar_)) SetLeftCol(hBar_->sliderPosition());
            return;
        default:
            return;
    }
    const QSignalBlocker block(hBar_);
    hBar_->setSliderPosition(State().leftCol);
}

// Paint, mouse and key events of the viewport are handled here and go no further; the rest keep
// the scroll area's own handling.
bool GridCtrl::viewportEvent(QEvent* e) {
    switch (e->type()) {
        case QEvent::Paint:
            PaintCells(static_cast<QPaintEvent*>(e));
            return true;
        case QEvent::MouseButtonPress:
            MousePress(static_cast<QMouseEvent*>(e));
            return true;
        case QEvent::MouseButtonRelease:
            MouseRelease(static_cast<QMouseEvent*>(e));
            return true;
        case QEvent::MouseMove:
            MouseMove(static_cast<QMouseEvent*>(e));
            return true;
        case QEvent::MouseButtonDblClick:
            MouseDouble(static_cast<QMouseEvent*>(e));
            return true;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(e);
            // Cleared for each new key, since only the address is compared and a later event may
            // lie at the same one.
            passedOn_ = nullptr;
            keyPressEvent(key);
            // An ignored key travels on to this widget and its parents: handled once only.
            if (!key->isAccepted()) passedOn_ = key;
            return true;
        }
        default:
            return QAbstractScrollArea::viewportEvent(e);
    }
}

// Applies the same tests as StartEditWithKey, namely a cell inside the grid, not read-only, of a
// type that can be edited, but opens nothing.
bool GridCtrl::TakesTyping() {
    const int col = GetCurrentCol(), row = GetCurrentRow();
    if (col < 0 || row < 0 || col >= GetNumberCols() || row >= GetNumberRows()) return false;
    GridCell cell;
    GetCellMerged(col, row, cell);
    return cell.readOnly != 1 && GetCellTypeById(cell.cellType)->CanEdit();
}

int GridCtrl::CellTextWidth(std::string_view text) {
    // Measured on an image: a widget is painted only from its paint event.
    QImage image(1, 1, QImage::Format_ARGB32);
    QPainter painter(&image);
    PainterContext dc(painter, ScreenCaps(viewport()->width(), viewport()->height()));
    PrepareDC(dc, gridsection::kCellArea);
    // Measured in the grid's default font at scale 1.0; a font set for a single cell plays no
    // part.
    if (State().defaultFont) dc.SelectFont(ScaledGridFont(GridCellFont(nullptr, State().defaultFont), 1.0));
    return dc.TextExtent(text).cx;
}

void GridCtrl::PaintCells(QPaintEvent*) {
    QPainter painter(viewport());
    PainterContext dc(painter, ScreenCaps(viewport()->width(), viewport()->height()));
    PrepareDC(dc, gridsection::kCellArea);
    const GridState& s = State();
    const DcColor back = GridToDcColor(s.gridDefault.backColor);
    // With painting switched off nothing at all is drawn, not even the background.
    if (!s.paintingEnabled) return;
    dc.FillSolidRect({0, 0, viewport()->width(), viewport()->height()}, back);
    // An empty grid shows its background alone, as there is no cell to ask for.
    if (s.numRows == 0 || s.numCols == 0) return;
    GridCellPainter cells(s, this);
    GridCell cell;
    int y = 0;
    for (int r = s.topRow; r < s.numRows && y < viewport()->height(); ++r) {
        const int h = s.RowHeight(r);
        int x = 0;
        for (int c = s.leftCol; c < s.numCols && x < viewport()->width(); ++c) {
            const int w = s.ColWidth(c);
            if (w <= 0) continue;
            GetCellMerged(c, r, cell);
            const bool current = c == s.currentCol && r == s.currentRow;
            // The current cell is never drawn as selected, so it stands out from the rest of a
            // block.
            const bool selected = s.multiSelect && !current && Selection().IsSelected(c, r);
            cells.Paint(dc, {x, y, x + w, y + h}, cell, selected,
                        current && (viewport()->hasFocus() || markCurrentUnfocused));
            x += w;
        }
        y += h;
    }
    // The loops above draw every cell in view whatever part Qt asked for, so no noted repaint is
    // still owed.
    RepaintList().Clear();
}

void GridCtrl::MousePress(QMouseEvent* e) {
    const GridPoint p{e->pos().x(), e->pos().y()};
    int col = -1, row = -1;
    GridRect rect;
    const bool onCell = GetCellFromPoint(p.x, p.y, col, row, rect) == 0;
    // Noted before the move, because a press with Shift extends the block instead of starting a
    // new one.
    shift_ = e->modifiers() & Qt::ShiftModifier;
    State().moveKind = 2;
    // Comes before GotoCell so that an editor losing the focus writes its text while its own cell
    // is still current.
    viewport()->setFocus();
    if (e->button() == Qt::RightButton) {
        int answer = 0;
        if (onCell) {
            GotoCell(col, row);
            // The move may have been refused, so the cell's type hears of the click only if its
            // cell did become current.
            if (col == GetCurrentCol() && row == GetCurrentRow()) {
                GridCell c;
                GetCellMerged(col, row, c);
                answer = GetCellTypeById(c.cellType)->RightClicked(col, row, 1, rect, p);
            }
        }
        CellRightClicked(col, row, 1, rect, p, answer);
        State().moveKind = 0;
        OpenPopup(col, row, gridsection::kCellArea, e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    int answer = 0;
    if (onCell) {
        // Switched off just for this move: scrolling a partly visible row into view would put
        // another cell under the pointer before the button is released.
        State().keepRowInView = 0;
        GotoCell(col, row);
        State().keepRowInView = 1;
        if (col == GetCurrentCol() && row == GetCurrentRow()) {
            GridCell c;
            GetCellMerged(col, row, c);
            GridCellType* type = GetCellTypeById(c.cellType);
            answer = type->Clicked(col, row, 1, rect, p);
            // An answer of -2 means the type holds the mouse: until the release, moves go to it
            // and select nothing.
            if (answer == -2) mouseType_ = type;
        }
    }
    CellClicked(col, row, 1, rect, p, answer);
    dragging_ = true;
    State().moveKind = 0;
}

void GridCtrl::MouseRelease(QMouseEvent* e) {
    const GridPoint p{e->pos().x(), e->pos().y()};
    int col = -1, row = -1;
    GridRect rect;
    dragTimer_.stop();
    if (e->button() == Qt::RightButton) {
        // The right button's release moves to the cell under the pointer as well, and no popup is
        // opened from here.
        if (GetCellFromPoint(p.x, p.y, col, row, rect) == 0) GotoCell(col, row);
        CellRightClicked(col, row, 0, rect, p, 0);
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    int answer = 0;
    GridCellType* released = nullptr;
    if (GetCellFromPoint(p.x, p.y, col, row, rect) == 0) {
        State().moveKind = dragging_ ? 3 : 0;  // a drag's block survives its release
        GotoCell(col, row);
        State().moveKind = 0;
        GridCell c;
        GetCellMerged(col, row, c);
        released = GetCellTypeById(c.cellType);
        answer = released->Clicked(col, row, 0, rect, p);
    }
    // A button held down elsewhere comes back up wherever the mouse is let go.
    if (mouseType_ && mouseType_ != released) mouseType_->Clicked(col, row, 0, rect, p);
    CellClicked(col, row, 0, rect, p, answer);
    dragging_ = false;
    mouseType_ = nullptr;
}

// The current cell isn't moved here, since the first press of the pair has already asked for that.
void GridCtrl::MouseDouble(QMouseEvent* e) {
    const GridPoint p{e->pos().x(), e->pos().y()};
    int col = -1, row = -1;
    GridRect rect;
    int answer = 0;
    if (GetCellFromPoint(p.x, p.y, col, row, rect) == 0) {
        GridCell c;
        GetCellMerged(col, row, c);
        answer = GetCellTypeById(c.cellType)->DoubleClicked(col, row, rect, p);
    }
    CellDoubleClicked(col, row, rect, p, answer);
}

void GridCtrl::MouseMove(QMouseEvent* e) {
    const GridState& s = State();
    if (s.numRows == 0 || s.numCols == 0) return;
    const GridPoint p{e->pos().x(), e->pos().y()};
    int col = -1, row = -1;
    GridRect rect;
    const bool onCell = GetCellFromPoint(p.x, p.y, col, row, rect) == 0;
    // Both the flag and the button are tested, so a move without the left button down only tells
    // the cell type that the pointer is passing.
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) {
        if (onCell) {
            GridCell c;
            GetCellMerged(col, row, c);
            GetCellTypeById(c.cellType)->MouseMove(p, 0);
        }
        return;
    }
    if (mouseType_) {
        mouseType_->MouseMove(p, 1);
        return;
    }
    // Kept for the timer: no move events arrive while the pointer rests, yet DragStep must know
    // which side it is on.
    dragPoint_ = e->pos();
    if (onCell) {
        dragTimer_.stop();
        State().moveKind = 3;
        State().keepRowInView = 0;
        GotoCell(col, row);
        State().keepRowInView = 1;
        State().moveKind = 0;
        return;
    }
    // Outside the cells: scroll at a fixed pace while the pointer rests there.
    DragStep();
    // Started only when idle, because starting it again on each small move would keep putting off
    // the next step.
    if (!dragTimer_.isActive()) dragTimer_.start();
}

// Each direction is tested by itself, so a pointer past a corner moves both ways: with an area 300
// wide, the point 310, -5 goes one column right and one row up.
void GridCtrl::DragStep() {
    const GridState& s = State();
    State().moveKind = 3;
    if (dragPoint_.x() < 0)
        MoveCurrentCol(0);
    else if (dragPoint_.x() >= s.cellAreaWidth)
        MoveCurrentCol(1);
    if (dragPoint_.y() < 0)
        MoveCurrentRow(0);
    else if (dragPoint_.y() >= s.cellAreaHeight)
        MoveCurrentRow(1);
    State().moveKind = 0;
}

void GridCtrl::OpenPopup(int col, int row, int section, const QPoint& global) {
    if (!State().popupMenuEnabled || PopupMenuItems().empty()) return;
    // The owner has to answer exactly 1 for the menu to appear.
    if (MenuOpening(col, row, section) != 1) return;
    QMenu menu(this);
    for (const GridPopupItem& item : PopupMenuItems()) {
        if (item.text.empty()) {
            menu.addSeparator();
        } else {
            QAction* a = menu.addAction(FromCp1252(item.text));
            a->setData(item.commandId);
        }
    }
    // The captured references stay valid because exec runs the menu to its end inside this call.
    // Ids below 1000 are not passed to MenuCommand.
    connect(&menu, &QMenu::triggered, this, [&](QAction* a) {
        const int id = a->data().toInt();
        if (id >= 1000) MenuCommand(col, row, section, id);
    });
    menu.exec(global);
}

void GridCtrl::keyPressEvent(QKeyEvent* e) {
    // The same event arriving a second time, after the viewport left it unaccepted, is ignored
    // again so that the key doesn't act twice.
    if (e == passedOn_) {
        passedOn_ = nullptr;
        e->ignore();
        return;
    }
    // A copy the cell's type and then the owner may set to 0, which keeps the grid from acting on
    // the key.
    int key = e->key();
    shift_ = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    ctrl_ = ctrl;
    GridCell c;
    GetCellMerged(GetCurrentCol(), GetCurrentRow(), c);
    const int answer = GetCellTypeById(c.cellType)->KeyDown(key);
    KeyPressed(key, answer);
    if (key == 0) return;  // the cell's type or the owner took the key
    State().moveKind = 1;
    switch (key) {
        case Qt::Key_PageUp:
            MoveCurrentRow(2);
            break;
        case Qt::Key_PageDown:
            MoveCurrentRow(3);
            break;
        case Qt::Key_Up:
            MoveCurrentRow(0);
            break;
        case Qt::Key_Down:
            MoveCurrentRow(1);
            break;
        case Qt::Key_Left:
            MoveCurrentCol(0);
            break;
        case Qt::Key_Right:
            MoveCurrentCol(1);
            break;
        case Qt::Key_Home:
            ctrl ? MoveCurrentRow(4) : MoveCurrentCol(4);
            break;
        case Qt::Key_End:
            ctrl ? MoveCurrentRow(5) : MoveCurrentCol(5);
            break;
        default: {
            // Reset here as well, because the returns in this branch skip the reset at the end.
            State().moveKind = 0;
            const std::string typed = ToCp1252(e->text());
            // Text that isn't exactly one byte long, such as that of a function key, counts as -1
            // and fails the test below.
            const int ch0 = typed.size() == 1 ? static_cast<unsigned char>(typed[0]) : -1;
            // Control keys (Escape, Delete, Tab, Return) belong to the dialog; Backspace is the
            // one a cell may take, to empty it. A key with Alt is a menu's, never a cell's
            // (AltGr letters come without it).
            const bool alt = e->modifiers() & Qt::AltModifier;
            if (!alt && ((ch0 >= 0x20 && ch0 != 0x7F) || ch0 == '\b')) {
                int ch = ch0;
                const int typeAnswer = GetCellTypeById(c.cellType)->Char(ch);
                // Holds the key's own text while CharTyped runs, for an editor opened from there
                // to pick up through TypedKey; the old value returns afterwards.
                const QScopedValueRollback<QString> key(keyText_, e->text());
                CharTyped(ch, typeAnswer);
                return;
            }
            e->ignore();
            return;
        }
    }
    State().moveKind = 0;
}

// A refused edit keeps the user at the cell: the step to the next one happens only when EndEdit
// answers true. Keys not named here go back to the editor unhandled.
void GridCtrl::EditorKey(QKeyEvent* e, bool& handled) {
    handled = true;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // With no cell left that way, the keys go on to the next control, as from the grid.
            const bool forward = e->key() == Qt::Key_Tab && !shift;
            if (EndEdit(true) && ContinueEdit(forward ? 1 : -1, 0) < 0) focusNextPrevChild(forward);
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter goes one column to the right, and from the last column to the first of the
            // next row.
            if (EndEdit(true)) ContinueEdit(1, 0);
            return;
        case Qt::Key_Up:
            if (EndEdit(true)) ContinueEdit(0, -1);
            return;
        case Qt::Key_Down:
            if (EndEdit(true)) ContinueEdit(0, 1);
            return;
        case Qt::Key_Escape:
            EndEdit(false);
            return;
        default:
            handled = false;
            return;
    }
}

int GridCtrl::OpenEditor(int col, int row, int firstChar) {
    CloseEditor();
    GridCell cell;
    GetCellMerged(col, row, cell);
    ClearSelection();
    GridRect rect;
    // A cell that has no rectangle in the view can't hold an editor, so the edit isn't started.
    if (GetCellRect(col, row, rect) != 0) return 1;
    rect = BorderInnerRect(rect, cell.border, State().bevelWidth);
    GetCellTypeById(cell.cellType)->GetEditArea(rect);
    unsigned style = 0;
    EditStyle(col, row, rect, cell, style, 0);
    auto* editor = new GridLineEdit(this, cell.mask);
    editor->setFrame(false);
    editor->setGeometry(ToQ(rect));
    // A mask sets the length by itself; the cell's upper limit counts only when there is no mask.
    if (!cell.mask.empty())
        editor->setMaxLength(static_cast<int>(GridMask(cell.mask).Length()));
    else if (cell.limitMode == 1 && cell.limitHigh >= 0)
        editor->setMaxLength(static_cast<int>(cell.limitHigh));
    editor->setText(FromCp1252(cell.text));
    // Set before EditStarting so that the owner can reach the editor during the call. After a
    // refusal it is cleared before the widget is deleted, which leaves no pointer to it behind.
    editor_ = editor;
    if (EditStarting(col, row, nullptr) == 0) {
        editor_ = nullptr;
        delete editor;
        return 1;
    }
    editor->show();
    editor->setFocus();
    // With the whole text selected, the first key typed replaces the old value.
    editor->selectAll();
    if (firstChar > 0) {
        const QString t = TypedKey(firstChar);
        // The first character is sent as a key press so that it passes the mask and the owner's
        // check like any other. Key code 0 matches none of the keys that end the edit.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, t);
        QApplication::sendEvent(editor, &press);
    }
    return 0;
}

// Prefers the key's own text, since a trip through the code page may change a letter. If the owner
// has put another character in its place, that one is used.
QString GridCtrl::TypedKey(int ch) const {
    const std::string typed(1, static_cast<char>(ch));
    return !keyText_.isEmpty() && ToCp1252(keyText_) == typed ? keyText_ : FromCp1252(typed);
}

bool GridCtrl::EndEdit(bool write) {
    QLineEdit* editor = editor_;
    if (!editor) return true;
    editor_ = nullptr;  // once only, whatever follows
    const GridState& s = State();
    // Copied before any callback runs, as opening another edit would overwrite them in the state.
    const int col = s.editCol;
    const int row = s.editRow;
    TypedText typed;
    if (write) typed = TypedLetters(editor->text());
    const bool refused = write && !typed.Storable();
    // An owner answering 0 drops the text: the cell keeps its value, and the edit still counts as
    // ended.
    if (write && !refused && EditEnding(col, row, nullptr) != 0) {
        std::string text = std::move(typed.bytes);
        // Empties what earlier work left behind, so the cuts taken after AcceptEditText belong to
        // this edit alone.
        TakeFieldCuts();
        const bool accepted = AcceptEditText(col, row, text) != 0;
        // An edit the typing limit did not hold (a text put in by a drop) is cut and told.
        const std::string cut = FieldCutMessage(TakeFieldCuts());
        if (accepted) {
            // Read with GetCell and not GetCellMerged, so that the merged defaults aren't written
            // into the stored cell.
            GridCell stored;
            GetCell(col, row, stored);
            stored.SetText(text);
            SetCell(col, row, stored);
        }
        if (!cut.empty()) ReportMessage(cut);
    }
    // The keys come back to the grid when the editor held them: it is its window's focus
    // widget, whether or not that window is active just now (a dialog over it has taken the
    // keys, or none is active after a box closed: the window system still brings the keys to
    // the window's focus widget). An edit ended by a click elsewhere leaves the focus where
    // the user put it. Left with the editor, the keys would go with it, to no widget.
    const QWidget* window = editor->window();
    const bool hadKeys = editor->hasFocus() || (window && window->focusWidget() == editor);
    if (hadKeys) setFocus(Qt::OtherFocusReason);
    const QString kept = refused ? editor->text() : QString();
    editor->hide();
    // Deferred because the editor's own key or focus handler may be what called this.
    editor->deleteLater();
    InvalidateAll();
    if (!refused) return true;
    // Refused for characters the code page lacks: the cell keeps its value, and comes back in
    // edit with the text as typed for the user to mend.
    CheckStorable(typed);
    // Reopened from the event loop, once the key or focus event now running is finished. The
    // position and text are captured by value, as this call is over by then.
    QTimer::singleShot(0, this, [this, col, row, kept] {
        if (StartEditAt(col, row, 0) != 0 || !editor_) return;
        editor_->setText(kept);
    });
    return false;
}

// The edit is stored first; if its text is refused, the paste doesn't happen and the editor comes
// back.
void GridCtrl::PasteBlock() {
    if (!EndEdit(true)) return;
    Paste();
}

// Drops what was typed. Nothing is written, so this ending can't be refused.
void GridCtrl::CloseEditor() {
    EndEdit(false);
}

void GridCtrl::OpenDropList(int col, int row, const std::vector<std::string>& items,
                            const GridRect& cell) {
    CloseDropList();
    GridCell shown;
    GetCellMerged(col, row, shown);
    // The sample has a tall letter and one reaching below the line, so the row height leaves room
    // for both.
    const int itemHeight = GridTextExtent(GridCellFont(shown.font, State().defaultFont), "Wg").cy;
    const GridRect area{0, 0, viewport()->width(), viewport()->height()};
    const GridRect r = DropListRect(cell, static_cast<int>(items.size()), itemHeight, area);
    auto* list = new GridListBox(this, col, row);
    for (const std::string& item : items) list->addItem(FromCp1252(item));
    list->setGeometry(ToQ(r));
    // Stored before the list is shown, because closing and choosing both work only for the list
    // held here.
    list_ = list;
    list->show();
    list->setFocus();
}

void GridCtrl::CloseDropList() {
    // The cast holds because OpenDropList puts a GridListBox there.
    if (list_) static_cast<GridListBox*>(list_)->Close(false);
}

void GridCtrl::TakeListEntry(int col, int row, const std::string& text) {
    // The event gets a copy and comes before the cell is changed; what the cell receives is the
    // entry's text as chosen.
    std::string value = text;
    CellTypeEvent(gridtype::kDropList, col, row, gridevent::kListChosen, value);
    GridCell stored;
    GetCell(col, row, stored);
    stored.SetText(text);
    SetCell(col, row, stored);
    RedrawCell(col, row);
}

bool GridCtrl::SetClipboardText(const std::string& text) {
    auto* data = new QMimeData;
    data->setText(FromCp1252(text));
    // The clipboard takes ownership of the data object, so it isn't deleted here.
    QApplication::clipboard()->setMimeData(data);
    return true;
}

std::optional<TypedText> GridCtrl::ClipboardText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // No text on the clipboard gives an empty optional, which keeps it apart from a text of length
    // zero.
    if (!data || !data->hasText()) return std::nullopt;
    return TypedLetters(data->text());
}

}  // namespace tb
