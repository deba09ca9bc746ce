#include "PrintedPaper.h"

#include <QMarginsF>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace tb::test {

bool PaperSetup::Choose(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPageLayout layout(QPageSize(size_), orientation_, QMarginsF(), QPageLayout::Millimeter);
    const QMarginsF least = printer.pageLayout().minimumMargins();
    chosenMm_ = marginMm_ >= 0 ? marginMm_
                               : std::max({least.left(), least.top(), least.right(),
                                           least.bottom()});
    layout.setMinimumMargins(least);
    layout.setMargins(QMarginsF(chosenMm_, chosenMm_, chosenMm_, chosenMm_));
    return printer.setPageLayout(layout);
}

bool ChoosePaper(PaperSetup& paper) {
    ScopedPageSetup use(paper);
    return RunPrintSetup();
}

bool PrintOnPaper(PaperSetup& paper, const std::filesystem::path& pdf,
                  const std::function<void()>& print) {
    ClearSessionPrintSetup();
    const bool chosen = ChoosePaper(paper);
    if (chosen) {
        PdfPrintSetup setup(pdf);
        ScopedPrintSetup use(setup);
        print();
    }
    ClearSessionPrintSetup();
    return chosen;
}

namespace {

std::string Unescaped(QString text) {
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.toStdString();
}

}  // namespace

bool HasPdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

std::vector<PdfPage> PdfWords(const std::filesystem::path& pdf) {
    // The path goes as an argument of its own: no shell reads it.
    QProcess run;
    run.start(QStringLiteral("pdftotext"),
              {QStringLiteral("-bbox"), QString::fromStdString(pdf.string()), QStringLiteral("-")});
    run.waitForFinished(60000);
    const QByteArray out = run.readAllStandardOutput();
    std::vector<PdfPage> pages;
    static const QRegularExpression page(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" "
        "yMax=\"([0-9.-]+)\">([^<]*)</word>"));
    const QString text = QString::fromUtf8(out);
    const QStringList parts = text.split(QStringLiteral("</page>"));
    for (const QString& part : parts) {
        const auto p = page.match(part);
        if (!p.hasMatch()) continue;
        PdfPage here;
        here.width = p.captured(1).toDouble();
        here.height = p.captured(2).toDouble();
        auto it = word.globalMatch(part);
        while (it.hasNext()) {
            const auto w = it.next();
            here.words.push_back({Unescaped(w.captured(5)), w.captured(1).toDouble(),
                                  w.captured(2).toDouble(), w.captured(3).toDouble(),
                                  w.captured(4).toDouble()});
        }
        pages.push_back(std::move(here));
    }
    return pages;
}

std::vector<PaperRow> PaperRows() {
    std::vector<PaperRow> rows;
    const std::pair<const char*, QPageSize::PageSizeId> papers[] = {{"A4", QPageSize::A4},
                                                                     {"Letter", QPageSize::Letter}};
    for (const auto& [name, size] : papers) {
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            for (const double margin : {-1.0, 5.0, 15.0, 25.0, 30.0, 45.0}) {
                std::string text = std::string(name) +
                                   (orientation == QPageLayout::Portrait ? " portrait "
                                                                         : " landscape ") +
                                   (margin < 0 ? std::string("smallest")
                                               : std::to_string(static_cast<int>(margin)) + " mm");
                rows.push_back({std::move(text), size, orientation, margin});
            }
        }
    }
    return rows;
}

std::string FileNameOf(const PaperRow& row, const std::string& prefix) {
    std::string name = prefix + "-" + row.name + ".pdf";
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

std::vector<std::vector<PdfWord>> PageLines(const PdfPage& page) {
    std::vector<PdfWord> words = page.words;
    std::stable_sort(words.begin(), words.end(),
                     [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin; });
    std::vector<std::vector<PdfWord>> lines;
    for (const PdfWord& w : words) {
        if (lines.empty() || w.yMin - lines.back().front().yMin > 2) lines.emplace_back();
        lines.back().push_back(w);
    }
    for (auto& line : lines)
        std::stable_sort(line.begin(), line.end(),
                         [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    return lines;
}

std::string Joined(const std::vector<PdfWord>& line) {
    std::string out;
    for (const PdfWord& w : line) out += w.text;
    return out;
}

std::vector<std::string> WordsOutsideMargins(const PdfPage& page, double marginMm) {
    // The PDF's page keeps its margins in whole points.
    const double m = marginMm * 72.0 / 25.4 - 0.5;
    std::vector<std::string> out;
    for (const PdfWord& w : page.words) {
        if (w.xMin >= m && w.yMin >= m && w.xMax <= page.width - m &&
            w.yMax <= page.height - m)
            continue;
        char box[128];
        std::snprintf(box, sizeof box, " (%.1f, %.1f, %.1f, %.1f)", w.xMin, w.yMin, w.xMax,
                      w.yMax);
        out.push_back(w.text + box);
    }
    return out;
}

std::vector<std::string> WordsOverTheHeader(const PdfPage& page, const std::string& title) {
    const auto lines = PageLines(page);
    std::vector<std::string> out;
    if (lines.size() < 3) return {"fewer than three lines"};
    static const QRegularExpression dateAndPage(
        QStringLiteral("^\\d{1,2}-\\d{1,2}-\\d{4}Page\\d+$"));
    std::string wanted = title;
    wanted.erase(std::remove(wanted.begin(), wanted.end(), ' '), wanted.end());
    if (!dateAndPage.match(QString::fromStdString(Joined(lines[0]))).hasMatch())
        out.push_back("first line: " + Joined(lines[0]));
    if (Joined(lines[1]) != wanted) out.push_back("title line: " + Joined(lines[1]));
    if (Joined(lines[2]).rfind("DataFile:", 0) != 0)
        out.push_back("file line: " + Joined(lines[2]));
    double bottom = 0;
    for (std::size_t i = 0; i < 3; ++i)
        for (const PdfWord& w : lines[i]) bottom = std::max(bottom, w.yMax);
    for (std::size_t i = 3; i < lines.size(); ++i)
        for (const PdfWord& w : lines[i])
            if (w.yMin < bottom) out.push_back(w.text + " over the header");
    return out;
}

std::filesystem::path LongPathIn(const std::filesystem::path& dir, std::size_t length,
                                 const std::string& fileName) {
    const auto characters = [](const std::string& utf8) {
        return static_cast<std::size_t>(QString::fromStdString(utf8).toUcs4().size());
    };
    std::string folder = "Donn\u00E9es de l'\u00E9cole, classes d'\u00E9t\u00E9 ";
    const std::size_t fixed = characters((dir / folder / fileName).string());
    if (fixed < length) folder += std::string(length - fixed, 'x');
    std::filesystem::create_directories(dir / folder);
    return dir / folder / fileName;
}

}  // namespace tb::test
