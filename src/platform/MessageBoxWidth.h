// The width a message box keeps open for its caption.
#pragma once

namespace tb {

// Width a message box needs to show its whole caption in the title bar: the caption's text
// with room for the window's icon and its three buttons, each about two lines square.
inline int MessageBoxCaptionWidth(int captionTextWidth, int lineHeight) {
    return captionTextWidth + 8 * lineHeight;
}

}  // namespace tb
