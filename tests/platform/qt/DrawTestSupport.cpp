#include "DrawTestSupport.h"

#include <cmath>
#include <QRegularExpression>
#include <QtEndian>

namespace tb::test {

QImage WhiteImage(int width, int height, int dpi) {
    QImage image(width, height, QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    return image;
}

bool Inked(const QImage& image, int x, int y) {
    if (!image.valid(x, y)) return false;
    return qGray(image.pixel(x, y)) < 160;
}

QRect InkBounds(const QImage& image, QRect area) {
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
        const qsizetype dict = pdf.lastIndexOf(" obj", pos);
        if (dict >= 0 && pdf.mid(dict, pos - dict).contains("/FlateDecode")) {
            // qUncompress wants the inflated size first; a generous guess is enough.
            QByteArray framed(4, '\0');
            qToBigEndian<quint32>(1u << 24, framed.data());
            out.push_back(qUncompress(framed + raw));
        } else {
            out.push_back(raw);
        }
        pos = end + 9;
    }
    return out;
}

}  // namespace tb::test
