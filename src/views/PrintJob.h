// A print job for outputs that break their own pages (all tables of a task, the codebook):
// the print dialog with one page and no page choice, then the document and its first page.
// The caller draws, calls NewPage at its page breaks, sets aborted when a page fails, and
// calls End.
#pragma once

#include <memory>
#include <string_view>

#include "platform/qt/DrawTypes.h"

class QPrinter;

namespace tb {

class DrawContext;
class PrintRun;

class PrintJob {
public:
    PrintJob();
    ~PrintJob();  // a job still going is ended as End would
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // 1 when ready to print on page 1; 0 when the dialog was cancelled, the document could
    // not be started ("Could not start print job.") or the first page failed.
    int Begin(std::string_view documentName);
    // Ends the page and starts the next; on failure sets aborted and returns false.
    bool NewPage();
    // Ends the document, or aborts it when aborted is set.
    void End();

    // The printer's context (pixels, origin at the printable area's top-left) while started.
    DrawContext& Context();
    // The drawing rectangle: the printable area in the context's current logical units.
    DcRect DrawingRect();

    int aborted = 0;

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrintRun> run_;
};

}  // namespace tb
