/*
 * Turns finished drawings into plain facts a test can compare. Recorded text operations become
 * boxes, which are then checked for leaving an area or covering one another; images are probed for
 * dark pixels; PDF bytes are searched for pages and content streams. Text boxes have y growing
 * upward, so top is the larger number, while image positions count downward from the top row.
 */
#include "DrawTestSupport.h"

#include <cmath>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>

#include "platform/qt/RecordingContext.h"

namespace tb::test {

// Measures each text again on the same context, which is why dc is not const: the font current at
// the time of the operation is selected first, and the last one stays selected afterwards. Texts
// of only spaces and line ends are left out, since they show nothing.
std::vector<RecordedText> RecordedTexts(RecordingContext& dc) {
    std::vector<RecordedText> out;
    for (const DrawOp& op : dc.Ops()) {
        if (op.kind != DrawOpKind::TextOut && op.kind != DrawOpKind::DrawText) continue;
        if (op.text.find_first_not_of(" \r\n") == std::string::npos) continue;
        dc.SelectFont(op.font);
        if (op.kind == DrawOpKind::DrawText) {
            DcRect r = op.rect;
            // With kCalcRect the call measures and changes r to fit the text, so a copy is passed
            // and the recorded rectangle stays as it was.
            dc.DrawText(op.text, r, op.flags | textfmt::kCalcRect);
            const int width = r.right - r.left;
            DcRect box{op.rect.left, op.rect.top, op.rect.left + width, r.bottom};
            if (op.flags & textfmt::kCenter) {
                // The measured box starts at the left edge; for a rectangle from 0 to 1000 and a
                // text 400 wide, the shift of 300 gives 300 to 700.
                const int shift = (op.rect.right - op.rect.left - width) / 2;
                box.left += shift;
                box.right += shift;
            }
            out.push_back({op.text, box});
            continue;
        }
        const DcSize size = dc.TextExtent(op.text);
        const DcTextMetrics m = dc.TextMetrics();
        const DcPoint p = op.points[0];
        DcRect box;
        switch (op.flags & align::kHorizontalMask) {
            case align::kRight: box.left = p.x - size.cx; break;
            case align::kCenter: box.left = p.x - size.cx / 2; break;
            default: box.left = p.x;
        }
        box.right = box.left + size.cx;
        // The point may be the text's bottom, baseline or top. As y grows upward, the top is found
        // by adding the full height, the ascent or nothing.
        switch (op.flags & align::kVerticalMask) {
            case align::kBottom: box.top = p.y + size.cy; break;
            case align::kBaseline: box.top = p.y + m.ascent; break;
            default: box.top = p.y;
        }
        box.bottom = box.top - size.cy;
        out.push_back({op.text, box});
    }
    return out;
}

std::vector<std::string> TextPlacementFaults(RecordingContext& dc, const DcRect& area,
                                             int slack) {
    std::vector<std::string> faults;
    const std::vector<RecordedText> texts = RecordedTexts(dc);
    const auto where = [](const DcRect& b) {
        return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") - (" +
               std::to_string(b.right) + ", " + std::to_string(b.bottom) + ")";
    };
    for (const RecordedText& t : texts) {
        if (t.box.left < area.left || t.box.right > area.right || t.box.top > area.top ||
            t.box.bottom < area.bottom)
            faults.push_back("\"" + t.text + "\" at " + where(t.box) + " outside " + where(area));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const DcRect& a = texts[i].box;
            const DcRect& b = texts[j].box;
            // Widths shared by the two boxes: 0 to 500 and 450 to 900 share 50, and a negative
            // result is a gap. Both directions must exceed the slack, so boxes that merely touch
            // are no fault.
            const int across = std::min(a.right, b.right) - std::max(a.left, b.left);
            const int down = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
            if (across > slack && down > slack)
                faults.push_back("\"" + texts[i].text + "\" at " + where(a) + " over \"" +
                                 texts[j].text + "\" at " + where(b));
        }
    }
    return faults;
}

QImage WhiteImage(int width, int height, int dpi) {
    QImage image(width, height, QImage::Format_RGB32);
    // Qt stores dots per metre: 96 dpi gives 3779.5, rounded to 3780.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    return image;
}

bool Inked(const QImage& image, int x, int y) {
    // A position outside the image counts as blank, so callers may probe past the edges.
    if (!image.valid(x, y)) return false;
    return qGray(image.pixel(x, y)) < 160;
}

QRect InkBounds(const QImage& image, QRect area) {
    // A null area stands for the whole image. If nothing is inked, the box returned is null as
    // well.
    if (area.isNull()) area = image.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Inked(image, x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

int InkCount(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Inked(image, x, y)) ++n;
    return n;
}

int PdfPageCount(const QByteArray& pdf) {
    // The lookahead keeps "/Type /Pages", the page tree's nodes, out of the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

std::vector<QByteArray> PdfStreams(const QByteArray& pdf) {
    std::vector<QByteArray> out;
    qsizetype pos = 0;
    while ((pos = pdf.indexOf("stream\n", pos)) >= 0) {
        if (pos >= 3 && pdf.mid(pos - 3, 3) == "end") {  // "endstream\n" is no start
            pos += 7;
            continue;
        }
        const qsizetype begin = pos + 7;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0) break;
        const QByteArray raw = pdf.mid(begin, end - begin);
        // The stream's dictionary lies between the nearest " obj" before it and the keyword; it
        // tells whether the data is deflated.
        const qsizetype dict = pdf.lastIndexOf(" obj", pos);
        if (dict >= 0 && pdf.mid(dict, pos - dict).contains("/FlateDecode")) {
            // qUncompress wants the inflated size first; a generous guess is enough.
            QByteArray framed(4, '\0');
            // The size goes in front as four big-endian bytes, here 16 MiB.
            qToBigEndian<quint32>(1u << 24, framed.data());
            out.push_back(qUncompress(framed + raw));
        } else {
            out.push_back(raw);
        }
        // Continues after "endstream", which is 9 characters long.
        pos = end + 9;
    }
    return out;
}

}  // namespace tb::test
