// A print run on a QPrinter: start, page breaks, end or abort, with the messages the program
// shows when a step fails. The body that draws the pages is the same for the printer, the
// print preview and PDF output.
//
//   bool ok = PrintDocument("PrtWnd", options, [&](PrintRun& run) {
//       DrawContext& dc = run.Context();
//       ... draw page 1 ...
//       if (!run.NewPage()) return false;
//       ... draw page 2 ...
//       return true;
//   });
#pragma once

#include "platform/PrintProgress.h"
#include "platform/TempFiles.h"
#include "platform/qt/PrintSetup.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QPainter;
class QPrinter;
class QWidget;

namespace tb {

class DrawContext;
class PainterContext;

// Messages shown when a print run fails; an empty text shows nothing.
struct PrintMessages {
    std::string startFailed = "Could not start print job.";
    std::string startCaption;
    std::string endFailed;
    std::string endCaption;

    // The grid's own printing: "Print Error" and "Print Error2" with the caption "Error".
    static PrintMessages Grid();
};

class PrintRun {
public:
    // `printer` is set up already (by the print setup, or a previous dialog) and outlives
    // the run.
    explicit PrintRun(QPrinter& printer);
    ~PrintRun();  // a run still going is aborted
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    // The copies the settings ask for, and whether collated. Call before Begin when the
    // caller repeats the pages itself: the printer then makes one copy of each page.
    int TakeOverCopies();
    int Copies() const { return copies_; }
    bool Collate() const { return collate_; }
    // The page range the settings ask for; both 0 when all pages.
    int FromPage() const;
    int ToPage() const;

    // The number of pages the run will print, when the caller knows it beforehand: the
    // progress then says "of" how many. Call before Begin.
    void ExpectPages(int count) { expectedPages_ = count; }

    // Starts the document and its first page, and shows the progress (PrintProgressSink). On
    // failure shows messages.startFailed and returns false; the printer is left free.
    bool Begin(std::string_view docName, const PrintMessages& messages = {});
    // Ends the current page and starts the next; false, with the run marked aborted, when the
    // printer failed or the user cancelled from the progress.
    bool NewPage();
    // Marks the run to be aborted: End then discards it (a PDF being written is removed, and a
    // file of that name left as it was).
    void Abort() { aborted_ = true; }
    // Ends the document, or aborts it. False after an abort or when ending failed (then
    // messages.endFailed is shown). A run the user cancelled says so, and where it stopped.
    bool End();

    bool Active() const { return active_; }
    bool Aborted() const { return aborted_; }
    bool Cancelled() const { return pager_ && pager_->Cancelled(); }
    int PageNumber() const { return page_; }  // pages started so far
    // The page breaks under the progress, for a page loop (PrintPageOrder).
    PrintPager& Pager() { return *pager_; }

    // The printer's drawing context, valid between Begin and End: pixel mapping, origin at
    // the top-left of the printable area. It keeps its state across pages.
    DrawContext& Context();
    // The printable area in device pixels: (0, 0, width, height).
    DcRect PrintableArea() const;

private:
    class Device;
    void RemovePartialOutput();
    bool OutputComplete() const;
    bool BeginSpool();
    bool FinishSpool(bool complete);
    void DropSpool();

    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<PainterContext> dc_;
    PrintMessages messages_;
    int copies_ = 1;
    bool collate_ = false;
    bool active_ = false;
    bool aborted_ = false;
    int page_ = 0;
    int expectedPages_ = 0;
    std::unique_ptr<Device> device_;
    std::unique_ptr<PrintPager> pager_;
    // A PDF file is written to a private file first and put under its name only once whole.
    std::filesystem::path target_;
    TempFile spool_;
    bool targetExisted_ = false;
};

// Draws a run's pages; returns false to abort the run.
using PrintBody = std::function<bool(PrintRun&)>;

// Settings from the current print setup, then one run of `body`. With `callerPrintsCopies`
// the body repeats pages for copies itself (see TakeOverCopies). False when cancelled, failed
// or aborted.
bool PrintDocument(std::string_view docName, const PrintOptions& options, const PrintBody& body,
                   const PrintMessages& messages = {}, bool callerPrintsCopies = false);

// Runs `body` on a preview's printer; connect it to paintRequested of QPrintPreviewDialog or
// QPrintPreviewWidget.
void PrintForPreview(QPrinter& printer, std::string_view docName, const PrintBody& body);

// The print preview window over `parent`, modal; its print button prints the same pages.
void ShowPrintPreview(QWidget* parent, std::string_view docName, const PrintBody& body);

}  // namespace tb
