// A drawing turned into a picture: SVG in twips units and a raster image of the same drawing.
// The drawing function gets a context already in the twips mapping with the window origin at
// the area's top-left corner; it draws as it does on screen and must not change the mapping.
#pragma once

#include "platform/qt/DrawTypes.h"

#include <QByteArray>
#include <QImage>
#include <functional>

namespace tb {

class DrawContext;
using DrawFunction = std::function<void(DrawContext&)>;

// `area`: the part of the drawing to show, in twips (y up: top above bottom). The SVG's view
// box is the area's size in twips and its physical size is the area's. Empty when the area
// is empty.
QByteArray RenderSvg(const DcRect& area, const DrawFunction& draw);

// The same drawing on a white image at `dpi` (default: the screen's), with that resolution
// recorded in the image. Null when the area is empty.
QImage RenderImage(const DcRect& area, const DrawFunction& draw, int dpi = 0);

}  // namespace tb
