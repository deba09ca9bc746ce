// Where print settings come from: the print dialog in the program, a provider in tests (or
// any caller that prints without asking). The provider fills a QPrinter: destination, page
// size and margins, page range, copies.
#pragma once

#include "platform/qt/DrawTypes.h"

#include <filesystem>

class QPrinter;

namespace tb {

struct PrintOptions {
    bool pageRange = true;  // offer a page range (off: all pages only)
    int minPage = 1;
    int maxPage = 9999;
    bool selection = false;  // offer "Selection": the caller's selected part alone
};

class PrintSetupProvider {
public:
    virtual ~PrintSetupProvider() = default;
    // Sets up `printer`; false when the user cancelled.
    virtual bool Choose(QPrinter& printer, const PrintOptions& options) = 0;
};

// The program's: QPrintDialog over the active window.
class DialogPrintSetup final : public PrintSetupProvider {
public:
    bool Choose(QPrinter& printer, const PrintOptions& options) override;
};

// Output to a PDF file at high resolution (1200 dpi, A4, 25 mm margins unless changed; after
// Print Setup the session's paper unless Letter or MarginsMm is asked for): for tests, and for
// printing to a file without a dialog.
class PdfPrintSetup final : public PrintSetupProvider {
public:
    explicit PdfPrintSetup(std::filesystem::path file);

    PdfPrintSetup& Resolution(int dpi);
    PdfPrintSetup& Letter();  // US letter instead of A4
    PdfPrintSetup& MarginsMm(double mm);
    PdfPrintSetup& Pages(int from, int to);  // a page range, as if chosen in the dialog
    PdfPrintSetup& Copies(int count, bool collate);
    PdfPrintSetup& Cancel();  // answers as if the user cancelled
    PdfPrintSetup& Selection();  // chooses "Selection" where the caller offers it

    bool Choose(QPrinter& printer, const PrintOptions& options) override;
    int Calls() const { return calls_; }
    const PrintOptions& LastOptions() const { return lastOptions_; }

private:
    std::filesystem::path file_;
    int dpi_ = 1200;
    bool letter_ = false;
    bool marginsSet_ = false;
    double marginMm_ = 25;
    int from_ = 0;
    int to_ = 0;
    int copies_ = 1;
    bool collate_ = false;
    bool cancel_ = false;
    bool selection_ = false;
    int calls_ = 0;
    PrintOptions lastOptions_;
};

// The provider in force: the installed one, else the dialog.
PrintSetupProvider& CurrentPrintSetup();

// Installs a provider for the lifetime of the scope.
class ScopedPrintSetup {
public:
    explicit ScopedPrintSetup(PrintSetupProvider& provider);
    ~ScopedPrintSetup();
    ScopedPrintSetup(const ScopedPrintSetup&) = delete;
    ScopedPrintSetup& operator=(const ScopedPrintSetup&) = delete;

private:
    PrintSetupProvider* previous_;
};

// Print Setup: the printer and paper chosen there serve every print and preview of the session
// (each print's dialog starts from them and may change them for that print). They are not
// saved with the program settings.
class PageSetupProvider {
public:
    virtual ~PageSetupProvider() = default;
    // Lets the user choose printer and paper on `printer`; false when cancelled.
    virtual bool Choose(QPrinter& printer) = 0;
};

// The program's: the page-setup dialog over the active window.
class DialogPageSetup final : public PageSetupProvider {
public:
    bool Choose(QPrinter& printer) override;
};

// Runs Print Setup through the installed page-setup provider (the dialog when none); on OK the
// choice becomes the session's. Returns false when cancelled.
bool RunPrintSetup();
// Gives `printer` the session's printer and paper, when Print Setup was used.
void ApplySessionPrintSetup(QPrinter& printer);
// Whether Print Setup has set the session's paper.
bool HasSessionPrintSetup();
// Forgets the session's choice (tests).
void ClearSessionPrintSetup();

// Installs a page-setup provider for the lifetime of the scope.
class ScopedPageSetup {
public:
    explicit ScopedPageSetup(PageSetupProvider& provider);
    ~ScopedPageSetup();
    ScopedPageSetup(const ScopedPageSetup&) = delete;
    ScopedPageSetup& operator=(const ScopedPageSetup&) = delete;

private:
    PageSetupProvider* previous_;
};

// The printer as a device: resolution, printable area in pixels and millimetres, colour.
DeviceCaps PrinterCaps(const QPrinter& printer);

}  // namespace tb
