/*
 * Fills a QPrinter from two sources: a provider asked for each print, and a printer and paper
 * choice kept in memory for the session. RunPrintSetup stores that choice and
 * ApplySessionPrintSetup copies it onto a printer. Apply it before calling Choose, so that a
 * dialog starts from it and PdfPrintSetup finds the paper it leaves alone. The installed providers
 * and the session choice are process-wide state, and the scoped installers swap the providers in
 * and out.
 */
#include "platform/qt/PrintSetup.h"

#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <optional>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

namespace tb {
namespace {

// Returns a reference to the pointer, so one function serves to read it and to assign it. Null
// means the dialog is used; the provider is not owned.
PrintSetupProvider*& Installed() {
    static PrintSetupProvider* installed = nullptr;
    return installed;
}

PageSetupProvider*& InstalledPageSetup() {
    static PageSetupProvider* installed = nullptr;
    return installed;
}

// What Print Setup chose, for the rest of the session.
struct SessionSetup {
    QString printerName;
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString outputFile;
    QPageLayout layout;
};

// Empty until a Print Setup is accepted, which tells "not chosen yet" apart from a choice with
// default values.
std::optional<SessionSetup>& Session() {
    static std::optional<SessionSetup> session;
    return session;
}

}  // namespace

bool DialogPrintSetup::Choose(QPrinter& printer, const PrintOptions& options) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, options.pageRange);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, options.selection);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setMinMax(options.minPage, options.maxPage);
    return dialog.exec() == QDialog::Accepted;
}

PdfPrintSetup::PdfPrintSetup(std::filesystem::path file) : file_(std::move(file)) {}

PdfPrintSetup& PdfPrintSetup::Resolution(int dpi) {
    dpi_ = dpi;
    return *this;
}

PdfPrintSetup& PdfPrintSetup::Letter() {
    letter_ = true;
    return *this;
}

PdfPrintSetup& PdfPrintSetup::MarginsMm(double mm) {
    marginMm_ = mm;
    marginsSet_ = true;
    return *this;
}

PdfPrintSetup& PdfPrintSetup::Pages(int from, int to) {
    from_ = from;
    to_ = to;
    return *this;
}

PdfPrintSetup& PdfPrintSetup::Copies(int count, bool collate) {
    copies_ = count;
    collate_ = collate;
    return *this;
}

PdfPrintSetup& PdfPrintSetup::Cancel() {
    cancel_ = true;
    return *this;
}

PdfPrintSetup& PdfPrintSetup::Selection() {
    selection_ = true;
    return *this;
}

// Fills the printer completely even when it is to answer as cancelled, so a caller must go by the
// result and not by the printer's state.
bool PdfPrintSetup::Choose(QPrinter& printer, const PrintOptions& options) {
    ++calls_;
    lastOptions_ = options;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(file_.native())));
    printer.setResolution(dpi_);
    printer.setFullPage(false);
    // As the print dialog would, keep the paper of Print Setup unless told otherwise.
    if (!HasSessionPrintSetup() || letter_)
        printer.setPageSize(QPageSize(letter_ ? QPageSize::Letter : QPageSize::A4));
    // Size and margins are decided separately: after Print Setup, Letter() alone replaces the
    // paper size and sets no margins here, while MarginsMm() alone keeps the session's size.
    if (!HasSessionPrintSetup() || marginsSet_)
        printer.setPageMargins(QMarginsF(marginMm_, marginMm_, marginMm_, marginMm_),
                               QPageLayout::Millimeter);
    // A selection wins over a range. Pages(2, 5) prints 2 to 5 when ranges are offered; Pages(5,
    // 2), or the initial 0 and 0, falls through to all pages.
    if (options.selection && selection_) {
        printer.setPrintRange(QPrinter::Selection);
    } else if (options.pageRange && from_ > 0 && to_ >= from_) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from_, to_);
    } else {
        printer.setPrintRange(QPrinter::AllPages);
    }
    printer.setCopyCount(copies_);
    printer.setCollateCopies(collate_);
    return !cancel_;
}

PrintSetupProvider& CurrentPrintSetup() {
    static DialogPrintSetup dialog;
    return Installed() ? *Installed() : dialog;
}

// Remembers the provider in force, so scopes can nest; they must end in reverse order, and the
// provider must outlive its scope.
ScopedPrintSetup::ScopedPrintSetup(PrintSetupProvider& provider) : previous_(Installed()) {
    Installed() = &provider;
}

ScopedPrintSetup::~ScopedPrintSetup() { Installed() = previous_; }

DeviceCaps PrinterCaps(const QPrinter& printer) {
    DeviceCaps c;
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    // Pixels and millimetres must describe the same area, so both follow fullPage(). For A4 with
    // 25 mm margins the width is 210 - 50 = 160 mm, which at 1200 dpi is about 7559 pixels.
    const QRect px = printer.fullPage() ? layout.fullRectPixels(dpi) : layout.paintRectPixels(dpi);
    const QRectF mm = printer.fullPage() ? layout.fullRect(QPageLayout::Millimeter)
                                         : layout.paintRect(QPageLayout::Millimeter);
    c.dpiX = c.dpiY = dpi;
    c.widthPx = px.width();
    c.heightPx = px.height();
    c.widthMm = static_cast<int>(std::lround(mm.width()));
    c.heightMm = static_cast<int>(std::lround(mm.height()));
    c.color = printer.colorMode() == QPrinter::Color;
    c.printing = true;
    return c;
}

bool DialogPageSetup::Choose(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    return dialog.exec() == QDialog::Accepted;
}

bool RunPrintSetup() {
    QPrinter printer(QPrinter::HighResolution);
    // Starts the dialog from the session's earlier choice, so reopening Print Setup shows what was
    // last accepted.
    ApplySessionPrintSetup(printer);
    DialogPageSetup dialog;
    PageSetupProvider& provider = InstalledPageSetup() ? *InstalledPageSetup() : dialog;
    // Leaving here keeps the earlier session choice untouched.
    if (!provider.Choose(printer)) return false;
    SessionSetup s;
    s.printerName = printer.printerName();
    s.format = printer.outputFormat();
    s.outputFile = printer.outputFileName();
    s.layout = printer.pageLayout();
    Session() = s;
    return true;
}

void ApplySessionPrintSetup(QPrinter& printer) {
    if (!Session()) return;
    const SessionSetup& s = *Session();
    if (s.format == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s.outputFile);
    } else if (!s.printerName.isEmpty()) {
        // An empty name is skipped above because QPrinter takes it as a request for PDF output.
        printer.setPrinterName(s.printerName);
    }
    // The layout goes last, since changing the format or the printer can alter the paper set
    // before.
    printer.setPageLayout(s.layout);
}

bool HasSessionPrintSetup() { return Session().has_value(); }

void ClearSessionPrintSetup() { Session().reset(); }

ScopedPageSetup::ScopedPageSetup(PageSetupProvider& provider) : previous_(InstalledPageSetup()) {
    InstalledPageSetup() = &provider;
}

ScopedPageSetup::~ScopedPageSetup() { InstalledPageSetup() = previous_; }

}  // namespace tb
