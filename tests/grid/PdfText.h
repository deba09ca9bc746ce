// The texts drawn on each page of a PDF file written by Qt, decoded through the fonts' Unicode
// maps. Qt places every glyph on its own, so a page's text comes back as one string of its
// glyphs in drawing order, without blanks (Qt's maps may give a space as a tab).
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace tb::test {

std::vector<QString> PdfPageTexts(const QByteArray& pdf);

// `text` without blanks, to compare with a page's glyphs.
QString Glyphs(const QString& text);

}  // namespace tb::test
