// Helpers of the drawing tests: images to draw on, where the ink went, and a look inside PDF
// files written by Qt.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <vector>

namespace tb::test {

// A white RGB image recording `dpi` as its resolution.
QImage WhiteImage(int width, int height, int dpi);

// Not white: anything noticeably darker than the paper.
bool Inked(const QImage& image, int x, int y);
// Bounding box of the inked pixels within `area` (the whole image when null); null if none.
QRect InkBounds(const QImage& image, QRect area = {});
int InkCount(const QImage& image, const QRect& area);

// Number of page objects of a PDF file's bytes.
int PdfPageCount(const QByteArray& pdf);
// Every stream of the file, inflated where it is compressed.
std::vector<QByteArray> PdfStreams(const QByteArray& pdf);

}  // namespace tb::test
