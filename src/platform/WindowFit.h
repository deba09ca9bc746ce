// Where a window opens and how large: within the screen's available area (the desktop less
// panels), its frame included. Plain arithmetic in device-independent pixels; the Qt side
// reads the screen and the window and applies the answer.
#pragma once

namespace tb {

struct WindowBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the window manager adds around the client area (title bar, borders).
struct FrameEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct FittedWindow {
    WindowBox client;       // the client area's place and size
    bool squeezed = false;  // the window's own minimum does not fit: `client` is smaller
};

// Fits the client box `wanted` of a window whose layout needs at least minWidth x minHeight
// into `area`. A window that fits keeps its place and size; one too large takes the room
// there is; then it is moved in so that its frame lies within the area, the top left corner
// (the title bar) winning where both cannot.
FittedWindow FitWindowToArea(const WindowBox& wanted, int minWidth, int minHeight,
                             const FrameEdges& frame, const WindowBox& area);

}  // namespace tb
