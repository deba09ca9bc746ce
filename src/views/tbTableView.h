// The base of every result view that shows tables. A derived view fills a text block, up to
// two output grids, a few lines it draws itself and a notes box; the base lays them out one
// below the other (in twips, y up; the child windows in pixels), draws the text and the
// frames through DrawContext, prints everything with its own page header and page breaks,
// and copies everything as rich text and plain text.
//
// A derived view sets hasSecondGrid / hasNotes, calls CreateWithGrids(kind), fills the text
// and the grids in OnUpdate, and draws in OnDraw: BeginDrawing, DrawContents, its own lines at
// extraLinesY, EndDrawing. Its Edit > Copy sets countLines and calls CopyToClipboard.
#pragma once

#include <QWidget>
#include <string>
#include <string_view>

#include "platform/qt/DrawTypes.h"
#include "shell/CommandIds.h"
#include "shell/PanelView.h"
#include "views/PrintHeader.h"
#include "views/TableLayout.h"
#include "views/TablePrintLayout.h"

class QPlainTextEdit;

namespace tb {

class CTabulorDoc;
class DrawContext;
class OutputGrid;
class PrintRun;
struct DataSetFile;
struct VarInfo;

inline constexpr int kNotesControlId = 1067;

class tbTableView : public QWidget, public PanelView {
public:
    tbTableView(CTabulorDoc& doc, TaskBase* task = nullptr, QWidget* parent = nullptr);
    ~tbTableView() override;
    QWidget* Widget() override { return this; }
    CTabulorDoc& Document() const { return doc_; }

    // The grids (control ids kind + 1000 and kind + 1001) and the notes box; 0 when a grid
    // cannot be made.
    int CreateWithGrids(int kind);

    // The text block; lines end in CR LF.
    void ClearText() { text.clear(); }
    int AddText(std::string_view s);
    int AddTextLine(std::string_view s);
    // "NAME -- DESCRIPTION" of variable n as a line, the description cut to limit - 20.
    int AddVariableLine(DataSetFile& file, int n, int limit);

    // The notes box: emptied, or a text appended at its end; the text with CR LF line ends.
    void ClearNotes();
    void AppendNotes(std::string_view s);
    std::string NotesText() const;

    // Task and font sizes from the document, then the update.
    void OnInitialUpdate() override;

    // Around every drawing: the text font and metrics; on screen the twips mapping and the
    // frame lines of the client area.
    void BeginDrawing(DrawContext& dc);
    void EndDrawing(DrawContext& dc);
    // The view's drawing; the base draws BeginDrawing, DrawContents, EndDrawing.
    virtual void OnDraw(DrawContext& dc);
    // Lays out and draws the text block, the frames and the axis titles; nothing when printing.
    void DrawContents(DrawContext& dc);
    // Places the text, the grids and the notes for a client of `size` twips.
    void LayoutChildren(DrawContext& dc, DcSize size);

    // Printing: the print dialog and the run, the preview, and the body both use.
    bool Print();
    void PrintPreview();
    bool OnPrint(PrintRun& run);
    void BeginPrintLayout(DrawContext& dc, const DcRect& page);
    void BuildPrintHeader();
    void PrintPageHeader(DrawContext& dc);
    bool PrintBody(PrintRun& run);
    bool StartPrintPage(PrintRun& run);
    bool PrintTextBlock(PrintRun& run, std::string_view block);
    void EndPrintLayout(DrawContext& dc);

    // The whole view as rich text or plain text, and both on the clipboard.
    std::string BuildExportText(bool rich) const;
    bool CopyToClipboard();

    bool OnCommand(int id, std::intptr_t arg) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    OutputGrid* firstGrid = nullptr;
    OutputGrid* secondGrid = nullptr;
    TaskBase* task = nullptr;
    std::string taskTitle = "NEED: set (task_string) in view";
    int marginX = 120;
    int marginY = 90;
    int tableFontPoints = 10;
    int textFontPoints = 9;
    int widthOfW = 0;
    int widthOfDigit = 0;
    int lineStep = 0;  // negative on screen (twips); the print line height when printing
    int showText = 1;
    std::string text = "Results will be shown here.";
    DcRect textRect;
    int firstGridShown = 1;
    int extraLines = 0;
    int extraLineCount = 0;
    int extraLinesY = 0;
    int hasSecondGrid = 0;
    int secondGridShown = 1;
    QPlainTextEdit* notes = nullptr;
    int hasNotes = 0;
    PixelRect firstGridPos;
    PixelRect secondGridPos;
    PrintHeaderTexts header;  // date, title and data-file lines of the printout
    PrintCursor print;        // page, y and page edges while printing
    int printLineHeight = 0;
    int printLeft = 0;
    int printRight = 0;
    int keepRowPairs = 0;
    int keepColPairs = 0;
    std::string extraText;
    int countLines = 0;
    int presentation = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

protected:
    // Prints the grid at the print cursor, breaking pages as needed (views that print their
    // own bodies).
    bool PrintGrid(PrintRun& run, OutputGrid& grid, float scale, bool keepPairs);

private:
    TableGridFacts GridFacts(OutputGrid* grid, bool exists, bool shown) const;
    void DrawGridFrame(DrawContext& dc, const PixelRect& pos);
    void DrawAxisTitles(DrawContext& dc);
    void SetUpGridPrint(PrintRun& run, OutputGrid& grid, float scale, bool keepPairs, int* y);
    // Printed heights: a text block; a grid from the top of a page body (-1 when it needs more
    // than one page); the whole body (-1 when some part needs more than one page).
    int TextBlockHeight(DrawContext& dc, std::string_view block) const;
    int GridHeightOnOnePage(PrintRun& run, OutputGrid& grid, float scale);
    int PrintBodyHeight(PrintRun& run, float scale);

    CTabulorDoc& doc_;
    DcFont textFont_;
    DcFont previousFont_;
    DcFont printFont_;
    DcFont printPreviousFont_;
};

}  // namespace tb
