// The user's graphics settings as the graphic views read them, and the colour choices they
// make for a copy and for a printout.
#pragma once

namespace tb {

class ConfigRecord;

struct GraphicsSettings {
    bool blackWhite = false;            // "Black && White"
    bool solidsOnly = false;            // "No - (Solids Only)"
    bool forceBlackWhitePrint = false;  // "Force Black && White printing on Color Printers"
};

// The settings of `config`; all off without one.
GraphicsSettings ReadGraphicsSettings(const ConfigRecord* config);

// The colour choice of a layout: grey set or not, palette-relative colours or not.
struct ColourChoice {
    int paletteColours = 1;
    int grey = 0;
};

// A copy to the clipboard follows the two screen settings.
ColourChoice CopyColours(const GraphicsSettings& settings);
// A printout is in colour only on a colour printer with black and white not forced.
ColourChoice PrintColours(const GraphicsSettings& settings, bool colourPrinter);

}  // namespace tb
