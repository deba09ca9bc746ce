/*
 * Shows a result as a stack of explanatory text, one or two grids and an optional notes editor,
 * placing the child widgets from measurements made in twips. Both a paint and a resize run
 * LayoutChildren between BeginDrawing and EndDrawing, because it needs the selected font and
 * lineStep. It stores the text rectangle and the grid positions, from which DrawContents then
 * draws the text, the axis titles and the grid frames. On a printing context this screen layout is
 * skipped and just the metrics are set.
 */
#include "views/tbTableView.h"

#include <QFont>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextCursor>
#include <algorithm>
#include <vector>

#include "datastore/NameCache.h"
#include "datastore/VarInfo.h"
#include "datastore/VarTexts.h"
#include "grid/OutputGrid.h"
#include "platform/Reporter.h"
#include "platform/TypedText.h"
#include "platform/qt/PainterContext.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RecordingContext.h"
#include "platform/qt/ScreenMetrics.h"
#include "shell/CTabulorDoc.h"
#include "shell/CommandIds.h"
#include "views/TableExport.h"

namespace tb {
namespace {

constexpr unsigned kTextFormat = textfmt::kWordBreak | textfmt::kExpandTabs | textfmt::kNoPrefix;
constexpr DcColor kFrameGrey = DcColor::Rgb(112, 112, 112);
constexpr DcColor kButtonFace = DcColor::Rgb(240, 240, 240);
// The part of a line's limit held back from the description, as the name and the separator stand
// before it.
constexpr int kVariableLineReserve = 20;

int PixelsToTwips(int px, int dpi) {
    // At 96 dpi, 48 pixels are 720 twips; the division drops any fraction.
    return px * 1440 / dpi;
}

}  // namespace

tbTableView::tbTableView(CTabulorDoc& doc, TaskBase* owner, QWidget* parent)
    : QWidget(parent), task(owner), doc_(doc) {
    // Qt no longer clears the widget before a paint, so paintEvent has to fill its whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

tbTableView::~tbTableView() = default;

// hasNotes and hasSecondGrid must be set before this call, since they decide which children are
// made. The children belong to this widget through their Qt parent, and the grids have no size
// until LayoutChildren places them.
int tbTableView::CreateWithGrids(int kind) {
    firstGrid = new OutputGrid(this);
    firstGrid->setObjectName(QString::number(kind + 1000));
    firstGrid->setGeometry(0, 0, 0, 0);
    if (hasNotes) {
        notes = new QPlainTextEdit(this);
        notes->setObjectName(QString::number(kNotesControlId));
        notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Called before the signal is connected, so clearing the new editor does not run the
        // handler.
        ClearNotes();
        // The notes go out with the table's copies and prints as Windows-1252: a letter it
        // lacks is refused where it is typed or pasted, named, and the rest kept.
        connect(notes, &QPlainTextEdit::textChanged, this, [this] {
            std::vector<char32_t> lacking;
            int cursor = notes->textCursor().position();
            // The caret position goes in by address so that it can be adjusted for removed
            // letters.
            const QString kept = WithoutUnstorable(notes->toPlainText(), lacking, &cursor);
            // Also ends the recursion: setPlainText below emits textChanged again, and that inner
            // call finds nothing left to remove.
            if (lacking.empty()) return;
            notes->setPlainText(kept);
            QTextCursor c = notes->textCursor();
            // setPlainText resets the caret, so it is put back, at most at the end of the
            // shortened text.
            c.setPosition(std::min(cursor, static_cast<int>(kept.size())));
            notes->setTextCursor(c);
            ReportMessage(UnstorableLettersMessage(lacking));
        });
    }
    if (hasSecondGrid) {
        secondGrid = new OutputGrid(this);
        secondGrid->setObjectName(QString::number(kind + 1001));
        secondGrid->setGeometry(0, 0, 0, 0);
    }
    return 1;
}

int tbTableView::AddText(std::string_view s) {
    text += s;
    return 0;
}

int tbTableView::AddTextLine(std::string_view s) {
    text += s;
    text += "\r\n";
    return 0;
}

int tbTableView::AddVariableLine(DataSetFile& file, int n, int limit) {
    std::string name;
    GetVarName(file, n, name);
    std::string description;
    VarInfo info;
    // A limit of 80 leaves 60 characters for the description; a limit of 20 or less leaves none,
    // and the line is the name and the dashes alone.
    const int room = std::max(0, limit - kVariableLineReserve);
    if (GetVarInfo(file, info, n) == 0) GetVarLabel(file, info, description, room + 1);
    if (static_cast<int>(description.size()) > room) description.resize(std::size_t(room));
    return AddTextLine(name + " -- " + description);
}

void tbTableView::ClearNotes() {
    if (!notes) return;
    notes->clear();
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    notes->setFont(font);
}

void tbTableView::AppendNotes(std::string_view s) {
    if (!notes) return;
    QTextCursor cursor = notes->textCursor();
    // The text is added at the end, wherever the user's caret stands. textCursor returns a copy,
    // so the editor's caret follows only through setTextCursor.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(FromCp1252(s));
    notes->setTextCursor(cursor);
}

std::string tbTableView::NotesText() const {
    if (!notes) return {};
    return NotesWithCrLf(ToCp1252(notes->toPlainText()));
}

void tbTableView::OnInitialUpdate() {
    if (task == nullptr) task = doc_.CurrentTask();
    presentation = doc_.presentationMode;
    textFontPoints = doc_.screenTextSize;
    // A second text size of zero or less means that the grids use the same size as the text.
    tableFontPoints =
        doc_.secondScreenTextSize > 0 ? doc_.secondScreenTextSize : doc_.screenTextSize;
    OnUpdate();
    update();
}

void tbTableView::BeginDrawing(DrawContext& dc) {
    // When printing, the caller has already chosen font and mapping, so just the widths are
    // measured, and the line step comes from printLineHeight. EndDrawing returns early to match,
    // as no font was saved.
    if (dc.IsPrinting()) {
        widthOfW = dc.TextExtent("W").cx;
        widthOfDigit = dc.TextExtent("8").cx;
        lineStep = printLineHeight;
        return;
    }
    dc.SetMapMode(MapMode::Twips);
    textFont_ = DcFont{"Arial", -20 * textFontPoints};
    previousFont_ = dc.SelectFont(textFont_);
    widthOfW = dc.TextExtent("W").cx;
    widthOfDigit = dc.TextExtent("8").cx;
    const int h = dc.TextExtent("W").cy;
    // Negative because y points up: a text height of 200 gives -210, a twentieth being added as
    // spacing.
    lineStep = -(h + h / 20);
    if (presentation) {
        dc.SetTextColor(colors::kWhite);
        dc.SetBkColor(colors::kBlack);
        dc.SelectPen(DcPen::StockWhite());
        return;
    }
    const DcRect client = dc.DeviceToLogical(DcRect{0, 0, width(), height()});
    dc.SelectPen(DcPen::Solid(kFrameGrey));
    dc.Line(0, 0, 0, client.bottom);
    dc.Line(0, 0, client.right, 0);
    dc.SelectPen(DcPen::StockBlack());
}

void tbTableView::EndDrawing(DrawContext& dc) {
    if (dc.IsPrinting()) return;
    dc.SelectFont(previousFont_);
    dc.SelectPen(DcPen::StockBlack());
}

void tbTableView::OnDraw(DrawContext& dc) {
    BeginDrawing(dc);
    DrawContents(dc);
    EndDrawing(dc);
}

TableGridFacts tbTableView::GridFacts(OutputGrid* grid, bool exists, bool shown) const {
    TableGridFacts f;
    f.exists = exists && grid != nullptr;
    f.shown = shown;
    // For a grid that does not exist, fittedSize stays unset, so exists has to be checked before
    // calling it.
    if (!f.exists) return f;
    f.lastRow = grid->lastRow;
    // The layout asks for a grid's size only when it knows the room left. The function keeps the
    // grid's pointer and is meant for the layout call at hand.
    f.fittedSize = [grid](int maxWidth, int maxHeight) {
        QSize size;
        grid->GetFittedSize(size, maxWidth, maxHeight);
        return PixelSize{size.width(), size.height()};
    };
    return f;
}

void tbTableView::LayoutChildren(DrawContext& dc, DcSize size) {
    TableLayoutInput in;
    in.width = size.cx;
    in.height = size.cy;
    in.marginX = marginX;
    in.marginY = marginY;
    in.dpiX = dc.Caps().dpiX;
    in.dpiY = dc.Caps().dpiY;
    in.showText = showText != 0;
    if (showText) {
        DcRect sample{0, 0, std::max(1, size.cx - 2 * marginX), 0};
        // Two lines are measured and halved, which gives the height of a line within a block, at
        // least 1.
        in.textLineHeight =
            std::max(1, dc.DrawText("Wg\r\nWg", sample, kTextFormat | textfmt::kCalcRect) / 2);
        // The measuring rectangle uses the left and right margins, and its bottom is negative
        // because the page lies below zero. kCalcRect measures without drawing.
        DcRect measure{marginX, -marginY, size.cx - marginX, marginY - size.cy};
        in.textHeight = dc.DrawText(text, measure, kTextFormat | textfmt::kCalcRect);
    }
    in.extraLines = extraLines != 0;
    in.extraLineCount = extraLineCount;
    in.lineStep = lineStep;
    in.second = GridFacts(secondGrid, hasSecondGrid != 0, secondGridShown != 0);
    in.first = GridFacts(firstGrid, true, firstGridShown != 0);
    if (firstGrid && firstGrid->hasAxisTitles) {
        in.first.axisTitles = true;
        // The grid reports pixels, while the layout's widths and heights are in twips.
        in.first.sideWidth = PixelsToTwips(firstGrid->GetSideHeadingWidth(), in.dpiX);
        in.first.headingHeight = PixelsToTwips(firstGrid->GetTopHeadingHeight(), in.dpiY);
        // The same size rule as in DrawAxisTitles, two points smaller in presentation mode and at
        // least 1, so a text size of 12 is measured at 10. If the two rules differed, the widths
        // measured here would not fit the titles drawn.
        const DcFont previous = dc.SelectFont(
            DcFont{"Arial", -20 * std::max(1, textFontPoints - (presentation ? 2 : 0))});
        in.first.columnTitleWidth = dc.TextExtent(firstGrid->columnAxisTitle).cx;
        in.first.rowTitleWidth = dc.TextExtent(firstGrid->rowAxisTitle).cx;
        dc.SelectFont(previous);
    }
    in.hasNotes = hasNotes != 0 && notes != nullptr;

    const TableLayout out = LayoutTableView(in);
    textRect = {out.textRectLeft, out.textRectTop, out.textRectRight, out.textRectBottom};
    extraLinesY = out.extraLinesY;
    auto place = [](QWidget* w, const PixelRect& r) {
        if (w) w->setGeometry(r.left, r.top, r.width, r.height);
    };
    // A hidden second grid is not moved, and secondGridPos keeps its last value. The first grid is
    // placed even while hidden.
    if (in.second.exists && in.second.shown) {
        place(secondGrid, out.second);
        secondGridPos = out.second;
    }
    if (secondGrid) secondGrid->setVisible(in.second.exists && in.second.shown);
    if (firstGrid) {
        place(firstGrid, out.first);
        firstGridPos = out.first;
        firstGrid->setVisible(firstGridShown != 0);
    }
    if (in.hasNotes) place(notes, out.notes);
}

void tbTableView::DrawContents(DrawContext& dc) {
    if (dc.IsPrinting()) return;
    const DcSize client = dc.DeviceToLogicalSize({width(), height()});
    // Laid out again on each paint, so changed text, font sizes or grids take effect without a
    // resize.
    LayoutChildren(dc, client);
    if (showText) {
        dc.SetTextAlign(align::kLeft | align::kTop);
        DcRect r = textRect;
        dc.DrawText(text, r, kTextFormat);
    }
    if (secondGrid && hasSecondGrid && secondGridShown) {
        secondGrid->EnablePainting(1);
        DrawGridFrame(dc, secondGridPos);
    }
    if (firstGrid && firstGridShown) {
        firstGrid->EnablePainting(1);
        // The title bands come before the frame, so the frame's outline stays on top where the two
        // meet.
        if (firstGrid->hasAxisTitles) DrawAxisTitles(dc);
        DrawGridFrame(dc, firstGridPos);
    }
}

void tbTableView::DrawGridFrame(DrawContext& dc, const PixelRect& pos) {
    if (presentation) return;  // black on black
    // Save and Restore keep the switch to pixels and the black pen away from the twips drawing
    // that follows.
    dc.Save();
    dc.SetMapMode(MapMode::Pixels);
    dc.SetWindowOrg(0, 0);
    dc.SelectPen(DcPen::StockBlack());
    // The frame runs one pixel outside the grid, where the child widget cannot cover it. A grid at
    // left 20 with width 100 fills pixels 20 to 119, and the lines stand at 19 and 120.
    const int l = pos.left - 1, t = pos.top - 1;
    const int r = pos.left + pos.width, b = pos.top + pos.height;
    dc.Polyline({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
    dc.Restore();
}

void tbTableView::DrawAxisTitles(DrawContext& dc) {
    const int th = firstGrid->GetTopHeadingHeight();
    const int sw = firstGrid->GetSideHeadingWidth();
    const PixelRect& p = firstGridPos;
    const int right = p.left + p.width, bottom = p.top + p.height;
    dc.Save();
    dc.SetMapMode(MapMode::Pixels);
    dc.SetWindowOrg(0, 0);
    dc.SetTextColor(presentation ? colors::kWhite : colors::kBlack);
    dc.SelectPen(presentation ? DcPen::StockWhite() : DcPen::StockBlack());
    dc.SelectBrush(DcBrush::Solid(presentation ? colors::kBlack : kButtonFace));
    // Both bands are as thick as the top heading is high: this one lies above the grid, the next
    // one to its left, and together they fill the corner.
    dc.Rectangle(p.left - th, p.top - th, right + 1, p.top - 1);
    dc.Rectangle(p.left - th, p.top - 1, p.left, bottom + 1);
    dc.SetBkMode(BkMode::Transparent);
    DcFont font = dc.PointFont(10 * std::max(1, textFontPoints - (presentation ? 2 : 0)));
    dc.SelectFont(font);
    dc.SetTextAlign(align::kLeft | align::kTop);
    dc.TextOut(p.left + sw + 2, p.top - th + 1, firstGrid->columnAxisTitle);
    // Turned to run upwards inside the band beside the rows, ending near their top.
    font.escapement = 900;
    // Escapement counts tenths of a degree, so 900 is a quarter turn. The changed font has to be
    // selected again to take effect.
    dc.SelectFont(font);
    dc.SetTextAlign(align::kRight | align::kTop);
    dc.TextOut(p.left - th + 1, p.top + th + 2, firstGrid->rowAxisTitle);
    dc.Restore();
}

void tbTableView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PainterContext dc(painter, ScreenCaps(width(), height()));
    dc.FillSolidRect({0, 0, width(), height()}, presentation ? colors::kBlack : colors::kWhite);
    OnDraw(dc);
}

void tbTableView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // An empty widget has no room to lay out, and a context of that size is not asked for.
    if (width() <= 0 || height() <= 0) return;
    auto dc = MakeClientContext(width(), height());
    // Nothing drawn on this context reaches the screen; the call is needed for the font, the
    // mapping and lineStep, which LayoutChildren uses to move the children right away.
    BeginDrawing(*dc);
    LayoutChildren(*dc, dc->DeviceToLogicalSize({width(), height()}));
    EndDrawing(*dc);
}

bool tbTableView::OnCommand(int id, std::intptr_t) {
    if (id == kCmdPrint) {
        Print();
        return true;
    }
    if (id == kCmdPrintPreview) {
        PrintPreview();
        return true;
    }
    return false;
}

bool tbTableView::OnUpdateCommand(int id, CommandState& state) {
    // Other commands are left to the caller with their state untouched; the two print commands are
    // enabled in any state of the view.
    if (id != kCmdPrint && id != kCmdPrintPreview) return false;
    state.enabled = true;
    return true;
}

}  // namespace tb
