/*
 * Takes a print job through its page breaks, telling a progress sink and a print device, and words
 * the messages about it. Begin puts the pager on page 1; NewPage then asks the sink about a
 * cancel, through Reach, before it lets the device break the page. A cancel or a failed break
 * aborts the device and sets a flag that lasts until the next Begin, so NewPage and Going keep
 * returning false. The sink for print jobs is one global pointer, which ScopedPrintProgress swaps
 * and puts back.
 */
#include "platform/PrintProgress.h"

#include "platform/CNumber.h"

#include <algorithm>

namespace tb {

namespace {
ProgressSink* g_printProgress = nullptr;
}

std::string PrintPageText(int page, int pageCount) {
    if (pageCount > 0) return CFormat("Printing page %d of %d", page, pageCount);
    return CFormat("Printing page %d", page);
}

std::string PrintCancelledText(int pageReached, int pageCount, CancelledOutput output,
                               std::string_view fileShown) {
    std::string text = pageCount > 0
                           ? CFormat("Printing was cancelled at page %d of %d.", pageReached,
                                     pageCount)
                           : CFormat("Printing was cancelled at page %d.", pageReached);
    const std::string file(fileShown);
    switch (output) {
        case CancelledOutput::Nothing:
            text += "  Nothing was printed.";
            break;
        case CancelledOutput::PrinterMay:
            text += "  The printer cannot take the job back: the pages before it may still be "
                    "printed.";
            break;
        case CancelledOutput::FileNotMade:
            text += file.empty() ? "  No file was written." : "  \"" + file + "\" was not written.";
            break;
        case CancelledOutput::FileKept:
            text += "  \"" + file + "\" was left as it was.";
            break;
    }
    return text;
}

PrintPager::PrintPager(PrintPageDevice& device, ProgressSink* progress)
    : device_(device), progress_(progress) {}

PrintPager::~PrintPager() {
    End();
}

void PrintPager::Begin(int pageCount) {
    // A negative count becomes 0, which the page texts take as not known.
    pageCount_ = std::max(0, pageCount);
    page_ = 1;
    cancelled_ = failed_ = false;
    if (!progress_) return;
    progress_->Start(pageCount_, kPrintProgressCaption);
    progress_->ShowText(PrintPageText(1, pageCount_));
    shown_ = true;
    // A cancel can be seen before page 1 is drawn; Going then returns false and PrintPageOrder
    // draws nothing.
    if (progress_->Step(0) != 0) {
        cancelled_ = true;
        device_.Abort();
    }
}

bool PrintPager::Reach(int page) {
    // Steps count the pages done, so the bar and the time left follow the pages; a cancel
    // seen here leaves the job on the page it had started.
    if (progress_ && shown_ && (progress_->Step(page - 1) != 0 || progress_->Cancelled())) {
        cancelled_ = true;
        device_.Abort();
        return false;
    }
    page_ = page;
    if (progress_ && shown_) progress_->ShowText(PrintPageText(page, pageCount_));
    return true;
}

bool PrintPager::Going() {
    if (!cancelled_ && !failed_ && progress_ && shown_ && progress_->Cancelled()) {
        cancelled_ = true;
        device_.Abort();
    }
    return !cancelled_ && !failed_;
}

bool PrintPager::NewPage() {
    if (cancelled_ || failed_) return false;
    // From page 3 this calls Reach(4), which reports 3 steps done. Page() is 4 from then on, even
    // if the device fails the break below.
    if (!Reach(page_ + 1)) return false;
    if (!device_.NewPage()) {
        failed_ = true;
        device_.Abort();
        return false;
    }
    return true;
}

void PrintPager::End() {
    if (!shown_) return;
    // Cleared first, so that the destructor's End after an explicit one does not call Finish
    // again. It is only ever set with a sink, hence no null check.
    shown_ = false;
    progress_->Finish();
}

bool PrintPageOrder(PrintPager& pager, std::span<const int> order,
                    const std::function<void(int page)>& printPage) {
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Begin already stands on the first page, so only later ones need a break: for the order
        // 4, 2, 7 NewPage runs before 2 and before 7.
        if (i == 0 ? !pager.Going() : !pager.NewPage()) return false;
        printPage(order[i]);
    }
    return true;
}

ProgressSink* PrintProgressSink() {
    return g_printProgress;
}

void SetPrintProgressSink(ProgressSink* sink) {
    g_printProgress = sink;
}

// Scopes must end in the reverse order of their making, since each puts back the sink it found.
ScopedPrintProgress::ScopedPrintProgress(ProgressSink* sink) : previous_(g_printProgress) {
    g_printProgress = sink;
}

ScopedPrintProgress::~ScopedPrintProgress() {
    g_printProgress = previous_;
}

}  // namespace tb
