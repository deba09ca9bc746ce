// One copy to the clipboard: every format a view offers is collected first and handed to the
// clipboard in one go, so a paste never sees half of a copy.
//
//   ClipboardCopy copy;
//   copy.SetText(plain);
//   copy.SetRichText(rtf);
//   copy.Commit();
#pragma once

#include "platform/qt/PictureRender.h"

#include <memory>
#include <string_view>

class QMimeData;

namespace tb {

class ClipboardCopy {
public:
    ClipboardCopy();
    ~ClipboardCopy();
    ClipboardCopy(const ClipboardCopy&) = delete;
    ClipboardCopy& operator=(const ClipboardCopy&) = delete;

    // Plain text, Windows-1252 with CR LF line ends; offered as text/plain with line feeds.
    void SetText(std::string_view text);
    // Rich text, offered byte for byte as text/rtf and application/rtf.
    void SetRichText(std::string_view rtf);
    // A picture of `area` (twips, see RenderSvg): image/svg+xml in twips units and image/png
    // of the same drawing at the screen's resolution. False when the area is empty.
    // `imageDpi` is the resolution of the PNG beside the SVG (0: the screen's).
    bool SetPicture(const DcRect& area, const DrawFunction& draw, int imageDpi = 0);

    // Replaces the clipboard's contents with everything set so far; false when there is no
    // clipboard (no GUI application). The copy is spent afterwards.
    bool Commit();

private:
    std::unique_ptr<QMimeData> data_;
};

}  // namespace tb
