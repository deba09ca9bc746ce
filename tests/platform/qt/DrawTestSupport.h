// Helpers of the drawing tests: images to draw on, where the ink went, and a look inside PDF
// files written by Qt.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

#include "platform/qt/DrawTypes.h"

namespace tb {
class RecordingContext;
}

namespace tb::test {

// Where a recorded text stands (logical units, y up: top above bottom), measured with the
// recording's own text metrics in the font it was drawn in.
struct RecordedText {
    std::string text;
    DcRect box;
};
std::vector<RecordedText> RecordedTexts(RecordingContext& dc);

// What is wrong with the texts of a picture whose area is `area` (y up): a text not wholly
// inside it, or two texts drawn over each other (by more than `slack` in both directions).
// Empty when nothing is.
std::vector<std::string> TextPlacementFaults(RecordingContext& dc, const DcRect& area,
                                             int slack = 15);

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
