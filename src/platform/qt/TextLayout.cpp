/*
 * Turns a text into lines of positioned segments for DrawText. LayoutText first settles prefixes,
 * tabs and line ends in the string, then splits it into paragraphs, breaks each into lines if
 * asked, and last stacks the lines vertically. Widths go through LineMeasure, which ignores
 * trailing blanks, so wrapping and the final segments agree on how wide a line is.
 */
#include "platform/qt/TextLayout.h"

#include <QStringList>

#include <cmath>

namespace tb {
namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString TrimTrailingBlanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return s.left(n);
}

// Paragraphs of the text: CR LF, a lone CR and a lone LF each end one.
std::vector<QString> SplitParagraphs(const QString& text) {
    std::vector<QString> out;
    QString cur;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            out.push_back(cur);
            cur.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            cur.append(c);
        }
    }
    // What follows the last break is added even when empty, so "a" with a CR LF after it gives two
    // paragraphs, the second an empty line that still takes up height.
    out.push_back(cur);
    return out;
}

// Pieces between break opportunities: a word with the blanks after it (leading blanks go
// with the first word).
std::vector<QString> Tokens(const QString& para) {
    // Joining the pieces gives the paragraph back unchanged: "ab cd" becomes "ab " and "cd". An
    // empty paragraph yields one empty piece, so that it still makes a line.
    std::vector<QString> out;
    qsizetype start = 0;
    for (qsizetype i = 1; i < para.size(); ++i) {
        if (IsBlank(para[i - 1]) && !IsBlank(para[i])) {
            out.push_back(para.mid(start, i - start));
            start = i;
        }
    }
    out.push_back(para.mid(start));
    return out;
}

class LineMeasure {
public:
    LineMeasure(TextMeasure& m, const DcFont& f, double h, double tab, bool expandTabs)
        : m_(m), font_(f), height_(h), tab_(tab), expand_(expandTabs) {}

    // Segments of a line (trailing blanks removed) and its width.
    TextLine Measure(const QString& line) const {
        TextLine out;
        const QString trimmed = TrimTrailingBlanks(line);
        if (!expand_) {
            out.segments.push_back({0, trimmed});
            out.width = trimmed.isEmpty() ? 0 : m_.Advance(font_, height_, trimmed);
            return out;
        }
        double x = 0;
        const QStringList pieces = trimmed.split(u'\t');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) x = NextTab(x);
            if (!pieces[i].isEmpty()) {
                out.segments.push_back({x, pieces[i]});
                x += m_.Advance(font_, height_, pieces[i]);
            }
        }
        out.width = x;
        return out;
    }

private:
    double NextTab(double x) const {
        if (tab_ <= 0) return x;
        // A position already on a stop goes to the next one: with stops every 80, 79 gives 80 and
        // 80 gives 160. The small addend treats a sum that rounding left just under a stop as
        // being on it.
        return (std::floor(x / tab_ + 1e-9) + 1) * tab_;
    }

    TextMeasure& m_;
    const DcFont& font_;
    double height_;
    double tab_;
    bool expand_;
};

void WrapParagraph(const QString& para, double width, const LineMeasure& lm,
                   std::vector<TextLine>& lines) {
    QString line;
    for (const QString& tok : Tokens(para)) {
        const QString candidate = line + tok;
        // The whole candidate is measured afresh because a tab's width depends on where it starts.
        // A line's first piece is taken whatever its width, so a word wider than the room is not
        // split and overflows.
        if (!line.isEmpty() && lm.Measure(candidate).width > width) {
            lines.push_back(lm.Measure(line));
            line = tok;
        } else {
            line = candidate;
        }
    }
    lines.push_back(lm.Measure(line));
}

}  // namespace

QString RemovePrefixes(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&&&x" becomes "&x": the first two give one ampersand and the third is dropped, as is a
        // single one at the end of the text.
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out.append(u'&');
                ++i;
            }
            continue;
        }
        out.append(text[i]);
    }
    return out;
}

TextBlock LayoutText(const QString& text, unsigned format, double width, TextMeasure& measure,
                     const DcFont& font, double deviceHeight) {
    TextBlock block;
    if (text.isEmpty()) return block;
    const FontDeviceMetrics fm = measure.Metrics(font, deviceHeight);
    block.lineHeight = fm.Height();
    block.ascent = fm.ascent;

    QString s = (format & textfmt::kNoPrefix) ? text : RemovePrefixes(text);
    const bool expand = (format & textfmt::kExpandTabs) != 0;
    if (!expand) s.replace(u'\t', u' ');
    std::vector<QString> paras;
    if (format & textfmt::kSingleLine) {
        // The pair goes first, or CR LF would leave two spaces instead of one.
        s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        s.replace(u'\r', u' ');
        s.replace(u'\n', u' ');
        paras.push_back(s);
    } else {
        paras = SplitParagraphs(s);
    }

    // Whole-pixel tab stops, as the other platform and Qt's tab-stop distance have them.
    const LineMeasure lm(measure, font, deviceHeight, std::round(8 * fm.aveCharWidth), expand);
    const bool wrap = (format & textfmt::kWordBreak) && !(format & textfmt::kSingleLine);
    for (const QString& para : paras) {
        if (wrap)
            WrapParagraph(para, width, lm, block.lines);
        else
            block.lines.push_back(lm.Measure(para));
    }

    // Whole-pixel line positions, the same arithmetic as Qt's text formatting.
    double y = -fm.leading;
    for (TextLine& line : block.lines) {
        // The start at minus the leading cancels this first addition, so the first line is at 0.
        // With a line height of 18.4 and no leading, three lines have their tops at 0, 19 and 38,
        // and the block is 56.4 high.
        y += fm.leading;
        y = std::ceil(y);
        line.top = y;
        y += fm.Height();
        if (line.width > block.width) block.width = line.width;
    }
    block.height = y;
    return block;
}

}  // namespace tb
