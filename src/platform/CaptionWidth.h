// The width a window keeps open for its caption.
#pragma once

namespace tb {

// Width a small window (a message box, the progress window) needs to show its whole caption in
// the title bar: the caption's text with room for the window's icon and its three buttons, each
// about two lines square.
inline int CaptionWidth(int captionTextWidth, int lineHeight) {
    return captionTextWidth + 8 * lineHeight;
}

}  // namespace tb
