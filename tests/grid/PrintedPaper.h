// Printouts on chosen paper, read back as words with their places: a Print Setup that picks
// the paper, its orientation and margins as a user would, and the words of each page of a
// PDF as pdftotext measures them (points, from the page's top left corner).
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/PrintSetup.h"

namespace tb::test {

// Chooses the paper in Print Setup: size, orientation and the same margin on every side; a
// negative margin takes the smallest the printer allows.
class PaperSetup final : public PageSetupProvider {
public:
    PaperSetup(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, double marginMm)
        : size_(size), orientation_(orientation), marginMm_(marginMm) {}
    bool Choose(QPrinter& printer) override;
    // The margin chosen at the last Choose, in millimetres.
    double MarginMm() const { return chosenMm_; }

private:
    QPageSize::PageSizeId size_;
    QPageLayout::Orientation orientation_;
    double marginMm_;
    double chosenMm_ = 0;
};

// Runs Print Setup with `paper` for the rest of the session (until ClearSessionPrintSetup).
bool ChoosePaper(PaperSetup& paper);
// Chooses `paper` in Print Setup, runs `print` (a print command as the user gives it) with
// the print dialog's output going to `pdf`, and forgets the paper again. False when the
// paper could not be chosen.
bool PrintOnPaper(PaperSetup& paper, const std::filesystem::path& pdf,
                  const std::function<void()>& print);

struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
};

// Whether pdftotext is installed: the tests that read printouts back are skipped without it,
// and fail when a printout cannot be read.
bool HasPdfToText();
// The pages of `pdf` with their words (pdftotext -bbox); empty when it cannot be read.
std::vector<PdfPage> PdfWords(const std::filesystem::path& pdf);

// A row of a table of papers.
struct PaperRow {
    std::string name;  // "A4 portrait 25 mm"
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    double marginMm;  // negative: the smallest the printer allows
};
// A4 and Letter, portrait and landscape, each with margins from the smallest allowed through
// 5, 15, 25 and 30 mm to 45 mm.
std::vector<PaperRow> PaperRows();
// `name` as a file name: blanks become dashes.
std::string FileNameOf(const PaperRow& row, const std::string& prefix);

// The words of a page in lines (tops within two points of the line's first), each line's
// words from left to right.
std::vector<std::vector<PdfWord>> PageLines(const PdfPage& page);
// A line's words joined without blanks.
std::string Joined(const std::vector<PdfWord>& line);

// The words of `page` lying outside the rectangle `marginMm` in from the paper's edges (half
// a point allowed: the PDF keeps margins in whole points), as "text (xMin, yMin, xMax, yMax)".
std::vector<std::string> WordsOutsideMargins(const PdfPage& page, double marginMm);

// What stands wrong with the page header of `page`: its first three lines must be the date
// with "Page n", the title (`title`, its blanks left out as Joined leaves them), and the line
// that begins "Data File:", and every other word must lie below them. Empty when all is well.
std::vector<std::string> WordsOverTheHeader(const PdfPage& page, const std::string& title);

// A path of `length` characters (more where `dir` leaves no room for its folder) for
// `fileName` in a folder with accented letters under `dir`; the folder is made.
std::filesystem::path LongPathIn(const std::filesystem::path& dir, std::size_t length,
                                 const std::string& fileName);

}  // namespace tb::test
