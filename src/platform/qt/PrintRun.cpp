/*
 * Carries a print job on a QPrinter from setup to its closing message, for printing and for the
 * preview alike. Begin opens the painter, context and pager, the body draws and asks for further
 * pages, and End closes everything and settles the output. A PDF is written to a temporary file
 * where possible, which replaces the target once it is complete. Aborting merely sets a flag; End
 * acts on it, and the destructor aborts and ends a run still open.
 */
#include "platform/qt/PrintRun.h"

#include "platform/FailureCause.h"
#include "platform/ReplaceFile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "platform/qt/PainterContext.h"
#include "platform/qt/QtText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tb {

PrintMessages PrintMessages::Grid() {
    PrintMessages m;
    m.startFailed = "Print Error";
    m.startCaption = "Error";
    m.endFailed = "Print Error2";
    m.endCaption = "Error";
    return m;
}

namespace fs = std::filesystem;

// The printer as the page loop sees it: a page break, and the run's abort flag.
class PrintRun::Device final : public PrintPageDevice {
public:
    explicit Device(PrintRun& run) : run_(run) {}
    bool NewPage() override {
        // The page number moves on only after the printer has accepted the break.
        if (!run_.printer_.newPage()) return false;
        ++run_.page_;
        return true;
    }
    void Abort() override { run_.aborted_ = true; }

private:
    PrintRun& run_;
};

PrintRun::PrintRun(QPrinter& printer)
    : printer_(printer), copies_(printer.copyCount()), collate_(printer.collateCopies()) {}

PrintRun::~PrintRun() {
    if (active_) {
        Abort();
        End();
    }
    DropSpool();
}

// Moves the repeating of copies from the printer to the caller. The printer is set to one copy,
// since otherwise 3 copies drawn by the caller would each be printed 3 times.
int PrintRun::TakeOverCopies() {
    copies_ = printer_.copyCount();
    collate_ = printer_.collateCopies();
    printer_.setCopyCount(1);
    return copies_;
}

// Zero means that no page range was chosen.
int PrintRun::FromPage() const {
    return printer_.printRange() == QPrinter::PageRange ? printer_.fromPage() : 0;
}

int PrintRun::ToPage() const {
    return printer_.printRange() == QPrinter::PageRange ? printer_.toPage() : 0;
}

bool PrintRun::Begin(std::string_view docName, const PrintMessages& messages) {
    // A second Begin on an open run is refused before any of that run's state is touched.
    if (active_) return false;
    messages_ = messages;
    aborted_ = false;
    page_ = 0;
    printer_.setDocName(FromCp1252(docName));
    // The spool changes the printer's output file name, so it has to be in place before the
    // painter begins and opens the output.
    BeginSpool();
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        painter_.reset();
        DropSpool();
        if (!messages_.startFailed.empty())
            ReportMessage(messages_.startFailed, messages_.startCaption, MsgIcon::Warning);
        return false;
    }
    dc_ = std::make_unique<PainterContext>(*painter_, PrinterCaps(printer_));
    active_ = true;
    // Beginning the painter already opens the first page, so NewPage is for the second page
    // onward.
    page_ = 1;
    device_ = std::make_unique<Device>(*this);
    pager_ = std::make_unique<PrintPager>(*device_, PrintProgressSink());
    pager_->Begin(expectedPages_);
    return true;
}

bool PrintRun::NewPage() {
    if (!active_ || aborted_) return false;
    if (pager_->NewPage()) return true;
    // A failed page break is remembered as an abort: later calls fail at once and End takes the
    // abort path.
    aborted_ = true;
    return false;
}

bool PrintRun::End() {
    if (!active_) return false;
    // Cleared first, so that the destructor does not end the run a second time.
    active_ = false;
    pager_->End();
    // The context restores the painter's state when destroyed, so it must go before the painter
    // ends.
    dc_.reset();
    if (aborted_) {
        // Engines that cannot discard a job (the PDF and CUPS ones) answer false here: a
        // printer then still gets the pages drawn so far when the painter ends.
        const bool discarded = printer_.abort();
        const bool toFile = !target_.empty() || (printer_.outputFormat() == QPrinter::PdfFormat &&
                                                 !printer_.outputFileName().isEmpty());
        painter_->end();
        painter_.reset();
        CancelledOutput output = discarded ? CancelledOutput::Nothing : CancelledOutput::PrinterMay;
        std::string shown;
        if (!target_.empty()) {
            shown = PathShown(target_.filename());
            // The name and the outcome are taken before DropSpool, which clears target_.
            output = targetExisted_ ? CancelledOutput::FileKept : CancelledOutput::FileNotMade;
            DropSpool();
        } else if (toFile) {
            shown = ToCp1252(QFileInfo(printer_.outputFileName()).fileName());
            output = CancelledOutput::FileNotMade;
            RemovePartialOutput();
        }
        // A run aborted for another reason, such as a body that returned false, ends without this
        // message.
        if (pager_->Cancelled())
            ReportMessage(PrintCancelledText(pager_->Page(), pager_->PageCount(), output, shown),
                          kPrintProgressCaption, MsgIcon::Information);
        return false;
    }
    bool ok = painter_->end();
    painter_.reset();
    if (ok && !OutputComplete()) {
        // A spooled run needs no removal here, because FinishSpool drops the temporary file.
        if (target_.empty()) RemovePartialOutput();
        ok = false;
    }
    // FinishSpool stands on the left of the && so that it runs after a failure too; in the other
    // order a failed run would skip the cleanup.
    if (!target_.empty()) ok = FinishSpool(ok) && ok;
    if (!ok && !messages_.endFailed.empty())
        ReportMessage(messages_.endFailed, messages_.endCaption, MsgIcon::Warning);
    return ok;
}

