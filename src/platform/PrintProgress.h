// A print job page by page under the progress dialog: the page reached of how many, Cancel
// Task ending the job there with its abort flag set, and what the user is told afterwards.
// The printer itself is behind PrintPageDevice, so that the loop runs on any device.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Progress.h"

namespace tb {

// The progress dialog's caption while a job prints.
inline constexpr char kPrintProgressCaption[] = "Print";

// "Printing page 12 of 483", or "Printing page 12" while the number of pages is not known.
std::string PrintPageText(int page, int pageCount);

// Where a cancelled job's pages went, for what the user is told.
enum class CancelledOutput {
    Nothing,        // nothing reached the printer or a file
    PrinterMay,     // the printer cannot discard a job: the pages before may still come out
    FileNotMade,    // a PDF file: none was made
    FileKept,       // a PDF file: the file already there was left as it was
};

// The message after a cancelled job: the page reached, and what became of the output.
std::string PrintCancelledText(int pageReached, int pageCount, CancelledOutput output,
                               std::string_view fileShown = {});

// The printer as a print job's page loop sees it.
class PrintPageDevice {
public:
    virtual ~PrintPageDevice() = default;
    // Ends the page and starts the next; false when the printer failed.
    virtual bool NewPage() = 0;
    // Sets the job's abort flag: its end discards it instead of finishing it.
    virtual void Abort() = 0;
};

// The page breaks of one job, told to a progress sink; Cancel Task there ends the job at the
// page it reached.
class PrintPager {
public:
    // No sink: the job shows no progress and is never cancelled.
    PrintPager(PrintPageDevice& device, ProgressSink* progress);
    ~PrintPager();  // a job still shown is finished
    PrintPager(const PrintPager&) = delete;
    PrintPager& operator=(const PrintPager&) = delete;

    // The job is on its first page; `pageCount` 0 when not known beforehand.
    void Begin(int pageCount);
    // The next page: false, with no page started, once the user cancelled (the device's abort
    // flag is then set) or when the printer failed.
    bool NewPage();
    // The user's cancel is looked for now, without a page break (before the first page is drawn).
    bool Going();
    // Hides the progress; the job is over. Safe to call twice.
    void End();

    int Page() const { return page_; }
    int PageCount() const { return pageCount_; }
    bool Cancelled() const { return cancelled_; }
    bool Failed() const { return failed_; }

private:
    bool Reach(int page);

    PrintPageDevice& device_;
    ProgressSink* progress_;
    int page_ = 0;
    int pageCount_ = 0;
    bool shown_ = false;
    bool cancelled_ = false;
    bool failed_ = false;
};

// Prints the pages of `order` one after the other, a page break between them. Stops at a
// cancel (nothing drawn after it) or a failed page break; true when every page was printed.
bool PrintPageOrder(PrintPager& pager, std::span<const int> order,
                    const std::function<void(int page)>& printPage);

// The progress that print jobs show: the program installs its progress dialog, tests a sink
// of their own. Null: none.
ProgressSink* PrintProgressSink();
void SetPrintProgressSink(ProgressSink* sink);

// Installs a print progress sink for the lifetime of the scope.
class ScopedPrintProgress {
public:
    explicit ScopedPrintProgress(ProgressSink* sink);
    ~ScopedPrintProgress();
    ScopedPrintProgress(const ScopedPrintProgress&) = delete;
    ScopedPrintProgress& operator=(const ScopedPrintProgress&) = delete;

private:
    ProgressSink* previous_;
};

}  // namespace tb
