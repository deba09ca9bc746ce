// What the grid's core asks of the window around it: repainting, placing its parts, the
// clipboard and the in-place editor. The core works without a host (every request is then
// dropped); the widget implements it on Qt and tests fake it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "grid/GridGeometry.h"
#include "platform/TypedText.h"

namespace tb {

// Where the parts of the control go, in the control's client pixels.
struct GridLayoutRects {
    GridRect cellArea;
    GridRect topHeading;
    GridRect sideHeading;
    GridRect vScroll;
    GridRect hScroll;
    GridRect corner;
    bool operator==(const GridLayoutRects&) const = default;
};

class GridHost {
public:
    virtual ~GridHost() = default;

    // Repaint every part; repaint a rectangle of the cell area.
    virtual void InvalidateAll() {}
    virtual void InvalidateCellArea(const GridRect& /*rect*/) {}
    // The parts take their new positions, the scroll bars their new ranges and thumbs.
    virtual void PlaceParts(const GridLayoutRects& /*rects*/) {}
    virtual void RefreshParts() {}
    // Plain text on the clipboard: Windows-1252 bytes, and what the clipboard holds as text
    // read as typed text (its characters the code page lacks). Nullopt when it holds none.
    virtual bool SetClipboardText(const std::string& /*text*/) { return false; }
    virtual std::optional<TypedText> ClipboardText() { return std::nullopt; }
    // Opens the in-place editor on a cell, typing `firstChar` when it is not 0. Answers 0 when
    // the editor opened, 1 when it did not (EditStarting refused it).
    virtual int OpenEditor(int /*col*/, int /*row*/, int /*firstChar*/) { return 1; }
    virtual void CloseEditor() {}
    // Opens the drop-down list of a drop-list cell under `cell` (its rectangle in the cell
    // area) with `items`; CloseDropList takes it away without a choice.
    virtual void OpenDropList(int /*col*/, int /*row*/, const std::vector<std::string>& /*items*/,
                              const GridRect& /*cell*/) {}
    virtual void CloseDropList() {}
    // Whether Shift is held down during the move being processed.
    virtual bool ShiftHeld() const { return false; }
    // Whether Ctrl is held down during the key being processed.
    virtual bool ControlHeld() const { return false; }
};

}  // namespace tb