// A PDF file goes to a private file first when the file it is for can be replaced: a
// cancelled or failed run then leaves the folder as it was. Anything else (a device, a
// folder that cannot be written) is written directly, as the printer would.
bool PrintRun::BeginSpool() {
    target_.clear();
    targetExisted_ = false;
    if (printer_.outputFormat() != QPrinter::PdfFormat || printer_.outputFileName().isEmpty())
        return false;
    const fs::path target(QFile::encodeName(printer_.outputFileName()).toStdString());
    // Anything but a regular file, after its link, is refused here.
    if (CheckReplaceable(target, LinkRule::Follow) != Refusal::None) return false;
    // stat follows links, so this tells whether the file itself was there before the run. End uses
    // it to choose between reporting the file as kept or as not made.
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A bare file name has no parent path, and access needs a real folder to test.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    spool_ = MakeTempFile("tbprint");
    if (spool_.path.empty()) return false;
    // Set once the temporary file exists: elsewhere a non-empty target_ is the sign that the run
    // is spooled.
    target_ = target;
    targetExisted_ = exists;
    printer_.setOutputFileName(QFile::decodeName(spool_.path.c_str()));
    return true;
}

// Puts a whole spooled PDF under its name; a failure is told with its cause.
bool PrintRun::FinishSpool(bool complete) {
    bool ok = false;
    if (complete) {
        ReplaceOutcome outcome;
        ok = ReplaceFileFrom(target_, spool_.file, outcome, LinkRule::Follow);
        // When an endFailed text is set, End shows that one, so the user does not get two messages
        // for one failure.
        if (!ok && messages_.endFailed.empty())
            ReportMessage("The printout could not be saved as " + PathText(target_) + "." +
                              CauseLine(outcome.error),
                          kPrintProgressCaption, MsgIcon::Warning);
    }
    DropSpool();
    return ok;
}

void PrintRun::DropSpool() {
    // With no spool open there is nothing to undo, so repeated calls, as from End and then the
    // destructor, do nothing more.
    if (spool_.path.empty()) return;
    spool_.file.Close();
    std::error_code ignored;
    fs::remove(spool_.path, ignored);
    spool_ = TempFile{};
    // The caller's printer keeps its settings.
    if (!target_.empty()) printer_.setOutputFileName(QFile::decodeName(target_.c_str()));
    // Cleared last, because the printer's file name is restored from it just above.
    target_.clear();
}

DrawContext& PrintRun::Context() { return *dc_; }

DcRect PrintRun::PrintableArea() const {
    const DeviceCaps caps = PrinterCaps(printer_);
    return {0, 0, caps.widthPx, caps.heightPx};
}

// A PDF written to a file must end with its trailer; anything less is a failed write.
bool PrintRun::OutputComplete() const {
    if (printer_.outputFormat() != QPrinter::PdfFormat || printer_.outputFileName().isEmpty())
        return true;
    // During a spooled run this name is the temporary file's, so the check has to come before
    // DropSpool puts the old name back.
    QFile file(printer_.outputFileName());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly) || file.size() < 8)
        return false;
    // Reads the last 32 bytes: a file of 100 bytes is read from 68, one of 20 from its start.
    file.seek(std::max<qint64>(0, file.size() - 32));
    return file.readAll().contains("%%EOF");
}

void PrintRun::RemovePartialOutput() {
    if (printer_.outputFormat() != QPrinter::PdfFormat) return;
    const QString name = printer_.outputFileName();
    // Only a regular file is removed, so a device given as the output name stays.
    if (!name.isEmpty() && QFileInfo(name).isFile()) QFile::remove(name);
}

bool PrintDocument(std::string_view docName, const PrintOptions& options, const PrintBody& body,
                   const PrintMessages& messages, bool callerPrintsCopies) {
    QPrinter printer(QPrinter::HighResolution);
    ApplySessionPrintSetup(printer);
    if (!CurrentPrintSetup().Choose(printer, options)) return false;
    PrintRun run(printer);
    if (callerPrintsCopies) run.TakeOverCopies();
    if (!run.Begin(docName, messages)) return false;
    // End is called after an abort as well, since it closes the painter and settles the output
    // file.
    if (!body(run)) run.Abort();
    return run.End();
}

void PrintForPreview(QPrinter& printer, std::string_view docName, const PrintBody& body) {
    PrintRun run(printer);
    if (!run.Begin(docName)) return;
    if (!body(run)) run.Abort();
    run.End();
}

void ShowPrintPreview(QWidget* parent, std::string_view docName, const PrintBody& body) {
    QPrinter printer(QPrinter::HighResolution);
    ApplySessionPrintSetup(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    const std::string name(docName);
    // The dialog can ask for the pages more than once, for instance after a change of paper or
    // orientation, so the body must be able to run repeatedly. The captured references stay valid
    // because exec returns only when the dialog has closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&](QPrinter* p) { PrintForPreview(*p, name, body); });
    dialog.exec();
}

}  // namespace tb
